/*
 * Counts the references behind a mesh draw record and turns the record into the vertex streams,
 * vertex declaration and index range of a draw. A record is filled by Init, or copied and covered
 * by AddReferences, and every such record needs its own Release. In between,
 * GetDrawBuffersAndRange has GetMeshBuffers collect the buffers and then picks the sub-mesh range.
 * Streams go in a fixed order: the mesh's own, those of the additional mesh, then the instancing
 * stream. The channel masks grow along the way, so the declaration is made last.
 */
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include <initializer_list>

namespace
{
constexpr uint32_t kInstancingChannel = 1u << (kVertexChannelTexCoord0 + 4);
} // namespace

// Overwrites the record without releasing what it held, so a filled record must go through Release
// first. The two stream pointers are stored without a reference; whoever passes them must keep
// those buffers alive while the record is in use.
void MeshRenderingData::Init(MeshRenderingData& record, Mesh& mesh, Mesh* additionalStreamsMesh,
                             int32_t rendererInstanceID, GfxBuffer* extraStream, GfxBuffer* instancingStream)
{
    record.sharedMeshData = mesh.AcquireSharedMeshData();
    record.gpuData = mesh.AcquireGpuData();
    record.additionalSharedMeshData =
        additionalStreamsMesh != nullptr ? additionalStreamsMesh->AcquireSharedMeshData() : nullptr;
    record.additionalGpuData = additionalStreamsMesh != nullptr ? additionalStreamsMesh->AcquireGpuData() : nullptr;
    record.rendererInstanceID = rendererInstanceID;
    record.extraStream = extraStream;
    record.instancingStream = instancingStream;
}

void MeshRenderingData::AddReferences(const MeshRenderingData& record, int32_t count)
{
    // Relaxed order is enough: the record passed in already holds a reference, so no count can
    // reach zero during the add.
    for (SharedMeshData* shared : {record.sharedMeshData, record.additionalSharedMeshData})
    {
        if (shared != nullptr)
            shared->refCount.fetch_add(count, std::memory_order_relaxed);
    }
    for (MeshGpuData* gpu : {record.gpuData, record.additionalGpuData})
    {
        if (gpu != nullptr)
            gpu->refCount.fetch_add(count, std::memory_order_relaxed);
    }
}

void MeshRenderingData::Release(MeshRenderingData& record)
{
    ReleaseSharedMeshData(record.sharedMeshData);
    ReleaseSharedMeshData(record.additionalSharedMeshData);
    ReleaseMeshGpuData(record.gpuData);
    ReleaseMeshGpuData(record.additionalGpuData);
    // Resetting the pointers makes a later GetMeshBuffers on this record return false instead of
    // reading data it no longer holds.
    record = MeshRenderingData();
}

bool MeshRenderingData::GetMeshBuffers(const MeshRenderingData& record, uint32_t wantedChannels,
                                       MeshDrawBuffers& buffers, bool appendOnly, bool addInstancingStream)
{
    const MeshGpuData* gpu = record.gpuData;
    const SharedMeshData* shared = record.sharedMeshData;
    if (gpu == nullptr || shared == nullptr || gpu->vertexFormat == nullptr ||
        shared->vertexData.GetVertexCount() == 0 || !IsGfxDevice())
    {
        // This clears in append mode too, so streams gathered by earlier calls are dropped as
        // well.
        buffers.Clear();
        return false;
    }
    if (!appendOnly)
    {
        buffers.indexBuffer = gpu->indexBuffer;
        buffers.streamCount = 0;
    }
    for (int s = 0; s < kMaxVertexStreams && buffers.streamCount < kMaxVertexStreams; ++s)
    {
        // Streams are packed from slot 0, so the first empty slot ends the list.
        if (gpu->streams[s].buffer == nullptr)
            break;
        buffers.streams[buffers.streamCount++] = {gpu->streams[s].buffer, gpu->streams[s].stride};
    }
    if (record.extraStream != nullptr)
    {
        // Only the buffer is swapped. The stride stays that of the mesh's stream 0, so the
        // replacement must have the same vertex layout, for example 12 bytes for bare positions.
        buffers.streams[0].buffer = record.extraStream;
        if (buffers.streamCount < 1)
            buffers.streamCount = 1;
    }
    uint32_t available = shared->vertexData.GetChannelMask();
    const MeshVertexFormat* secondFormat = nullptr;
    if (const MeshGpuData* additional = record.additionalGpuData)
    {
        bool appended = false;
        for (int s = 0; s < kMaxVertexStreams && buffers.streamCount < kMaxVertexStreams; ++s)
        {
            if (additional->streams[s].buffer == nullptr)
                break;
            buffers.streams[buffers.streamCount++] = {additional->streams[s].buffer, additional->streams[s].stride};
            appended = true;
        }
        // The additional mesh's channels count as available only if at least one of its streams
        // found a slot; otherwise the declaration would name data that is not bound.
        if (appended && record.additionalSharedMeshData != nullptr && additional->vertexFormat != nullptr)
        {
            available |= record.additionalSharedMeshData->vertexData.GetChannelMask();
            secondFormat = additional->vertexFormat;
        }
    }
    if (addInstancingStream && record.instancingStream != nullptr && buffers.streamCount < kMaxVertexStreams)
    {
        buffers.streams[buffers.streamCount++] = {record.instancingStream, buffers.streams[0].stride};
        wantedChannels |= kInstancingChannel;
        available |= kInstancingChannel;
        secondFormat = g_InstancingVertexFormat.GetVertexFormat();
    }
    // When appending, the index buffer and vertex declaration already in `buffers` are left alone
    // and only streams are added.
    if (!appendOnly)
    {
        GfxDevice& device = GetGfxDevice();
        AddDefaultVertexStreamIfNeeded(device, buffers, shared->vertexData.GetVertexCount(), wantedChannels, available);
        buffers.vertexDeclaration = gpu->vertexFormat->GetVertexDeclaration(device, wantedChannels, secondFormat);
    }
    return buffers.indexBuffer != nullptr || buffers.streamCount > 0;
}

bool MeshRenderingData::GetDrawBuffersAndRange(const MeshRenderingData& record, uint32_t wantedChannels,
                                               uint32_t subMeshIndex, MeshDrawBuffers& buffers, DrawBuffersRange& range,
                                               bool appendOnly, bool addInstancingStream)
{
    if (!GetMeshBuffers(record, wantedChannels, buffers, appendOnly, addInstancingStream))
        return false;
    const dynamic_array<SubMesh>& subMeshes = record.sharedMeshData->subMeshes;
    // This check must precede the subtraction below, which would wrap to 0xFFFFFFFF for an empty
    // list. On this path `buffers` is already filled but `range` is untouched.
    if (subMeshes.empty())
        return false;
    const uint32_t last = static_cast<uint32_t>(subMeshes.size() - 1);
    // With 3 sub-meshes `last` is 2, so an index of 7 draws sub-mesh 2 and an index of 1 is used
    // as it is.
    range = MakeSubMeshDrawRange(subMeshes[subMeshIndex > last ? last : subMeshIndex],
                                 IsTessellationActive(GetGfxDevice()));
    return true;
}
