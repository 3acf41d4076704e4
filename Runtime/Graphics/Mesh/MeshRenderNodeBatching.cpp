#include "Runtime/Graphics/Mesh/MeshRenderNodeBatching.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/GfxDevice/TransformVertices.h"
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

DynamicBatchJobData* AllocateDynamicBatchJobData(uint32_t jobCount)
{
    const size_t tasksOffset = sizeof(DynamicBatchJobData);
    const size_t inputsOffset = tasksOffset + sizeof(DynamicVBOGeometryJobTask) * jobCount;
    const size_t size = inputsOffset + sizeof(DynamicBatchJobInput) * jobCount;
    auto* bytes = static_cast<uint8_t*>(
        AllocateWithLabel(size, alignof(DynamicBatchJobInput), kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__));
    auto* data = reinterpret_cast<DynamicBatchJobData*>(bytes);
    data->tasks = reinterpret_cast<DynamicVBOGeometryJobTask*>(bytes + tasksOffset);
    data->inputs = reinterpret_cast<DynamicBatchJobInput*>(bytes + inputsOffset);
    return data;
}

void FillDynamicBatchJob(void* jobData, uint32_t jobIndex)
{
    const auto& data = *static_cast<const DynamicBatchJobData*>(jobData);
    const DynamicVBOGeometryJobTask& task = data.tasks[jobIndex];
    const DynamicBatchJobInput& input = data.inputs[jobIndex];
    if (task.vertexData == nullptr || task.indexData == nullptr || input.meshCount == 0)
        return;
    const bool quads = input.topology == kTopologyQuads;
    const bool strip = input.topology == kTopologyStrip;
    auto* vertexWrite = static_cast<uint8_t*>(task.vertexData);
    auto* indexWrite = static_cast<uint16_t*>(task.indexData);
    uint32_t base = input.baseVertex;
    for (uint32_t m = 0; m < std::min(input.meshCount, DynamicBatchJobInput::kMaxMeshes); ++m)
    {
        const DynamicBatchMeshEntry& mesh = input.meshes[m];
        uint32_t written = 0;
        if (quads && mesh.indexSource != nullptr)
        {
            // The triangle pairs are written where they go and rebased there.
            const uint32_t count = ExpandQuadIndices(indexWrite, mesh.indexSource, mesh.indexCount);
            written = CopyIndicesRebased(indexWrite, indexWrite, 0, count, mesh.firstVertex, base, false);
        }
        else
        {
            const uint32_t count = quads ? mesh.indexCount / 4 * 6 : mesh.indexCount;
            written = CopyIndicesRebased(indexWrite, mesh.indexSource, 0, count, mesh.firstVertex, base, strip);
        }
        if (mesh.vertexCount != 0)
        {
            const uint8_t* geometry = mesh.vertexData + size_t(mesh.firstVertex) * mesh.geometryStride;
            const uint8_t* attributes = mesh.attributeSize != 0 ? mesh.vertexData + mesh.attributeOffset +
                                                                      size_t(mesh.firstVertex) * mesh.attributeStride
                                                                : nullptr;
            TransformVertices(vertexWrite, mesh.worldMatrix, mesh.vertexCount, geometry, mesh.geometryStride,
                              attributes, mesh.attributeStride, mesh.attributeSize, mesh.transformFlags, 0xFFFFFFFFu);
        }
        base += mesh.vertexCount;
        indexWrite += written;
        vertexWrite += size_t(mesh.vertexCount) * input.vertexStride;
    }
}

void FreeDynamicBatchJobData(void* jobData) { FreeWithLabel(jobData, kMemTempJobAlloc); }
