/*
 * Runs the same checks over each available set of kernel tables: scalar, SSE where built, and the
 * defaults that callers use. Expected values come from a plain reference that sums in double
 * precision, while copied data such as extra words, colours and tangent signs must match exactly.
 * Output buffers end in sentinel floats, which show a kernel that writes past its packed output.
 * Source data is generated by formula, so a failure repeats with the same numbers.
 */
#include "Runtime/Math/VertexTransformKernels.h"

#include "Runtime/Graphics/Formats/BoneWeights.h"
#include "Runtime/Math/MathTestUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace MathTest;

namespace
{
// One implementation under test. It points to whole tables, so a single test parameter switches
// all three kernel families together.
struct VertexKernelTables
{
    const char* name;
    const TransformVertexKernelTableType* transform;
    const TransformSpriteVerticesType* sprite;
    const SkinVerticesType* skin;
};

// The Default entry goes through the public references, so it also covers which tables they are
// bound to.
const VertexKernelTables kTables[] = {
    {"Scalar", &TransformVertexKernelTableScalar, &TransformSpriteVerticesScalar, &SkinVerticesScalar},
#if VORUN_MATH_HAS_SSE_VERTEX_KERNELS
    {"SSE", &TransformVertexKernelTableSSE, &TransformSpriteVerticesSSE, &SkinVerticesSSE},
#endif
    {"Default", &TransformVertexKernelTable, &TransformSpriteVertices, &SkinVertices},
};

class VertexKernels : public testing::TestWithParam<VertexKernelTables>
{
};

constexpr int kChannelBytes[kVertexChannelSetCount] = {12, 24, 40};
// Far outside the range SourceValue yields, so an overwritten guard float does not pass by chance.
constexpr float kSentinel = -12345.0f;

// Sums in double and rounds to float once, at the end, so its own error stays well below the
// tolerances used here. Only the first three rows are read. For a direction the sum starts at 0
// instead of the translation, which is column 3.
void ReferenceTransform(const Matrix4x4f& m, const float* in, float* out, bool isPoint)
{
    for (int row = 0; row < 3; ++row)
    {
        double sum = isPoint ? m.Get(row, 3) : 0.0;
        for (int k = 0; k < 3; ++k)
            sum += static_cast<double>(m.Get(row, k)) * in[k];
        out[row] = static_cast<float>(sum);
    }
}

// The transformed channels of one vertex in its packed layout.
void ReferenceChannels(const Matrix4x4f& m, const float* src, int channels, float* out)
{
    ReferenceTransform(m, src, out, true);
    if (channels >= kVertexChannelsPN)
        ReferenceTransform(m, src + 3, out + 3, false);
    if (channels == kVertexChannelsPNT)
    {
        ReferenceTransform(m, src + 6, out + 6, false);
        out[9] = src[9];
    }
}

// A tolerance of 0 asks for equal values, which the sprite test uses for normals and tangents
// taken from the matrix.
void ExpectFloatsNear(const float* expected, const float* actual, int count, float tolerance)
{
    for (int i = 0; i < count; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "float " << i;
}

// Combines translation, rotation and a non-uniform scale with one negative axis, so swapped rows,
// columns or signs show up in the results.
Matrix4x4f GeneralMatrix()
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(1, -2, 3), AxisAngle(Normalize(Vector3f(1, 2, 3)), 0.8), Vector3f(1.5f, -0.5f, 2));
    // A last row that must be ignored.
    m.Get(3, 0) = 0.25f;
    // With these two values a kernel that divided by w would scale the point (2, 0, 0) by 1 / 3.5,
    // as 0.25 * 2 + 3 = 3.5, and fail.
    m.Get(3, 3) = 3.0f;
    return m;
}

// Repeatable values that differ between neighbouring floats and vertices. Vertex 1, index 2 gives
// (7 + 6) % 11 = 2, then 2 - 5 + 0.25 = -2.75.
float SourceValue(int vertex, int index)
{
    return static_cast<float>((vertex * 7 + index * 3) % 11) - 5.0f + 0.125f * index;
}
} // namespace

// Covers 3 channel sets, 6 extra sizes, 2 paddings, 4 vertex counts and 3 matrices, which makes
// 432 kernel calls for each table set.
TEST_P(VertexKernels, BatchTransformEveryChannelSetAndExtraSize)
{
    Matrix4x4f translation;
    translation.SetTranslate(Vector3f(10, 20, 30));
    const Matrix4x4f matrices[] = {Matrix4x4f::identity, translation, GeneralMatrix()};

    for (int channels = 0; channels < kVertexChannelSetCount; ++channels)
    {
        for (int extraWords = 0; extraWords <= kMaxTransformExtraWords; ++extraWords)
        {
            // Interleaved source: channels, extra words, then padding words; vertex counts
            // around multiples of four cover the grouped paths and their remainders.
            for (int padding : {0, 1})
            {
                for (int vertexCount : {1, 4, 5, 9})
                {
                    const int channelFloats = kChannelBytes[channels] / 4;
                    // For PN with 2 extra words and 1 padding word this is 6 + 2 + 1 = 9 floats, a
                    // stride of 36 bytes, while the output below takes 8 floats per vertex.
                    const int strideFloats = channelFloats + extraWords + padding;
                    std::vector<float> source(vertexCount * strideFloats);
                    for (int v = 0; v < vertexCount; ++v)
                        for (int i = 0; i < strideFloats; ++i)
                            source[v * strideFloats + i] = SourceValue(v, i);
                    // Tangent sign of -1 on every other vertex.
                    if (channels == kVertexChannelsPNT)
                        for (int v = 0; v < vertexCount; v += 2)
                            source[v * strideFloats + 9] = -1.0f;

                    const int outFloats = channelFloats + extraWords;
                    for (const Matrix4x4f& m : matrices)
                    {
                        // The four extra floats catch a kernel that stores a full 4-float vector
                        // where only three floats belong to the last vertex.
                        std::vector<float> out(vertexCount * outFloats + 4, kSentinel);
                        TransformVertexKernel kernel = (*GetParam().transform)[channels][extraWords];
                        // The extra words sit right behind the channels of the same vertex, so
                        // extra starts channelFloats into the source and moves with the same
                        // stride. With zero extra words the pointer is still passed but ignored.
                        kernel(source.data(), source.data() + vertexCount * strideFloats, source.data() + channelFloats,
                               m, out.data(), strideFloats * 4);
                        for (int v = 0; v < vertexCount; ++v)
                        {
                            SCOPED_TRACE(testing::Message()
                                         << "channels " << channels << " extra " << extraWords << " padding " << padding
                                         << " vertex " << v << " of " << vertexCount);
                            const float* src = &source[v * strideFloats];
                            const float* dst = &out[v * outFloats];
                            // Sized for PNT, the largest set: 3 position, 3 normal and 4 tangent
                            // floats.
                            float expected[10];
                            ReferenceChannels(m, src, channels, expected);
                            ExpectFloatsNear(expected, dst, channelFloats, 1e-5f);
                            // Extra words are opaque, so their bytes are compared, not their float
                            // values. With no extra words the size is 0 and the check passes.
                            EXPECT_EQ(0, std::memcmp(src + channelFloats, dst + channelFloats, extraWords * 4));
                            if (channels == kVertexChannelsPNT)
                            {
                                // The near check above would let a slightly changed sign value
                                // through; it has to arrive unchanged.
                                EXPECT_EQ(src[9], dst[9]);
                            }
                        }
                        for (int i = vertexCount * outFloats; i < static_cast<int>(out.size()); ++i)
                            EXPECT_EQ(out[i], kSentinel) << "written past the packed output";
                    }
                }
            }
        }
    }
}

// Inputs are small whole numbers, so the results are exact in single precision and whole buffers
// can be compared byte by byte. This is stricter than float equality: a -0 in place of 0 would
// fail.
TEST_P(VertexKernels, IdentityAndTranslationLeaveDirectionsUnchanged)
{
    const float vertex[10] = {1, 2, 3, 0, 1, 0, 1, 0, 0, -1};
    Matrix4x4f translation;
    translation.SetTranslate(Vector3f(5, 6, 7));
    float out[10];
    (*GetParam().transform)[kVertexChannelsPNT][0](vertex, vertex + 10, nullptr, Matrix4x4f::identity, out, 40);
    EXPECT_EQ(0, std::memcmp(vertex, out, sizeof(out)));
    (*GetParam().transform)[kVertexChannelsPNT][0](vertex, vertex + 10, nullptr, translation, out, 40);
    // Only the position moves: (1, 2, 3) + (5, 6, 7) = (6, 8, 10). Normal, tangent and sign stay
    // as they were.
    const float moved[10] = {6, 8, 10, 0, 1, 0, 1, 0, 0, -1};
    EXPECT_EQ(0, std::memcmp(moved, out, sizeof(out)));
}

// Checks the packed order position, normal, tangent, colour, texture coordinate, with the middle
// two present only in the larger channel sets.
TEST_P(VertexKernels, SpriteVertices)
{
    const Matrix4x4f m = GeneralMatrix();
    constexpr int kVertexCount = 3;
    float source[kVertexCount * 5];
    for (int i = 0; i < kVertexCount * 5; ++i)
        source[i] = SourceValue(i / 5, i % 5);
    const uint32_t color = 0x80FF2040u;
    // Floats per output vertex: 3 position + 1 colour + 2 texture coordinate = 6, then 3 more for
    // the normal and 4 more for the tangent.
    const int outFloats[kVertexChannelSetCount] = {6, 9, 13};

    for (int channels = 0; channels < kVertexChannelSetCount; ++channels)
    {
        std::vector<float> out(kVertexCount * outFloats[channels] + 4, kSentinel);
        (*GetParam().sprite)[channels](source, source + kVertexCount * 5, m, out.data(), color);
        for (int v = 0; v < kVertexCount; ++v)
        {
            SCOPED_TRACE(testing::Message() << "channels " << channels << " vertex " << v);
            const float* dst = &out[v * outFloats[channels]];
            float position[3];
            ReferenceTransform(m, &source[v * 5], position, true);
            ExpectFloatsNear(position, dst, 3, 1e-5f);
            // Walks through the packed vertex, so colour and texture coordinate are found behind
            // whichever channels were written.
            int at = 3;
            if (channels >= kVertexChannelsPN)
            {
                const float normal[3] = {-m.Get(0, 2), -m.Get(1, 2), -m.Get(2, 2)};
                ExpectFloatsNear(normal, dst + at, 3, 0.0f);
                at += 3;
            }
            if (channels == kVertexChannelsPNT)
            {
                const float tangent[4] = {m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), -1.0f};
                ExpectFloatsNear(tangent, dst + at, 4, 0.0f);
                at += 4;
            }
            // The colour is an integer stored among floats, so its bits are copied back out before
            // comparing.
            uint32_t writtenColor;
            std::memcpy(&writtenColor, dst + at, 4);
            EXPECT_EQ(writtenColor, color);
            EXPECT_EQ(dst[at + 1], source[v * 5 + 3]);
            EXPECT_EQ(dst[at + 2], source[v * 5 + 4]);
        }
        for (size_t i = kVertexCount * outFloats[channels]; i < out.size(); ++i)
            EXPECT_EQ(out[i], kSentinel);
    }
}

// Compares each bone count and channel set with a blend done in double precision. Weight sums
// other than 1 are included on purpose of the contract that weights are used as given.
TEST_P(VertexKernels, SkinningBlendsBoneMatricesWithUnnormalisedWeights)
{
    Matrix4x4f bones[4];
    bones[0] = GeneralMatrix();
    bones[1].SetTRS(Vector3f(-1, 0, 2), AxisAngle(Vector3f(0, 1, 0), 1.3), Vector3f(1, 1, 1));
    bones[2].SetScale(Vector3f(2, 3, 4));
    bones[3].SetTranslate(Vector3f(0.5f, 0.25f, -4));

    constexpr int kVertexCount = 4;
    const int32_t oneBone[kVertexCount] = {0, 3, 1, 2};
    // The weight sums are 0.5, 1, 1 and 1.4. The first entry names the same bone twice and the
    // third has a zero weight.
    const BoneWeights2 twoBones[kVertexCount] = {
        {{0.25f, 0.25f}, {1, 1}}, {{0.7f, 0.3f}, {0, 2}}, {{1.0f, 0.0f}, {3, 0}}, {{0.5f, 0.9f}, {2, 3}}};
    // Includes one bone used four times, zero weights, and a last entry with a negative weight
    // whose sum is 2 - 1 + 0.5 + 0 = 1.5.
    const BoneWeights4 fourBones[kVertexCount] = {{{0.1f, 0.2f, 0.3f, 0.4f}, {0, 1, 2, 3}},
                                                  {{0.25f, 0.25f, 0.25f, 0.25f}, {3, 3, 3, 3}},
                                                  {{0.0f, 0.0f, 1.0f, 0.0f}, {1, 0, 2, 1}},
                                                  {{2.0f, -1.0f, 0.5f, 0.0f}, {2, 1, 0, 3}}};
    const void* influences[kSkinBoneCountIndexCount] = {oneBone, twoBones, fourBones};

    // The expected matrix for one vertex: the bone itself for one bone, otherwise the weighted sum
    // over all 16 elements, rounded to float at the end.
    auto blended = [&](int boneIndex, int v)
    {
        Matrix4x4f b;
        for (int e = 0; e < 16; ++e)
        {
            double sum = 0.0;
            if (boneIndex == kSkinOneBone)
                sum = bones[oneBone[v]].m_Data[e];
            else if (boneIndex == kSkinTwoBones)
                for (int i = 0; i < 2; ++i)
                    sum += double(twoBones[v].weight[i]) * bones[twoBones[v].boneIndex[i]].m_Data[e];
            else
                for (int i = 0; i < 4; ++i)
                    sum += double(fourBones[v].weight[i]) * bones[fourBones[v].boneIndex[i]].m_Data[e];
            b.m_Data[e] = float(sum);
        }
        return b;
    };

    for (int boneIndex = 0; boneIndex < kSkinBoneCountIndexCount; ++boneIndex)
    {
        for (int channels = 0; channels < kVertexChannelSetCount; ++channels)
        {
            const int floats = kChannelBytes[channels] / 4;
            std::vector<float> source(kVertexCount * floats);
            for (int v = 0; v < kVertexCount; ++v)
                for (int i = 0; i < floats; ++i)
                    source[v * floats + i] = SourceValue(v, i);
            // Gives vertex 0 a real tangent sign, which the end of this loop expects back exactly.
            if (channels == kVertexChannelsPNT)
                source[9] = -1.0f;

            std::vector<float> out(kVertexCount * floats + 4, kSentinel);
            (*GetParam().skin)[boneIndex][channels](bones, source.data(), source.data() + source.size(),
                                                    influences[boneIndex], out.data());
            for (int v = 0; v < kVertexCount; ++v)
            {
                SCOPED_TRACE(testing::Message()
                             << "bone index " << boneIndex << " channels " << channels << " vertex " << v);
                float expected[10];
                ReferenceChannels(blended(boneIndex, v), &source[v * floats], channels, expected);
                // Wider than the batch tolerance because the kernels round while blending the
                // matrices and again while transforming.
                ExpectFloatsNear(expected, &out[v * floats], floats, 2e-5f);
            }
            for (size_t i = kVertexCount * floats; i < out.size(); ++i)
                EXPECT_EQ(out[i], kSentinel);
            if (channels == kVertexChannelsPNT)
            {
                EXPECT_EQ(out[9], -1.0f);
            }
        }
    }

    // Weights (0.25, 0.25) on one bone halve the transformed position.
    float position[3] = {1, 2, 3};
    // One vertex is skinned here, so only twoBones[0] is read. Its weights add up to 0.5 on bone
    // 1, and this scales the translation as well as the rotation.
    float skinned[3];
    (*GetParam().skin)[kSkinTwoBones][kVertexChannelsP](bones, position, position + 3, twoBones, skinned);
    Vector3f full = bones[1].MultiplyPoint3(Vector3f(position));
    ExpectVectorNear(full * 0.5f, Vector3f(skinned), 1e-5f);
}

// The table name becomes the last part of each test name, so it must be unique and made of
// characters that gtest accepts.
INSTANTIATE_TEST_SUITE_P(AllPaths, VertexKernels, testing::ValuesIn(kTables),
                         [](const testing::TestParamInfo<VertexKernelTables>& info)
                         { return std::string(info.param.name); });
