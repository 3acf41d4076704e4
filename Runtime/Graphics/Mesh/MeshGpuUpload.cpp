// The mesh's device side: uploading its geometry into the buffers of its MeshGpuData, handing
// them to draws, and fitting channel formats to what the device can fetch.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData/StripConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>

namespace
{
// A stream holding at least one of these channels is created for compute skinning when the mesh
// has a skin and the device supports it; a stream with none of them stays an ordinary vertex
// buffer.
constexpr uint32_t kSkinnedChannels =
    (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) | (1u << kVertexChannelTangent);
// Vertex streams that compute skinning reads.
constexpr int32_t kComputeSkinnedVertexTarget = 5;

// All exponent bits set: the squared length overflowed or a component is not a number.
bool IsAbnormal(float value)
{
    // Tests the bits of the single-precision value: infinity is 0x7F800000, and a NaN has the same
    // exponent with a non-zero mantissa. The memcpy reads them without breaking aliasing rules.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7F800000u) == 0x7F800000u;
}

// Writes one quads or strip sub-mesh as triangles at the end of `copy` and stores where they start
// and how many indices they have. `source` must not be the storage of `copy`, because the resize
// can move it.
template <typename Index>
void AppendTriangleListForm(const uint8_t* source, SubMesh& subMesh, dynamic_array<uint8_t>& copy)
{
    const auto* indices = reinterpret_cast<const Index*>(source + subMesh.firstByte);
    // A byte offset, taken before growing. The original indices stay in front, so the firstByte of
    // every sub-mesh remains valid in the copy.
    const uint32_t first = static_cast<uint32_t>(copy.size());
    uint32_t count = 0;
    if (subMesh.topology == kPrimitiveQuads && subMesh.indexCount >= 4)
    {
        // Integer division drops an incomplete last quad: 10 indices give 2 quads and 12 list
        // indices.
        const uint32_t quads = subMesh.indexCount / 4;
        count = quads * 6;
        copy.resize_uninitialized(first + count * sizeof(Index));
        Index* out = reinterpret_cast<Index*>(copy.data() + first);
        for (uint32_t q = 0; q < quads; ++q)
        {
            const Index* quad = indices + q * 4;
            // Splits along the diagonal from corner 0 to corner 2 and keeps the winding: 0, 1, 2,
            // 3 becomes 0, 1, 2 and 0, 2, 3.
            const Index list[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
            std::memcpy(out + q * 6, list, sizeof(list));
        }
    }
    else if (subMesh.topology == kPrimitiveTriangleStrip && subMesh.indexCount >= 3)
    {
        // Counted first because degenerate triangles are left out, and the count sizes the output:
        // 0, 1, 2, 2, 3, 4 holds four windows but two real triangles, so 6 indices. The converter
        // must skip the same ones or it would write past the space reserved here.
        count = 3 * CountTrianglesInStrip(indices, subMesh.indexCount);
        copy.resize_uninitialized(first + count * sizeof(Index));
        ConvertStripToTriangleList(indices, subMesh.indexCount, reinterpret_cast<Index*>(copy.data() + first));
    }
    else
        return;
    subMesh.triangleListFirstByte = first;
    subMesh.triangleListIndexCount = count;
}

// Replaces the slot's buffer contents when the descriptor is unchanged and the buffer is dynamic,
// else recreates it. Returns true when the buffer was recreated.
bool UploadBuffer(GfxDevice& device, GfxBuffer*& slot, GfxBufferDesc& slotDesc, const GfxBufferDesc& desc,
                  const void* data, uint32_t flags)
{
    if (slot != nullptr)
    {
        // A freshly taken buffer id does not make the buffer different.
        GfxBufferDesc compared = desc;
        compared.bufferID = slotDesc.bufferID;
        // Compares the descriptors byte for byte, so any changed field, such as the size after a
        // vertex count change, forces a new buffer. A dynamicUsage of 0 is always recreated.
        if (std::memcmp(&slotDesc, &compared, sizeof(desc)) == 0 && (desc.dynamicUsage == 1 || desc.dynamicUsage == 2))
        {
            device.UpdateBuffer(slot, data, flags);
            // slotDesc is left alone, so it keeps the ID the live buffer was made with; false
            // tells the caller that the ID in `desc` was not used.
            return false;
        }
        device.DeleteBuffer(slot);
    }
    slot = device.CreateBuffer(desc, data, flags);
    // Remembered for the next comparison. Should creation return null, the null slot makes the
    // next upload create again without comparing.
    slotDesc = desc;
    return true;
}
} // namespace

bool DeviceSkinsWithCompute()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.SupportsComputeShaders() && caps.hasComputeSkinning;
}

// Uploads whichever of the vertex and index data is marked dirty, after rejecting broken bounds
// and building triangle lists for quads and strips. Without a device it returns with the dirty
// flags still set, so a later call does the work.
void Mesh::CreateGpuBuffers()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const Vector3f& center = m_LocalAABB.GetCenter();
    // The squared length turns one test into a check of all three components. Large finite values
    // fail too: 1e20 squared is 1e40, beyond the float range, and becomes infinity.
    if (IsAbnormal(center.x * center.x + center.y * center.y + center.z * center.z))
    {
        const Vector3f min = m_LocalAABB.GetMin();
        const Vector3f max = m_LocalAABB.GetMax();
        ErrorString(FormatString("Mesh '%s': abnormal mesh bounds - most likely it has some invalid vertices "
                                 "(+/-inifinity or NANs) due to errors exporting.\nMesh bounds min=(%.2f, %.2f, %.2f), "
                                 "max=(%.2f, %.2f, %.2f). Please make sure the mesh is exported without any errors.",
                                 GetName(), min.x, min.y, min.z, max.x, max.y, max.z)
                        .c_str());
        // Zero bounds pass the check above, so the next upload does not log the same error again.
        m_LocalAABB = AABB::zero;
        Clear(true);
        return;
    }

    const bool indicesDirty = (m_StateFlags & kMeshIndexDataDirty) != 0;
    const bool verticesDirty = (m_StateFlags & kMeshVertexDataDirty) != 0;
    dynamic_array<uint8_t> triangleListCopy(kMemTempAlloc);
    bool madeCopy = false;
    if (indicesDirty && !m_SharedData->indexBuffer.empty())
    {
        bool needsLists = false;
        // One quads or strip sub-mesh is enough to copy the whole index buffer, since the
        // originals and the lists have to sit in the same GPU buffer: the draw picks between them
        // by tessellation state.
        for (const SubMesh& subMesh : m_SharedData->subMeshes)
            needsLists |= subMesh.topology == kPrimitiveQuads || subMesh.topology == kPrimitiveTriangleStrip;
        if (needsLists)
        {
            triangleListCopy.assign(m_SharedData->indexBuffer.begin(), m_SharedData->indexBuffer.end());
            // The loop below writes the list offsets into the sub-meshes, so the data must first
            // belong to this mesh alone; other holders would otherwise see them change.
            UnshareMeshData();
            SharedMeshData& shared = Writable();
            for (SubMesh& subMesh : shared.subMeshes)
            {
                if (GetIndexSize() == 4)
                    AppendTriangleListForm<uint32_t>(shared.indexBuffer.data(), subMesh, triangleListCopy);
                else
                    AppendTriangleListForm<uint16_t>(shared.indexBuffer.data(), subMesh, triangleListCopy);
            }
            madeCopy = true;
        }
    }

    // Holds the shared data across the uploads and is given back through the device at the end,
    // not released directly. Taken after the step above because unsharing may replace
    // m_SharedData.
    SharedMeshData* deviceReference = AcquireSharedMeshData();
    // The slots are overwritten below, and the record is reference counted, so other holders must
    // not have theirs changed under them.
    UnshareGpuData();
    const int32_t dynamicUsage = (m_StateFlags & kMeshDynamic) != 0 ? 1 : 0;
    const int32_t usageMode = (m_StateFlags & kMeshTransient) != 0 ? 1 : 0;

    if (verticesDirty)
    {
        ReleaseSkinBuffers();
        const VertexData& vertices = m_SharedData->vertexData;
        const bool computeSkinned = !m_SharedData->skin.empty() && DeviceSkinsWithCompute();
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            MeshGpuData::StreamSlot& slot = m_GpuData->streams[s];
            const VertexStream& stream = vertices.GetStream(s);
            // An unused stream, or a mesh without vertices, loses its buffer and has its slot
            // reset; GetMeshBuffers takes the empty slot as the end of the list.
            if (stream.channelMask == 0 || vertices.GetVertexCount() == 0)
            {
                if (slot.buffer != nullptr)
                    device.DeleteBuffer(slot.buffer);
                slot = MeshGpuData::StreamSlot();
                continue;
            }
            GfxBufferDesc desc{};
            desc.size = static_cast<uint64_t>(vertices.GetVertexCount()) * stream.stride;
            desc.target = kGfxBufferTargetVertex;
            desc.dynamicUsage = dynamicUsage;
            desc.usageMode = usageMode;
            desc.stride = stream.stride;
            // The new ID goes into the descriptor before the upload, because the buffer is created
            // with it.
            if (computeSkinned && (stream.channelMask & kSkinnedChannels) != 0)
            {
                desc.target = kComputeSkinnedVertexTarget;
                desc.bufferID = device.CreateBufferID();
            }
            if (!UploadBuffer(device, slot.buffer, slot.desc, desc, vertices.GetDataPtr() + stream.offset, 1))
            {
                // The existing buffer was updated and keeps its earlier ID, so the one just taken
                // would leak if it were not freed.
                if (desc.bufferID != 0)
                    device.FreeBufferID(desc.bufferID);
            }
            else if (slot.buffer != nullptr)
                device.SetBufferName(slot.buffer, GetName());
            slot.stride = stream.stride;
        }
        // Set in the vertex branch alone: GetMeshBuffers refuses a mesh whose format is still
        // null, so vertices must have been uploaded once before anything draws.
        m_GpuData->vertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(vertices.GetChannels());
    }

    if (indicesDirty)
    {
        const uint32_t indexCount = GetTotalIndexCount();
        // The stored descriptor may stay behind, as UploadBuffer ignores it while the slot is
        // null.
        if (indexCount == 0 && !madeCopy)
        {
            if (m_GpuData->indexBuffer != nullptr)
                device.DeleteBuffer(m_GpuData->indexBuffer);
            m_GpuData->indexBuffer = nullptr;
        }
        else
        {
            const dynamic_array<uint8_t>& bytes = madeCopy ? triangleListCopy : m_SharedData->indexBuffer;
            GfxBufferDesc desc{};
            // The index count covers the mesh's own indices but not the appended lists, so a copy
            // is measured by its bytes.
            desc.size = madeCopy ? bytes.size() : static_cast<uint64_t>(indexCount) * GetIndexSize();
            desc.target = kGfxBufferTargetIndex;
            desc.dynamicUsage = dynamicUsage;
            desc.usageMode = usageMode;
            desc.stride = static_cast<int32_t>(GetIndexSize());
            // The temporary copy dies when this method returns, so it goes up with flags 0; the
            // mesh's own bytes, kept alive by the reference taken above, use 1.
            UploadBuffer(device, m_GpuData->indexBuffer, m_GpuData->indexDesc, desc, bytes.data(), madeCopy ? 0 : 1);
            if (m_GpuData->indexBuffer != nullptr)
                device.SetBufferName(m_GpuData->indexBuffer, GetName());
        }
    }

    device.ReleaseSharedMeshData(deviceReference);
    // Cleared after the uploads; a flag left set would make GetMeshBuffers upload again at the
    // next draw. The cast is there because ~ widens the value to int.
    m_StateFlags &= static_cast<uint8_t>(~(kMeshVertexDataDirty | kMeshIndexDataDirty));
    ReleaseSkinBuffers();
}

// Fills `out` for a draw, uploading first if needed. In append mode the streams go behind those
// already in `out`, and its index buffer and declaration are kept. On failure `out` is cleared in
// both modes.
bool Mesh::GetMeshBuffers(MeshDrawBuffers& out, uint32_t wantedChannels, const MeshGpuData* extraStreams,
                          bool appendOnly)
{
    // Uploading needs the CPU copy of the geometry, so a mesh that is neither readable nor keeps
    // its vertices draws from the buffers it already has.
    if ((m_IsReadable || m_KeepVertices) && (m_StateFlags & (kMeshVertexDataDirty | kMeshIndexDataDirty)) != 0)
        CreateGpuBuffers();
    if (m_GpuData->vertexFormat == nullptr || GetVertexCount() == 0 || !IsGfxDevice())
    {
        out.Clear();
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    if (!appendOnly)
    {
        out.indexBuffer = m_GpuData->indexBuffer;
        out.streamCount = 0;
    }
    for (int s = 0; s < kMaxVertexStreams && out.streamCount < kMaxVertexStreams; ++s)
    {
        // Streams count from slot 0 up to the first empty one; a buffer behind a gap would not be
        // bound.
        if (m_GpuData->streams[s].buffer == nullptr)
            break;
        out.streams[out.streamCount++] = {m_GpuData->streams[s].buffer, m_GpuData->streams[s].stride};
    }
    uint32_t available = GetAvailableChannels();
    const MeshVertexFormat* secondFormat = nullptr;
    if (extraStreams != nullptr)
    {
        bool appended = false;
        for (int s = 0; s < kMaxVertexStreams && out.streamCount < kMaxVertexStreams; ++s)
        {
            if (extraStreams->streams[s].buffer == nullptr)
                break;
            out.streams[out.streamCount++] = {extraStreams->streams[s].buffer, extraStreams->streams[s].stride};
            appended = true;
        }
        // The extra format counts only if one of its streams was bound; otherwise the declaration
        // would describe data that no slot supplies.
        if (appended && extraStreams->vertexFormat != nullptr)
        {
            available |= extraStreams->vertexFormat->GetChannelMask();
            secondFormat = extraStreams->vertexFormat;
        }
    }
    if (!appendOnly)
    {
        // Comes after the other streams because it takes the next free slot and needs the final
        // set of available channels.
        AddDefaultVertexStreamIfNeeded(device, out, GetVertexCount(), wantedChannels, available);
        out.vertexDeclaration = m_GpuData->vertexFormat->GetVertexDeclaration(device, wantedChannels, secondFormat);
    }
    return out.indexBuffer != nullptr || out.streamCount > 0;
}

// The index is not checked here; callers clamp it first, as DrawMeshSubMesh does.
DrawBuffersRange Mesh::GetSubMeshDrawRange(uint32_t subMeshIndex, bool tessellationActive) const
{
    return MakeSubMeshDrawRange(m_SharedData->subMeshes[subMeshIndex], tessellationActive);
}

DrawBuffersRange MakeSubMeshDrawRange(const SubMesh& subMesh, bool tessellationActive)
{
    DrawBuffersRange range;
    range.topology = subMesh.topology;
    range.firstIndexByte = subMesh.firstByte;
    range.indexCount = subMesh.indexCount;
    range.baseVertex = subMesh.baseVertex;
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    // The list form repeats the sub-mesh's own indices, so base vertex and vertex range carry over
    // and only topology, start and count change. Its fields are filled by CreateGpuBuffers, which
    // must have run for these topologies.
    if ((!tessellationActive && subMesh.topology == kPrimitiveQuads) ||
        (tessellationActive && subMesh.topology == kPrimitiveTriangleStrip))
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = subMesh.triangleListFirstByte;
        range.indexCount = subMesh.triangleListIndexCount;
    }
    return range;
}

bool IsTessellationActive(GfxDevice& device)
{
    return device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
}

void Mesh::ConvertUnsupportedChannelFormats()
{
    VertexChannelFormats formats;
    m_SharedData->vertexData.GetChannelFormats(formats);
    const GraphicsCaps& caps = GetGraphicsCaps();
    uint32_t marked = 0;
    for (int channel = 0; channel < kVertexChannelCount; ++channel)
    {
        VertexChannelFormatDimension& entry = formats[channel];
        // The last test also keeps an unknown format from indexing past the caps table below.
        if (entry.dimension == 0 || entry.format == kVertexFormatFloat32 || entry.format >= kVertexFormatCount)
            continue;
        // Bit d - 1 stands for dimension d, so four components test bit 3. The & 7 keeps the low
        // three bits, which hold the count.
        if ((caps.vertexFormatDimensionMasks[entry.format] & (1u << ((entry.dimension & 7) - 1))) != 0)
            continue;
        entry.format = kVertexFormatFloat32;
        if (channel == kVertexChannelNormal)
            entry.dimension = 3;
        marked |= 1u << channel;
    }
    // Leaving here avoids unsharing and rebuilding the vertex data when the device can fetch every
    // channel.
    if (marked == 0)
        return;
    UnshareMeshData();
    VertexData& current = Writable().vertexData;
    VertexData converted(current, current.GetChannelMask(), GetStreamsLayout(), formats);
    // Converted into a second object, as the source must stay intact while it is read; after the
    // swap the old data dies with `converted`. The dirty flag then sends the new layout to the
    // device.
    current.Swap(converted);
    m_StateFlags |= kMeshVertexDataDirty;
}

void Mesh::DeleteGpuBuffers()
{
    UnshareGpuData();
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        if (m_GpuData->indexBuffer != nullptr)
            device.DeleteBuffer(m_GpuData->indexBuffer);
        for (MeshGpuData::StreamSlot& slot : m_GpuData->streams)
            if (slot.buffer != nullptr)
                device.DeleteBuffer(slot.buffer);
    }
    // Reset even without a device, so no stale pointers remain. The null vertex format set at the
    // end makes GetMeshBuffers fail until vertices are uploaded again.
    m_GpuData->indexBuffer = nullptr;
    m_GpuData->indexDesc = GfxBufferDesc{};
    for (MeshGpuData::StreamSlot& slot : m_GpuData->streams)
        slot = MeshGpuData::StreamSlot();
    m_GpuData->vertexFormat = nullptr;
}
