#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"

namespace
{
void DrawRange(GfxDevice& device, const MeshDrawBuffers& buffers, uint32_t indexStride, const DrawBuffersRange& range)
{
    GfxVertexStream streams[kMaxVertexStreams] = {};
    for (int32_t s = 0; s < buffers.streamCount; ++s)
        streams[s] = GfxVertexStream{buffers.streams[s].buffer, buffers.streams[s].stride, 0};
    GfxDrawRange draw{};
    draw.topology = range.topology;
    draw.firstIndexByte = range.firstIndexByte;
    draw.indexCount = range.indexCount;
    draw.baseVertex = static_cast<int32_t>(range.baseVertex);
    draw.firstVertex = range.firstVertex;
    draw.vertexCount = range.vertexCount;
    device.DrawBuffersWithIndexStride(buffers.indexBuffer, indexStride, streams, buffers.streamCount, &draw, 1,
                                      buffers.vertexDeclaration);
}
} // namespace

void ApplyRenderNodeCustomProperties(GfxDevice& device, const RenderNode& node, uint32_t materialIndex)
{
    const RenderNodeCustomProps& props = node.GetCustomProps(materialIndex);
    if (props.sheet != nullptr)
        device.SetShaderPropertiesShared(*props.sheet);
}

void DrawMeshRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t wantedChannels, int32_t subMesh)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    const auto* record = static_cast<const MeshRenderingData*>(node.customData);
    if (record == nullptr)
        return;
    MeshDrawBuffers buffers;
    DrawBuffersRange range;
    if (!MeshRenderingData::GetDrawBuffersAndRange(*record, wantedChannels, static_cast<uint32_t>(subMesh), buffers,
                                                   range, false))
        return;
    GfxDevice& device = GetGfxDevice();
    ApplyRenderNodeCustomProperties(device, node, static_cast<uint32_t>(subMesh));
    DrawRange(device, buffers, record->sharedMeshData->indexFormat == 1 ? 4 : 2, range);
}

void ReleaseMeshRenderNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    RenderNode& node = queue.GetNode(nodeIndex);
    if (auto* record = static_cast<MeshRenderingData*>(node.customData))
        MeshRenderingData::Release(*record);
}

void DrawMeshSubMesh(const MeshDrawBuffers& buffers, const Mesh& mesh, int32_t subMeshIndex)
{
    const uint32_t count = mesh.GetSubMeshCount();
    const uint32_t index =
        count == 0 ? 0
                   : (static_cast<uint32_t>(subMeshIndex) >= count ? count - 1 : static_cast<uint32_t>(subMeshIndex));
    if (count == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    const DrawBuffersRange range = mesh.GetSubMeshDrawRange(index, IsTessellationActive(device));
    if (range.indexCount == 0)
        return;
    DrawRange(device, buffers, mesh.GetIndexSize(), range);
}

void DrawMesh(uint32_t wantedChannels, Mesh& mesh, int32_t subMeshIndex, const MeshGpuData* additionalStreams)
{
    MeshDrawBuffers buffers;
    mesh.GetMeshBuffers(buffers, wantedChannels, additionalStreams, false);
    if (buffers.indexBuffer != nullptr)
        DrawMeshSubMesh(buffers, mesh, subMeshIndex);
}

void DrawMeshWithMatrix(uint32_t wantedChannels, Mesh& mesh, int32_t subMeshIndex, const Matrix4x4f& matrix,
                        int32_t transformType)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f saved = device.GetWorldMatrix();
    device.SetWorldMatrixAndType(matrix, transformType);
    if (subMeshIndex == -1)
    {
        for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
            DrawMesh(wantedChannels, mesh, static_cast<int32_t>(s), nullptr);
    }
    else
        DrawMesh(wantedChannels, mesh, subMeshIndex, nullptr);
    device.SetWorldMatrix(saved);
}
