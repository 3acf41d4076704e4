/*
 * Tests CPU skinning against the same maths written out in scalar form, and the record's memory
 * layout and reference counting. SkinFixture owns the vertex and influence arrays and points a
 * record at them; a test adjusts the record, runs DeformSkinnedMesh or the job, and compares the
 * output. Output floats start as a guard value, so both missing and stray writes show up. The
 * hand-worked tests replace the generated data with small numbers.
 */
#include "Runtime/Graphics/Mesh/Skinning/SkinnedMeshDeformation.h"

#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/Graphics/Formats/BoneWeights.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Marks output floats that nothing has written; the generated source values stay between -1 and 2,
// far away from it.
constexpr float kGuard = -12345.0f;

// A rotation about z followed by a translation, column-major: a quarter turn sends (1, 0, 0) to
// (0, 1, 0) before tx, ty and tz are added.
Matrix4x4f Bone(float angle, float tx, float ty, float tz)
{
    Matrix4x4f m = Matrix4x4f::identity;
    const float c = std::cos(angle), s = std::sin(angle);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
    return m;
}

// A record over caller-owned vertices: floats per vertex with normals at 3 and tangents at 6.
struct SkinFixture
{
    SkinFixture(int bonesPerVertex, bool normals, bool tangents, int vertexCount, int strideFloats,
                int blendShapeCount = 0)
        : floats(strideFloats), info(CreateSkinMeshInfo(4, blendShapeCount))
    {
        // The argument to CreateSkinMeshInfo just reserves room for matrices; the new record's
        // bone count is 0 until it is set.
        info->boneCount = 4;
        const Matrix4x4f bones[4] = {Bone(0.3f, 1, 2, 3), Bone(-0.7f, -2, 0.5f, 1), Bone(1.1f, 0, -1, 4),
                                     Bone(2.0f, 3, 3, -3)};
        std::copy(bones, bones + 4, info->boneMatrices);
        source.resize(size_t(vertexCount * strideFloats));
        // Runs from -1 to 2 in steps of 0.25 and repeats after 13 floats. No stride used here is a
        // multiple of 13, so neighbouring vertices differ and a wrong stride or index changes the
        // result.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = 0.25f * float(i % 13) - 1.0f;
        // Eight guard floats follow the last vertex to catch a store that runs past it.
        output.assign(size_t(vertexCount * strideFloats) + 8, kGuard);
        for (int v = 0; v < vertexCount; ++v)
        {
            // w goes from 0.1 to 0.3. Both weight sets add up to 1: w + (0.5 - w) + 0.3 + 0.2, and
            // w + (1 - w).
            const float w = 0.1f + 0.05f * float(v % 5);
            BoneWeights4 four{{w, 0.5f - w, 0.3f, 0.2f}, {v % 4, (v + 1) % 4, (v + 2) % 4, (v + 3) % 4}};
            fourBones.push_back(four);
            twoBones.push_back(BoneWeights2{{w, 1.0f - w}, {v % 4, (v + 3) % 4}});
            oneBone.push_back((v * 3) % 4);
        }
        info->bonesPerVertex = bonesPerVertex;
        // The record keeps raw pointers into these vectors and into source and output, so tests
        // that replace the contents keep the element count to avoid a reallocation. Counts of 0
        // and 3 get the four-bone array.
        info->skinStream = bonesPerVertex == 1   ? static_cast<const void*>(oneBone.data())
                           : bonesPerVertex == 2 ? static_cast<const void*>(twoBones.data())
                                                 : static_cast<const void*>(fourBones.data());
        info->sourceVertices = source.data();
        info->outputVertices = output.data();
        info->sourceStride = info->outputStride = strideFloats * 4;
        info->hasNormals = normals;
        info->hasTangents = tangents;
        info->normalOffset = 12;
        // Without normals the tangent follows the position directly.
        info->tangentOffset = normals ? 24 : 12;
        info->vertexCount = vertexCount;
    }
    // Gives up one reference, so a test whose code under test also releases the record must add
    // one first.
    ~SkinFixture() { ReleaseSkinMeshInfo(info); }

    // The weighted-matrix maths written out for one vertex.
    Matrix4x4f Blended(int v) const
    {
        Matrix4x4f m;
        // Cleared because each bone's share is added on, including the first.
        std::memset(&m, 0, sizeof(m));
        const int n = info->bonesPerVertex;
        for (int b = 0; b < n; ++b)
        {
            const int index = n == 1 ? oneBone[size_t(v)]
                                     : (n == 2 ? twoBones[size_t(v)].boneIndex[b] : fourBones[size_t(v)].boneIndex[b]);
            const float weight =
                n == 1 ? 1.0f : (n == 2 ? twoBones[size_t(v)].weight[b] : fourBones[size_t(v)].weight[b]);
            for (int i = 0; i < 16; ++i)
                m[i] += info->boneMatrices[index][i] * weight;
        }
        return m;
    }

    // Computes the expected values from source, so it fits records without blend shapes whose
    // source still holds the input. The tolerance leaves room for rounding differences between the
    // kernels and this loop.
    void ExpectMatchesReference() const
    {
        for (int v = 0; v < info->vertexCount; ++v)
        {
            const Matrix4x4f m = Blended(v);
            const float* in = source.data() + v * floats;
            const float* out = output.data() + v * floats;
            for (int r = 0; r < 3; ++r)
            {
                const float position = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r];
                EXPECT_NEAR(out[r], position, 1e-5f) << "vertex " << v;
            }
            // From bytes to floats: offset 24 is float 6.
            const int tangentAt = info->tangentOffset / 4;
            for (int r = 0; r < 3 && info->hasNormals; ++r)
            {
                EXPECT_NEAR(out[3 + r], m[r] * in[3] + m[4 + r] * in[4] + m[8 + r] * in[5], 1e-5f) << "vertex " << v;
                if (info->hasTangents)
                {
                    EXPECT_NEAR(out[tangentAt + r],
                                m[r] * in[tangentAt] + m[4 + r] * in[tangentAt + 1] + m[8 + r] * in[tangentAt + 2],
                                1e-5f);
                }
            }
            if (info->hasNormals && info->hasTangents)
            {
                // Compared exactly, since this component is copied and not computed.
                EXPECT_EQ(out[tangentAt + 3], in[tangentAt + 3]);
            }
        }
        // Looks at the guard tail alone: 7 vertices of 10 floats check output 70 to 77.
        for (size_t i = source.size(); i < output.size(); ++i)
            EXPECT_EQ(output[i], kGuard) << "written past the last vertex";
    }

    int floats;
    std::vector<float> source;
    std::vector<float> output;
    std::vector<BoneWeights4> fourBones;
    std::vector<BoneWeights2> twoBones;
    std::vector<int32_t> oneBone;
    SkinMeshInfo* info;
};

// One layout to run; the stride is in floats, unlike the record's strides in bytes.
struct SkinCase
{
    int bonesPerVertex;
    bool normals;
    bool tangents;
    int strideFloats;
};
} // namespace

TEST(SkinnedMeshDeformationTest, EveryBoneCountAndChannelSetMatchesTheWeightedMatrixMaths)
{
    // Packed strides take the vector kernels; wider strides (extra data per vertex) the scalar path.
    const SkinCase cases[] = {
        {1, false, false, 3}, {1, true, false, 6},  {1, true, true, 10},  {2, false, false, 3}, {2, true, false, 6},
        {2, true, true, 10},  {4, false, false, 3}, {4, true, false, 6},  {4, true, true, 10},  {1, true, true, 12},
        {2, true, false, 8},  {4, true, true, 14},  {4, false, false, 5},
    };
    // One vertex runs just the packed path's last-vertex step, two add a single vertex through the
    // direct kernel call, and seven make a longer run.
    for (const SkinCase& c : cases)
        for (int vertexCount : {1, 2, 7})
        {
            SCOPED_TRACE(testing::Message()
                         << c.bonesPerVertex << " bones, normals " << c.normals << ", tangents " << c.tangents
                         << ", stride " << c.strideFloats << ", " << vertexCount << " vertices");
            SkinFixture fixture(c.bonesPerVertex, c.normals, c.tangents, vertexCount, c.strideFloats);
            DeformSkinnedMesh(*fixture.info);
            fixture.ExpectMatchesReference();
        }
}

// The mean of the translations (2, 0, 0) and (0, 4, 0) is (1, 2, 0), which takes (1, 1, 1) to (2,
// 3, 1).
TEST(SkinnedMeshDeformationTest, TwoHalfWeightedTranslationsMoveByTheirMean)
{
    SkinFixture fixture(2, false, false, 1, 3);
    fixture.info->boneMatrices[0] = Bone(0, 2, 0, 0);
    fixture.info->boneMatrices[1] = Bone(0, 0, 4, 0);
    fixture.twoBones[0] = BoneWeights2{{0.5f, 0.5f}, {0, 1}};
    fixture.source = {1, 1, 1};
    DeformSkinnedMesh(*fixture.info);
    EXPECT_FLOAT_EQ(fixture.output[0], 2.0f);
    EXPECT_FLOAT_EQ(fixture.output[1], 3.0f);
    EXPECT_FLOAT_EQ(fixture.output[2], 1.0f);
    EXPECT_EQ(fixture.output[3], kGuard);
}

TEST(SkinnedMeshDeformationTest, TangentsWithoutNormalsAreLeftAndOnlyPositionsSkinned)
{
    // Seven floats per vertex: three of position, then a four-float tangent at 3 to 6 that must
    // keep the guard.
    SkinFixture fixture(1, false, true, 3, 7);
    DeformSkinnedMesh(*fixture.info);
    fixture.ExpectMatchesReference();
    for (int v = 0; v < 3; ++v)
        for (int i = 3; i < 7; ++i)
            EXPECT_EQ(fixture.output[size_t(v * 7 + i)], kGuard);
}

TEST(SkinnedMeshDeformationTest, AnUnsupportedBonesPerVertexOrNoOutputWritesNothing)
{
    // The stream is valid four-bone data, so it is the count of 3 that stops the write.
    SkinFixture three(3, true, false, 4, 6);
    DeformSkinnedMesh(*three.info);
    for (float value : three.output)
        EXPECT_EQ(value, kGuard);

    SkinFixture noOutput(2, true, false, 4, 6);
    noOutput.info->outputVertices = nullptr;
    DeformSkinnedMesh(*noOutput.info);
    for (float value : noOutput.output)
        EXPECT_EQ(value, kGuard);
}

TEST(SkinnedMeshDeformationTest, WithoutBonesTheVerticesAreCopiedAndPositionsRotatedWithoutTranslation)
{
    SkinFixture fixture(0, true, false, 2, 6);
    fixture.info->boneCount = 0;
    fixture.info->boneMatrices[0] = Bone(float(M_PI / 2), 10, 20, 30);
    // A quarter turn takes (1, 0, 5) to (0, 1, 5) and (0, 2, 0) to (-2, 0, 0). The translation of
    // 10, 20, 30 must not appear, and the normals (7, 8, 9) and (4, 5, 6) stay unrotated.
    fixture.source = {1, 0, 5, 7, 8, 9, 0, 2, 0, 4, 5, 6};
    DeformSkinnedMesh(*fixture.info);
    const float expected[] = {0, 1, 5, 7, 8, 9, -2, 0, 0, 4, 5, 6};
    for (size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(fixture.output[i], expected[i], 1e-6f) << i;
    EXPECT_EQ(fixture.output[12], kGuard);
}

TEST(SkinnedMeshDeformationTest, WithoutBonesOrMatricesTheVerticesAreCopiedUnchanged)
{
    SkinFixture fixture(0, true, false, 2, 6);
    fixture.info->boneCount = 0;
    // The matrices live inside the record's own block, so clearing the pointer does not lose an
    // allocation.
    fixture.info->boneMatrices = nullptr;
    DeformSkinnedMesh(*fixture.info);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(fixture.output[i], fixture.source[i]) << i;
    EXPECT_EQ(fixture.output[12], kGuard);
}

// At weight 50 of 100 the shape adds half of (1, 1, 1) to vertex 1: (4, 5, 6) becomes (4.5, 5.5,
// 6.5), and the bone lifts z by 10 to 16.5. Vertex 0 is in no shape and just moves from z 3 to 13.
TEST(SkinnedMeshDeformationTest, BlendShapesAreAppliedBeforeTheBones)
{
    SkinFixture fixture(1, false, false, 2, 3, 1);
    SkinMeshInfo* info = fixture.info;
    info->boneMatrices[0] = Bone(0, 0, 0, 10);
    fixture.oneBone = {0, 0};
    fixture.source = {1, 2, 3, 4, 5, 6};
    BlendShapeData shapes;
    shapes.vertices.push_back(BlendShapeVertex{{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 1});
    shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
    MeshBlendShapeChannel channel;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    info->blendShapes = &shapes;
    info->blendShapeCount = 1;
    info->blendWeights[0] = 50.0f;
    info->boneCount = 1;
    DeformSkinnedMesh(*info);
    const float expected[] = {1, 2, 13, 4.5f, 5.5f, 16.5f};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(fixture.output[i], expected[i]) << i;
    // The shape is added in a temporary copy, so the source keeps its 4.
    EXPECT_EQ(fixture.source[3], 4.0f);
}

TEST(SkinMeshInfoTest, OneAlignedBlockHoldsTheMatricesAndWeights)
{
    LogCapture log;
    // Zero bones still reserve one 64-byte matrix. Three put the blend weights 192 bytes past the
    // header, and 70 put them 4480 bytes past it.
    for (int bones : {0, 1, 3, 70})
    {
        SkinMeshInfo* info = CreateSkinMeshInfo(bones, 3);
        const auto base = reinterpret_cast<uintptr_t>(info);
        EXPECT_EQ(base % 64, 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(info->boneMatrices), base + kSkinMeshInfoHeaderSize);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(info->blendWeights),
                  base + kSkinMeshInfoHeaderSize + 64 * size_t(std::max(bones, 1)));
        EXPECT_TRUE(info->releaseWhenDone);
        EXPECT_EQ(info->refCount.load(), 1);
        EXPECT_EQ(info->boneCount, 0);
        EXPECT_EQ(info->vertexCount, 0);
        ReleaseSkinMeshInfo(info);
    }
    SkinMeshInfo* noWeights = CreateSkinMeshInfo(2, 0);
    EXPECT_EQ(noWeights->blendWeights, nullptr);
    ReleaseSkinMeshInfo(noWeights);
    // Releasing a null record is allowed.
    ReleaseSkinMeshInfo(nullptr);
    EXPECT_FALSE(log.Contains("cachedPose should be 64-byte aligned"));
}

// The mesh has two references, the test's and the one handed to the record. The record has two as
// well, so its first release leaves the mesh at 2 and its second brings it to 1.
TEST(SkinMeshInfoTest, TheLastReleaseDropsTheMeshDataReference)
{
    auto* mesh = VORUN_NEW(SharedMeshData, kMemTempAlloc)(kMemTempAlloc);
    mesh->AddRef();
    SkinMeshInfo* info = CreateSkinMeshInfo(1, 0);
    info->sharedMeshData = mesh;
    info->AddRef();
    ReleaseSkinMeshInfo(info);
    EXPECT_EQ(mesh->refCount.load(), 2);
    ReleaseSkinMeshInfo(info);
    EXPECT_EQ(mesh->refCount.load(), 1);
    ReleaseSharedMeshData(mesh);
}

TEST(SkinnedMeshDeformationTest, TheJobWritesIntoTheMappedOutputAndDropsItsReference)
{
    SkinFixture fixture(1, false, false, 2, 3);
    // Exactly two vertices of three floats with no spare room, so the last vertex has to be stored
    // without spilling.
    std::vector<float> mapped(6, kGuard);
    fixture.info->geometryOutput.vertexData = mapped.data();
    // The job releases one reference because releaseWhenDone is set on creation; this extra one
    // keeps the record alive for the checks and the fixture's destructor.
    fixture.info->AddRef();
    DeformSkinnedMeshJob(fixture.info);
    EXPECT_EQ(fixture.info->refCount.load(), 1);
    EXPECT_NE(mapped[0], kGuard);
    EXPECT_EQ(fixture.output[0], kGuard);
}
