// The mesh's sub-meshes and their indices as scripts and engine code read and change them.
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData/StripConversion.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// Appends triangle-list indices and leaves what out already holds, so several sub-meshes can be
// gathered in one array. The caller must have ruled out lines and points first, because every
// topology other than 0 and 2 is treated as a strip here.
template <typename Index>
void AppendSubMeshTriangles(const Index* indices, const SubMesh& subMesh, dynamic_array<int32_t>& out)
{
    switch (subMesh.topology)
    {
    case 0:
        for (uint32_t i = 0; i < subMesh.indexCount; ++i)
            out.push_back(static_cast<int32_t>(indices[i]));
        break;
    case 2:
        // A quad a, b, c, d becomes the triangles a, b, c and a, c, d. The bound drops an
        // incomplete last quad: 10 indices give two quads and 12 output values, and the last two
        // indices are ignored.
        for (uint32_t q = 0; q + 4 <= subMesh.indexCount; q += 4)
        {
            const int32_t quad[6] = {int32_t(indices[q]), int32_t(indices[q + 1]), int32_t(indices[q + 2]),
                                     int32_t(indices[q]), int32_t(indices[q + 2]), int32_t(indices[q + 3])};
            out.insert(out.end(), quad, quad + 6);
        }
        break;
    default: AppendStripAsTriangleList(indices, subMesh.indexCount, out); break;
    }
}

// Does no topology conversion, unlike AppendSubMeshTriangles: a quad stays four values.
template <typename Index> void AppendRaw(const Index* indices, uint32_t count, dynamic_array<int32_t>& out)
{
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(static_cast<int32_t>(indices[i]));
}

// The sub-mesh's indices copied out as aligned values, at most as many as the buffer holds.
template <typename Index>
void CopyIndices(const uint8_t* data, const uint8_t* end, uint32_t count, dynamic_array<Index>& out)
{
    // data must point into the buffer that end closes. The division rounds down, so a partial last
    // index is dropped: a count of 6 with 9 bytes left gives four 16-bit indices.
    const size_t available = static_cast<size_t>(end - data) / sizeof(Index);
    out.resize_uninitialized(std::min<size_t>(count, available));
    // An empty array may have no storage, and memcpy must not get a null pointer even for zero
    // bytes.
    if (!out.empty())
        std::memcpy(out.data(), data, out.size() * sizeof(Index));
}

// Calls f with the sub-mesh's indices (a pointer to aligned values) and their count.
template <typename F> void WithSubMeshIndices(const SharedMeshData& shared, const uint8_t* data, uint32_t count, F f)
{
    // f is instantiated for both index widths and must accept either pointer type. The pointer is
    // to a temporary copy, so f must not keep it, and the count f receives can be lower than the
    // one passed in here.
    const uint8_t* end = shared.indexBuffer.data() + shared.indexBuffer.size();
    if (shared.indexFormat == 1)
    {
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        CopyIndices(data, end, count, indices);
        f(indices.data(), static_cast<uint32_t>(indices.size()));
    }
    else
    {
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        CopyIndices(data, end, count, indices);
        f(indices.data(), static_cast<uint32_t>(indices.size()));
    }
}
} // namespace

// Appends the sub-mesh as a triangle list. On failure out keeps its earlier contents, which
// GetAllTriangles relies on.
void Mesh::GetTriangles(dynamic_array<int32_t>& out, uint32_t subMesh, bool addBaseVertex) const
{
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& info = m_SharedData->subMeshes[subMesh];
    const uint8_t* data = GetSubMeshIndexData(subMesh);
    if (data == nullptr)
        return;
    if (info.topology != 0 && info.topology != 1 && info.topology != 2)
    {
        ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", GetInstanceID());
        return;
    }
    // Marks where this sub-mesh's values start, so that the base vertex is not added a second time
    // to values appended by earlier calls.
    const size_t first = out.size();
    WithSubMeshIndices(*m_SharedData, data, info.indexCount,
                       [&](const auto* indices, uint32_t count)
                       {
                           // The descriptor is copied so that its count can be lowered to the
                           // indices actually copied. With the stored count the conversion could
                           // read past the temporary array.
                           SubMesh clamped = info;
                           clamped.indexCount = count;
                           AppendSubMeshTriangles(indices, clamped, out);
                       });
    if (addBaseVertex)
    {
        for (size_t i = first; i < out.size(); ++i)
            out[i] += static_cast<int32_t>(info.baseVertex);
    }
}

// Clears once and then lets each call append. The base vertex is added so that values from
// different sub-meshes all refer to the same vertex array. A sub-mesh of lines or points logs an
// error and adds nothing.
void Mesh::GetAllTriangles(dynamic_array<int32_t>& out) const
{
    out.clear();
    for (uint32_t n = 0; n < GetSubMeshCount(); ++n)
        GetTriangles(out, n, true);
}

// Returns the stored indices in their own topology. out is cleared before the checks, so after a
// failure it is empty, not stale.
void Mesh::GetIndices(dynamic_array<int32_t>& out, uint32_t subMesh, bool addBaseVertex) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const SubMesh& info = m_SharedData->subMeshes[subMesh];
    const uint8_t* data = GetSubMeshIndexData(subMesh);
    if (data == nullptr)
        return;
    WithSubMeshIndices(*m_SharedData, data, info.indexCount,
                       [&](const auto* indices, uint32_t count) { AppendRaw(indices, count, out); });
    if (addBaseVertex)
    {
        for (int32_t& index : out)
            index += static_cast<int32_t>(info.baseVertex);
    }
}

bool Mesh::ValidateVertexCount(uint32_t count) const
{
    dynamic_array<int32_t> indices(kMemTempAlloc);
    for (uint32_t n = 0; n < GetSubMeshCount(); ++n)
    {
        GetIndices(indices, n, true);
        for (int32_t index : indices)
        {
            // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which
            // is never below count. The indices already include the base vertex, so they are true
            // vertex positions.
            if (static_cast<uint32_t>(index) >= count)
                return false;
        }
    }
    return true;
}

// Replaces one sub-mesh's indices. All checks on the input come before the first write to the
// index buffer, so a rejected call leaves indices and sub-mesh ranges as they were. A count of 0
// passes the checks, even with null indices, and empties the sub-mesh.
bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int32_t topology, uint32_t options,
                      uint32_t baseVertex)
{
    UnshareMeshData();
    if (indices == nullptr && count != 0)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    if (topology == 0 && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                          GetInstanceID());
        return false;
    }
    const bool source32 = (options & kSetIndices32Bit) != 0;
    // The width of the source comes from the options and is independent of the width the mesh
    // stores, so either kind of input can fill either kind of mesh.
    auto indexAt = [&](uint32_t i) -> uint32_t
    { return source32 ? static_cast<const uint32_t*>(indices)[i] : static_cast<const uint16_t*>(indices)[i]; };
    for (uint32_t i = 0; i < count; ++i)
    {
        // The sum is taken in 64 bits: in 32 bits, index 0xFFFFFFFF with base vertex 1 would wrap
        // to 0 and pass.
        if (static_cast<uint64_t>(indexAt(i)) + baseVertex >= GetVertexCount())
        {
            ErrorStringObject(FormatString("Failed setting triangles. Some indices are referencing out of bounds "
                                           "vertices. IndexCount: %d, VertexCount: %d",
                                           static_cast<int>(count), static_cast<int>(GetVertexCount()))
                                  .c_str(),
                              GetInstanceID());
            return false;
        }
    }
    const uint32_t indexSize = GetIndexSize();
    if (indexSize == 2)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            // Only the stored value has to fit, without the base vertex: index 70000 is refused,
            // while index 100 with base vertex 70000 fits.
            if (indexAt(i) > 0xFFFF)
            {
                ErrorStringObject(FormatString("Failed setting triangles. Index %u does not fit the mesh's 16-bit "
                                               "index format.",
                                               indexAt(i))
                                      .c_str(),
                                  GetInstanceID());
                return false;
            }
        }
    }

    SharedMeshData& shared = Writable();
    SubMesh& info = shared.subMeshes[subMesh];
    // Start and old length are clamped to the buffer, so the insert and erase below stay inside it
    // even if the sub-mesh's stored range reaches past the end.
    const size_t begin = std::min<size_t>(info.firstByte, shared.indexBuffer.size());
    const size_t oldBytes =
        std::min<size_t>(static_cast<size_t>(info.indexCount) * indexSize, shared.indexBuffer.size() - begin);
    const size_t newBytes = static_cast<size_t>(count) * indexSize;
    // The buffer is resized in the middle so that the bytes of later sub-meshes move along intact.
    // With 16-bit indices, going from 6 to 9 indices inserts 6 bytes after the old 12.
    if (newBytes > oldBytes)
    {
        const size_t grow = newBytes - oldBytes;
        // Capacity at least doubles, so repeated growth does not reallocate on each call.
        if (shared.indexBuffer.size() + grow > shared.indexBuffer.capacity())
            shared.indexBuffer.reserve(std::max(shared.indexBuffer.size() + grow, 2 * shared.indexBuffer.capacity()));
        dynamic_array<uint8_t> zeros(kMemTempAlloc);
        zeros.resize_initialized(grow, 0);
        shared.indexBuffer.insert(shared.indexBuffer.begin() + begin + oldBytes, zeros.begin(), zeros.end());
    }
    else if (newBytes < oldBytes)
        shared.indexBuffer.erase(shared.indexBuffer.begin() + begin + newBytes,
                                 shared.indexBuffer.begin() + begin + oldBytes);
    info.firstByte = static_cast<uint32_t>(begin);
    info.indexCount = count;
    info.topology = topology;
    // Later sub-meshes are laid end to end behind this one, in array order. This must follow the
    // new firstByte and indexCount, since each start is derived from the entry before it.
    for (size_t n = subMesh + 1; n < shared.subMeshes.size(); ++n)
        shared.subMeshes[n].firstByte =
            shared.subMeshes[n - 1].firstByte + indexSize * shared.subMeshes[n - 1].indexCount;
    uint8_t* destination = shared.indexBuffer.data() + begin;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (indexSize == 4)
        {
            const uint32_t value = indexAt(i);
            std::memcpy(destination + 4 * i, &value, 4);
        }
        else
        {
            const uint16_t value = static_cast<uint16_t>(indexAt(i));
            std::memcpy(destination + 2 * i, &value, 2);
        }
    }
    // Must come before the range update, which sets the base vertex back to 0 for an empty
    // sub-mesh.
    info.baseVertex = baseVertex;
    UpdateSubMeshVertexRange(subMesh);
    if ((options & kSetIndicesDontRecalculateBounds) == 0)
    {
        RecalculateSubMeshBounds(subMesh);
        BoundsChanged();
    }
    m_StateFlags |= kMeshIndexDataDirty;
    m_CollisionData.MarkDirty();
    m_CachedBonesAABB.clear();
    NotifyObjectUsers(kOnDidModifyMesh);
    return true;
}

// Derives the vertex range from the indices in the buffer, so SetIndices calls it only after
// writing them.
void Mesh::UpdateSubMeshVertexRange(uint32_t subMesh)
{
    SubMesh& info = Writable().subMeshes[subMesh];
    if (info.indexCount == 0)
    {
        info.firstVertex = 0;
        info.vertexCount = 0;
        info.baseVertex = 0;
        return;
    }
    dynamic_array<int32_t> indices(kMemTempAlloc);
    // Read without the base vertex, so firstVertex is relative to it. Indices 4, 7, 5 give
    // firstVertex 4 and vertexCount 4, which includes the unused vertex 6.
    GetIndices(indices, subMesh, false);
    if (indices.empty())
        return;
    const auto [lowest, highest] = std::minmax_element(indices.begin(), indices.end());
    info.firstVertex = static_cast<uint32_t>(*lowest);
    info.vertexCount = static_cast<uint32_t>(*highest - *lowest + 1);
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    UnshareMeshData();
    SharedMeshData& shared = Writable();
    if (count == 0)
    {
        shared.indexBuffer.clear_dealloc();
        shared.subMeshes.clear_dealloc();
        return;
    }
    if (count < shared.subMeshes.size())
    {
        // The index buffer is cut where the first removed sub-mesh starts. Its firstByte has to be
        // read before the sub-mesh array shrinks.
        shared.indexBuffer.resize_uninitialized(
            std::min<size_t>(shared.subMeshes[count].firstByte, shared.indexBuffer.size()));
        shared.subMeshes.resize_uninitialized(count);
        return;
    }
    if (count > shared.subMeshes.size())
    {
        // New sub-meshes all start at the current end of the index data, so adding them moves no
        // existing indices.
        SubMesh added;
        added.firstByte = static_cast<uint32_t>(shared.indexBuffer.size());
        shared.subMeshes.resize_initialized(count, added);
        if (recalculateBounds)
            RecalculateBounds();
    }
}
