/*
 * Turns meshes and mesh render nodes into device draw calls. Both the node path and the mesh path
 * end in DrawMeshBuffersRange, which packs one set of buffers and one sub-mesh range into a single
 * device call. Nodes take the two from their MeshRenderingData; meshes take them from
 * Mesh::GetMeshBuffers, which may upload dirty geometry first. DrawMeshWithMatrix wraps the mesh
 * path in a temporary world matrix, and DrawMeshDynamic leaves that path on Metal to copy CPU data
 * into a dynamic chunk. The shaders must be bound beforehand, because the range chosen for a
 * sub-mesh depends on whether tessellation is active.
 */
#include "Runtime/Graphics/Mesh/MeshDrawHelpers.h"

#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"

#include <algorithm>
#include <cstring>

void DrawMeshBuffersRange(GfxDevice& device, const MeshDrawBuffers& buffers, uint32_t indexStride,
                          const DrawBuffersRange& range, uint32_t instanceCount, uint32_t firstInstance)
{
    // Slots from streamCount on stay zeroed; the device gets the count along with the array.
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
    draw.instanceCount = instanceCount;
    draw.firstInstance = firstInstance;
    device.DrawBuffersWithIndexStride(buffers.indexBuffer, indexStride, streams, buffers.streamCount, &draw, 1,
                                      buffers.vertexDeclaration);
}

namespace
{
// The bytes of one vertex of the format's first stream: the end of its furthest channel.
uint32_t FirstStreamStride(const VertexChannelLayout& layout)
{
    uint32_t stride = 0;
    for (const ChannelInfo& channel : layout.channels)
    {
        // Offsets need not rise with the channel order, so the furthest end wins: three floats at
        // offset 0 and two at offset 12 give max(12, 20) = 20. With no valid channel in stream 0
        // the result is 0.
        if (channel.IsValid() && channel.stream == 0)
            stride = std::max<uint32_t>(stride, channel.offset + VertexChannelSize(channel.format, channel.dimension));
    }
    return stride;
}
} // namespace

void ApplyRenderNodeCustomProperties(GfxDevice& device, const RenderNode& node, uint32_t materialIndex)
{
    // A null sheet makes no device call, so whatever properties were set before stay in force.
    const RenderNodeCustomProps& props = node.GetCustomProps(materialIndex);
    if (props.sheet != nullptr)
        device.SetShaderPropertiesShared(*props.sheet);
}

namespace
{
// Shared body of both node callbacks. The cast of customData is unchecked, so the node must carry
// a MeshRenderingData or null; null draws nothing.
void DrawMeshRenderNodeStreams(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t wantedChannels,
                               int32_t subMesh, bool addInstancingStream)
{
    const RenderNode& node = queue.GetNode(nodeIndex);
    const auto* record = static_cast<const MeshRenderingData*>(node.customData);
    if (record == nullptr)
        return;
    MeshDrawBuffers buffers;
    DrawBuffersRange range;
    // Fetched before the properties are applied, so a node with nothing to draw leaves the
    // device's property state as it was.
    if (!MeshRenderingData::GetDrawBuffersAndRange(*record, wantedChannels, static_cast<uint32_t>(subMesh), buffers,
                                                   range, false, addInstancingStream))
        return;
    GfxDevice& device = GetGfxDevice();
    // The sub-mesh index doubles as the material index. Index format 1 means 4-byte indices; other
    // values are drawn with 2.
    ApplyRenderNodeCustomProperties(device, node, static_cast<uint32_t>(subMesh));
    DrawMeshBuffersRange(device, buffers, record->sharedMeshData->indexFormat == 1 ? 4 : 2, range);
}
} // namespace

void DrawMeshRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t wantedChannels, int32_t subMesh)
{
    DrawMeshRenderNodeStreams(queue, nodeIndex, wantedChannels, subMesh, false);
}

void DrawMeshRenderNodeWithInstancingStream(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t wantedChannels,
                                            int32_t subMesh)
{
    DrawMeshRenderNodeStreams(queue, nodeIndex, wantedChannels, subMesh, true);
}

void ReleaseMeshRenderNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    RenderNode& node = queue.GetNode(nodeIndex);
    // The node keeps its customData pointer; only the record's references are dropped, so the
    // owner of the record still decides when its memory goes.
    if (auto* record = static_cast<MeshRenderingData*>(node.customData))
        MeshRenderingData::Release(*record);
}

void DrawMeshSubMesh(const MeshDrawBuffers& buffers, const Mesh& mesh, int32_t subMeshIndex)
{
    const uint32_t count = mesh.GetSubMeshCount();
    // Out-of-range indices clamp to the last sub-mesh: with three sub-meshes 7 becomes 2, and so
    // does -1, which turns into a huge unsigned value.
    const uint32_t index =
        count == 0 ? 0
                   : (static_cast<uint32_t>(subMeshIndex) >= count ? count - 1 : static_cast<uint32_t>(subMeshIndex));
    if (count == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Read at draw time because the same quads or strip sub-mesh uses its triangle-list form or
    // its own indices depending on the bound programs.
    const DrawBuffersRange range = mesh.GetSubMeshDrawRange(index, IsTessellationActive(device));
    if (range.indexCount == 0)
        return;
    DrawMeshBuffersRange(device, buffers, mesh.GetIndexSize(), range);
}

void DrawMesh(uint32_t wantedChannels, Mesh& mesh, int32_t subMeshIndex, const MeshGpuData* additionalStreams)
{
    MeshDrawBuffers buffers;
    mesh.GetMeshBuffers(buffers, wantedChannels, additionalStreams, false);
    // GetMeshBuffers clears the buffers on failure, so this covers a failed fetch as well as a
    // mesh without an index buffer. Its return value would not do, as vertex streams alone make it
    // true.
    if (buffers.indexBuffer != nullptr)
        DrawMeshSubMesh(buffers, mesh, subMeshIndex);
}

void DrawMeshWithMatrix(uint32_t wantedChannels, Mesh& mesh, int32_t subMeshIndex, const Matrix4x4f& matrix,
                        int32_t transformType)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // Kept by value, since the next call replaces the device's matrix.
    const Matrix4x4f saved = device.GetWorldMatrix();
    device.SetWorldMatrixAndType(matrix, transformType);
    // The -1 case has to be resolved here, as DrawMesh would clamp it to the last sub-mesh.
    if (subMeshIndex == -1)
    {
        // The count is read again on every pass because DrawMesh can trigger an upload, and an
        // upload may clear the mesh.
        for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
            DrawMesh(wantedChannels, mesh, static_cast<int32_t>(s), nullptr);
    }
    else
        DrawMesh(wantedChannels, mesh, subMeshIndex, nullptr);
    device.SetWorldMatrix(saved);
}

void DrawMeshDynamic(uint32_t wantedChannels, Mesh& mesh, MeshVertexFormat& format)
{
    const SharedMeshData& data = mesh.GetSharedMeshData();
    if (data.indexBuffer.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    if (device.GetRenderer() != kGfxRendererMetal)
    {
        DrawMesh(wantedChannels, mesh, 0, nullptr);
        return;
    }
    // The stride comes from the format while the bytes come from the mesh, so the format must
    // describe this mesh's first stream.
    const uint32_t stride = FirstStreamStride(format.GetChannels());
    const uint32_t vertexCount = mesh.GetVertexCount();
    const uint32_t indexSize = mesh.GetIndexSize();
    // Counts the whole index buffer, not sub-mesh 0's range: 12 bytes of 2-byte indices give 6.
    // Only the topology is taken from sub-mesh 0.
    const uint32_t indexCount = static_cast<uint32_t>(data.indexBuffer.size() / indexSize);
    const int32_t topology = mesh.GetSubMeshCount() > 0 ? mesh.GetSubMesh(0).topology : kPrimitiveTriangles;
    DynamicVBO& vbo = device.GetCachedDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.AcquireChunk(stride, vertexCount, indexSize, indexCount, topology, &chunk))
        return;
    const VertexData& vertices = data.vertexData;
    // Limited to the bytes the mesh holds so the copy cannot read past them; the product is taken
    // in 64 bits so it cannot wrap. Four vertices of 12 bytes copy 48.
    const uint64_t vertexBytes = std::min<uint64_t>(uint64_t(vertexCount) * stride, vertices.GetDataSize());
    if (chunk.vbPtr != nullptr && vertices.GetDataPtr() != nullptr)
        std::memcpy(chunk.vbPtr, vertices.GetDataPtr(), static_cast<size_t>(vertexBytes));
    if (chunk.ibPtr != nullptr)
        std::memcpy(chunk.ibPtr, data.indexBuffer.data(), size_t(indexCount) * indexSize);
    // The chunk is handed back with the counts written before it is drawn; its pointers must not
    // be written after this.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);
    vbo.DrawChunk(chunk, format.GetVertexDeclaration(device, wantedChannels, nullptr), nullptr, 0);
}
