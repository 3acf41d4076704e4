/*
 * Checks vertex transformation in two ways: TransformVertices runs beside the generic loops on the
 * same input, and selected output floats are compared with values worked out from the matrix.
 * Transform ties the helpers together by sizing the output, running one of the two routines and
 * returning the buffer for comparison.
 */
#include "Runtime/GfxDevice/TransformVertices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Translation, an off-diagonal term and three unequal scale factors together make a mixed-up row,
// column or axis change the result.
Matrix4x4f TestMatrix()
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1, 2, 3));
    matrix.Get(0, 1) = 0.5f;
    matrix.Scale(Vector3f(2, 3, 4));
    return matrix;
}

std::vector<float> SourceVertices(uint32_t count, uint32_t floatsPerVertex)
{
    std::vector<float> source(count * floatsPerVertex);
    // Values run from -1.0 to 1.5 and repeat after eleven floats; a first vertex of five floats is
    // -1, -0.75, -0.5, -0.25, 0.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<float>(i % 11) * 0.25f - 1.0f;
    return source;
}

std::vector<float> Transform(bool generic, uint32_t flags, uint32_t sourceFloats, uint32_t extraBytes,
                             uint32_t count = 3)
{
    const std::vector<float> source = SourceVertices(count, sourceFloats);
    const uint32_t stride = sourceFloats * 4;
    // The extra data is the tail of the vertex, with part words rounded up: 5 floats and 8 bytes
    // give 5 - 2 = 3, so floats 3 and 4 are copied.
    const float* extra =
        extraBytes != 0 ? source.data() + (sourceFloats - extraBytes / 4 - (extraBytes % 4 ? 1 : 0)) : nullptr;
    const uint32_t size = GetTransformedVertexSize(flags, extraBytes, extra != nullptr);
    // The one float past the expected output stays at -99 unless a routine overruns, which then
    // shows as a mismatch between the two buffers.
    std::vector<float> out(count * size / 4 + 1, -99.0f);
    auto run = generic ? &TransformVerticesGeneric : &TransformVertices;
    run(out.data(), TestMatrix(), count, source.data(), stride, extra, stride, extraBytes, flags, 0x11223344u);
    return out;
}

void ExpectNear(const std::vector<float>& a, const std::vector<float>& b)
{
    // A size mismatch returns from this helper before the loop could index past the shorter
    // vector.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-4f) << "at " << i;
}

TEST(TransformVerticesTest, FastPathsMatchTheGenericLoops)
{
    struct Case
    {
        uint32_t flags;
        uint32_t sourceFloats;
        uint32_t extraBytes;
        uint32_t vertexSize;
    };
    // Sizes add up from position 12, normal 12, tangent 16, colour 4 and the extra bytes, so 0xAC
    // gives 12 + 12 + 16 + 4 + 8 = 52.
    const Case cases[] = {
        {0, 5, 8, 20},            // plain path, two words
        {0, 3, 0, 12},            // plain path, positions only
        {0x88, 5, 8, 24},         // sprite path
        {0x8C, 5, 8, 36},         // sprite with normal
        {0xAC, 5, 8, 52},         // sprite with normal and tangent
        {0x88 | 0x100, 5, 8, 24}, // mirrored sprite
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(GetTransformedVertexSize(c.flags, c.extraBytes, c.extraBytes != 0), c.vertexSize);
        ExpectNear(Transform(false, c.flags, c.sourceFloats, c.extraBytes),
                   Transform(true, c.flags, c.sourceFloats, c.extraBytes));
    }
}

TEST(TransformVerticesTest, SpriteLayoutsHoldPositionColourAndWords)
{
    // One vertex is 13 floats: position 0-2, normal 3-5, tangent 6-9, colour 10, copied words
    // 11-12.
    const std::vector<float> out = Transform(false, 0xAC, 5, 8, 1);
    const Matrix4x4f matrix = TestMatrix();
    const std::vector<float> source = SourceVertices(1, 5);
    const Vector3f position = matrix.MultiplyPoint3(Vector3f(source[0], source[1], source[2]));
    EXPECT_NEAR(out[0], position.x, 1e-5f);
    // The constant normal is minus column 2, the tangent column 0 with w = -1.
    EXPECT_NEAR(out[3], -matrix.Get(0, 2), 1e-5f);
    EXPECT_NEAR(out[6], matrix.Get(0, 0), 1e-5f);
    EXPECT_EQ(out[9], -1.0f);
    uint32_t color = 0;
    // The colour is stored as raw bits in a float slot, so it is copied out rather than converted.
    std::memcpy(&color, &out[10], 4);
    EXPECT_EQ(color, 0x11223344u);
    EXPECT_EQ(out[11], source[3]);
    EXPECT_EQ(out[12], source[4]);

    // Mirroring x flips the transformed position's x contribution.
    const std::vector<float> mirrored = Transform(false, 0x188, 5, 8, 1);
    Matrix4x4f flipped = matrix;
    flipped.Scale(Vector3f(-1, 1, 1));
    EXPECT_NEAR(mirrored[0], flipped.MultiplyPoint3(Vector3f(source[0], source[1], source[2])).x, 1e-5f);
}

TEST(TransformVerticesTest, GenericLoopsTransformNormalsAndTangentsWithoutRenormalising)
{
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 1, 1));
    const float source[10] = {1, 0, 0, 0.6f, 0.8f, 0, 1, 0, 0, -1};
    float out[10] = {};
    TransformVertices(out, scale, 1, source, 40, nullptr, 0, 0, kTransformSourceNormal | kTransformSourceTangent, 0);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[3], 1.2f);
    EXPECT_FLOAT_EQ(out[4], 0.8f);
    EXPECT_EQ(out[6], 2.0f);
    EXPECT_EQ(out[9], -1.0f);
    // The inverse transpose divides by the scale instead of multiplying: 0.6 / 2 = 0.3, against
    // 1.2 above.
    TransformVertices(out, scale, 1, source, 40, nullptr, 0, 0,
                      kTransformSourceNormal | kTransformSourceTangent | kTransformInverseTransposeNormals, 0);
    EXPECT_FLOAT_EQ(out[3], 0.3f);

    // Extra bytes 6 copy one word; the constant tangent without the constant normal is generic.
    const float extraSource[4] = {0, 0, 0, 7};
    float small[8] = {};
    TransformVertices(small, scale, 1, extraSource, 16, extraSource + 3, 16, 6, kTransformConstantTangent, 0);
    EXPECT_EQ(small[3], 2.0f);
    EXPECT_EQ(small[6], 1.0f);
    EXPECT_EQ(small[7], 7.0f);
}
} // namespace
