#include "Runtime/Graphics/Mesh/MeshRenderNodeBatching.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"
#include "Runtime/Graphics/Mesh/VertexChannelFormats.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr uint32_t kPos = 1u << kVertexChannelPosition;
constexpr uint32_t kNormal = 1u << kVertexChannelNormal;
constexpr uint32_t kColor = 1u << kVertexChannelColor;
constexpr uint32_t kUV0 = 1u << kVertexChannelTexCoord0;

TEST(CanDynamicBatchMeshTest, Limits)
{
    struct Case
    {
        const char* name;
        uint32_t mask;
        uint32_t vertices;
        uint32_t baseVertex;
        int32_t indexFormat;
        bool indices;
        bool standardLayout;
        bool batchable;
    };
    const Case cases[] = {
        {"300 vertices of 3 channels", kPos | kNormal | kUV0, 300, 0, 0, true, true, true},
        {"300 vertices of 4 channels", kPos | kNormal | kUV0 | kColor, 300, 0, 0, true, true, false},
        {"301 vertices", kPos, 301, 0, 0, true, true, false},
        {"base vertex", kPos, 24, 1, 0, true, true, false},
        {"32-bit indices", kPos, 24, 0, 1, true, true, false},
        {"no index data", kPos, 24, 0, 0, false, true, false},
        {"position outside stream 0", kPos, 24, 0, 0, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedMeshData* mesh = new SharedMeshData(MemLabelId(kMemDefault));
        const VertexStreamMasks streams = c.standardLayout ? VertexStreamMasks{kVertexChannelMaskAll, 0, 0, 0}
                                                           : VertexStreamMasks{kNormal, kPos, 0, 0};
        mesh->vertexData.SetLayout(c.vertices, kPos | kNormal, 0, streams, kDefaultVertexChannelFormats);
        if (c.indices)
            mesh->indexBuffer.resize_uninitialized(72);
        mesh->indexFormat = c.indexFormat;
        EXPECT_EQ(CanDynamicBatchMesh(*mesh, c.mask, c.vertices, c.baseVertex), c.batchable);
        delete mesh;
    }
}

SubMesh Part(uint32_t firstByte, uint32_t indexCount, uint32_t firstVertex, uint32_t vertexCount, int32_t topology = 0)
{
    SubMesh s;
    s.firstByte = firstByte;
    s.indexCount = indexCount;
    s.firstVertex = firstVertex;
    s.vertexCount = vertexCount;
    s.baseVertex = firstVertex;
    s.topology = topology;
    s.triangleListFirstByte = firstByte + 1000;
    s.triangleListIndexCount = indexCount / 4 * 6;
    return s;
}

TEST(BuildStaticBatchRangesTest, FollowingPartsMergeIntoOneRange)
{
    // Parts 0-2 follow each other in the index data; part 3 starts elsewhere; part 4 is a strip.
    const SubMesh parts[] = {Part(0, 36, 0, 24), Part(72, 6, 24, 4), Part(84, 12, 10, 8), Part(400, 6, 40, 4),
                             Part(412, 8, 50, 6, 1)};
    struct Case
    {
        const char* name;
        std::vector<BatchItem> items;
        bool tessellation;
        std::vector<GfxDrawRange> expected;
    };
    const Case cases[] = {
        {"three following parts", {{0, 0}, {1, 1}, {2, 2}}, false, {{0, 0, 54, 0, 0, 28, 0, 0}}},
        {"a gap starts a new range",
         {{0, 0}, {1, 3}, {2, 1}},
         false,
         {{0, 0, 36, 0, 0, 24, 0, 0}, {0, 400, 6, 40, 40, 4, 0, 0}, {0, 72, 6, 24, 24, 4, 0, 0}}},
        {"strips never merge", {{0, 4}, {1, 4}}, false, {{1, 412, 8, 50, 50, 6, 0, 0}, {1, 412, 8, 50, 50, 6, 0, 0}}},
        {"strips draw as triangle lists under tessellation", {{0, 4}}, true, {{0, 1412, 12, 50, 50, 6, 0, 0}}},
        {"sub-mesh indices clamp to the last", {{0, 9}}, false, {{1, 412, 8, 50, 50, 6, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<GfxDrawRange> ranges(kMemTempAlloc);
        BuildStaticBatchRanges(parts, 5, c.items.data(), uint32_t(c.items.size()), c.tessellation, ranges);
        ASSERT_EQ(ranges.size(), c.expected.size());
        for (size_t i = 0; i < ranges.size(); ++i)
        {
            const GfxDrawRange& r = ranges[i];
            const GfxDrawRange& e = c.expected[i];
            EXPECT_EQ(r.topology, e.topology) << i;
            EXPECT_EQ(r.firstIndexByte, e.firstIndexByte) << i;
            EXPECT_EQ(r.indexCount, e.indexCount) << i;
            EXPECT_EQ(r.baseVertex, e.baseVertex) << i;
            EXPECT_EQ(r.firstVertex, e.firstVertex) << i;
            EXPECT_EQ(r.vertexCount, e.vertexCount) << i;
        }
    }
    EXPECT_EQ(GetStaticBatchIndexLimit(), 393216u);
}

struct JobMesh
{
    float offsetX;
    const std::vector<float>* positions;
    std::vector<uint16_t> indices; // empty: the sub-mesh starts past the index data
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t indexCount;
};

struct JobCase
{
    const char* name;
    uint32_t topology;
    uint32_t baseVertex;
    std::vector<JobMesh> meshes;
    std::vector<uint16_t> indices;
    std::vector<float> positions;
};

const std::vector<float> kTriangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
const std::vector<float> kSquare = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
constexpr uint16_t kEarlierIndex = 7;
constexpr uint16_t kUntouched = 0xEEEE;

TEST(FillDynamicBatchJobTest, WritesTransformedVerticesAndRebasedIndices)
{
    const JobMesh a{10, &kTriangle, {0, 1, 2}, 0, 3, 3};
    const JobMesh b{20, &kSquare, {1, 3, 2}, 1, 3, 3};
    const JobMesh empty{0, &kSquare, {}, 0, 0, 0};
    const JobMesh pastIndexData{0, &kSquare, {}, 1, 2, 3};
    const JobMesh quad{0, &kSquare, {0, 1, 3, 2}, 0, 4, 4};
    const JobMesh quadPastIndexData{0, &kSquare, {}, 0, 4, 4};
    const std::vector<float> aOut = {10, 0, 0, 11, 0, 0, 10, 1, 0};
    const std::vector<float> bOut = {21, 0, 0, 20, 1, 0, 21, 1, 0};
    const auto join = [](std::vector<float> x, const std::vector<float>& y)
    {
        x.insert(x.end(), y.begin(), y.end());
        return x;
    };
    const JobCase cases[] = {
        {"two small meshes", 0, 0, {a, b}, {0, 1, 2, 3, 5, 4}, join(aOut, bOut)},
        {"16-bit indices rebased behind earlier jobs", 0, 1000, {b}, {1000, 1002, 1001}, bOut},
        {"an empty mesh adds nothing", 0, 0, {a, empty, b}, {0, 1, 2, 3, 5, 4}, join(aOut, bOut)},
        {"past the index data: its first vertex, rebased",
         0,
         0,
         {a, pastIndexData},
         {0, 1, 2, 3, 3, 3},
         join(aOut, {1, 0, 0, 0, 1, 0})},
        {"past the index data in a strip: joined and evened",
         1,
         5,
         {pastIndexData},
         {kEarlierIndex, 5, 5, 5, 5, 5},
         {1, 0, 0, 0, 1, 0}},
        {"past the index data as quads: two triangles' worth",
         2,
         0,
         {quad, quadPastIndexData},
         {0, 1, 3, 0, 3, 2, 4, 4, 4, 4, 4, 4},
         join(kSquare, kSquare)},
        {"strips joined, odd ones evened", 1, 0, {a, a}, {0, 1, 2, 2, 2, 3, 3, 4, 5, 5}, join(aOut, aOut)},
    };
    for (const JobCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        DynamicBatchJobData* data = AllocateDynamicBatchJobData(1);
        DynamicBatchJobInput& input = data->inputs[0];
        input = {};
        input.topology = c.topology;
        input.baseVertex = c.baseVertex;
        input.vertexStride = 12;
        input.meshCount = uint32_t(c.meshes.size());
        for (size_t m = 0; m < c.meshes.size(); ++m)
        {
            const JobMesh& mesh = c.meshes[m];
            DynamicBatchMeshEntry& entry = input.meshes[m];
            entry.worldMatrix.SetTranslate(Vector3f(mesh.offsetX, 0, 0));
            entry.indexSource = mesh.indices.empty() ? nullptr : mesh.indices.data();
            entry.vertexData = reinterpret_cast<const uint8_t*>(mesh.positions->data());
            entry.indexCount = mesh.indexCount;
            entry.firstVertex = mesh.firstVertex;
            entry.vertexCount = mesh.vertexCount;
            entry.geometryStride = 12;
        }
        std::vector<uint16_t> indices(64, kUntouched);
        indices[0] = kEarlierIndex;
        std::vector<float> positions(64, -1.0f);
        data->tasks[0] = {positions.data(), indices.data() + 1, 0, 0, 12, 2};
        FillDynamicBatchJob(data, 0);
        FreeDynamicBatchJobData(data);
        std::vector<uint16_t> expectedIndices = c.indices;
        expectedIndices.insert(expectedIndices.begin(), kEarlierIndex);
        expectedIndices.resize(64, kUntouched);
        EXPECT_EQ(indices, expectedIndices);
        std::vector<float> expectedPositions = c.positions;
        expectedPositions.resize(64, -1.0f);
        EXPECT_EQ(positions, expectedPositions);
    }
}

TEST(FillDynamicBatchJobTest, AnUnmappedTaskWritesNothing)
{
    DynamicBatchJobData* data = AllocateDynamicBatchJobData(2);
    const uint16_t source[3] = {0, 1, 2};
    for (uint32_t j = 0; j < 2; ++j)
    {
        data->inputs[j] = {};
        data->inputs[j].vertexStride = 12;
        data->inputs[j].meshCount = 1;
        data->inputs[j].meshes[0].indexSource = source;
        data->inputs[j].meshes[0].vertexData = reinterpret_cast<const uint8_t*>(kTriangle.data());
        data->inputs[j].meshes[0].indexCount = 3;
        data->inputs[j].meshes[0].vertexCount = 3;
        data->inputs[j].meshes[0].geometryStride = 12;
    }
    uint16_t indices[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    float positions[9] = {};
    data->tasks[0] = {nullptr, indices, 3, 3, 12, 2};
    data->tasks[1] = {positions, nullptr, 3, 3, 12, 2};
    FillDynamicBatchJob(data, 0);
    FillDynamicBatchJob(data, 1);
    FreeDynamicBatchJobData(data);
    for (uint16_t index : indices)
        EXPECT_EQ(index, kUntouched);
    for (float x : positions)
        EXPECT_EQ(x, 0.0f);
}
} // namespace
