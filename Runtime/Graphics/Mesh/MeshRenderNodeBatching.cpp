#include "Runtime/Graphics/Mesh/MeshRenderNodeBatching.h"

#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr int32_t kTopologyTriangles = 0;
constexpr int32_t kTopologyStrip = 1;
constexpr int32_t kTopologyQuads = 2;
constexpr uint32_t kMaxDynamicBatchVertices = 300;
constexpr uint32_t kMaxDynamicBatchChannelVertices = 900;
} // namespace

bool CanDynamicBatchMesh(const SharedMeshData& mesh, uint32_t channelMask, uint32_t vertexCount, uint32_t baseVertex)
{
    return vertexCount <= kMaxDynamicBatchVertices && !mesh.indexBuffer.empty() &&
           uint32_t(std::popcount(channelMask)) * vertexCount <= kMaxDynamicBatchChannelVertices &&
           mesh.vertexData.HasStandardLayout() && baseVertex == 0 && mesh.indexFormat == 0;
}

void BuildStaticBatchRanges(const SubMesh* subMeshes, uint32_t subMeshCount, const RenderNodeBatchItem* items,
                            uint32_t itemCount, bool tessellation, dynamic_array<GfxDrawRange>& ranges)
{
    if (subMeshCount == 0)
        return;
    for (uint32_t i = 0; i < itemCount; ++i)
    {
        const SubMesh& s = subMeshes[std::min(items[i].subMeshIndex, subMeshCount - 1)];
        const bool asTriangles =
            (s.topology == kTopologyQuads && !tessellation) || (s.topology == kTopologyStrip && tessellation);
        const int32_t topology = asTriangles ? kTopologyTriangles : s.topology;
        const uint32_t firstByte = asTriangles ? s.triangleListFirstByte : s.firstByte;
        const uint32_t indexCount = asTriangles ? s.triangleListIndexCount : s.indexCount;
        if (!ranges.empty())
        {
            GfxDrawRange& range = ranges.back();
            if ((topology == kTopologyTriangles || topology == kTopologyQuads) && topology == range.topology &&
                firstByte == range.firstIndexByte + 2 * range.indexCount)
            {
                const uint32_t first = std::min(range.firstVertex, s.firstVertex);
                const uint32_t end = std::max(range.firstVertex + range.vertexCount, s.firstVertex + s.vertexCount);
                range.indexCount += indexCount;
                range.firstVertex = first;
                range.vertexCount = end - first;
                continue;
            }
        }
        ranges.push_back(
            GfxDrawRange{topology, firstByte, indexCount, int32_t(s.baseVertex), s.firstVertex, s.vertexCount, 0, 0});
    }
}
