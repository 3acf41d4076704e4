#include "Runtime/Graphics/Mesh/MeshRenderNodeBatching.h"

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
        std::vector<RenderNodeBatchItem> items;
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
} // namespace
