// The mesh's vertex channels, bounds and normals as scripts and engine code read and change them.
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData/ConvertVertexChannels.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const VertexChannelFormatDimension kFloat3{kVertexFormatFloat32, 3};

// Converts one channel of the mesh's vertex data into or out of a caller's tightly packed array.
void ConvertWithView(const VertexData& meshData, int channel, VertexChannelFormatDimension format, void* array,
                     bool intoArray)
{
    // The view wraps the caller's array as vertex data holding just this channel, so one converter
    // serves both directions. The array must have room for one element per mesh vertex.
    VertexData view;
    view.InitExternal(array, meshData.GetVertexCount(), channel, format);
    if (intoArray)
        ConvertVertexData(meshData.GetVertexCount(), 1u << channel, meshData, view);
    else
        ConvertVertexData(meshData.GetVertexCount(), 1u << channel, view, const_cast<VertexData&>(meshData));
}

// Running box over points. It starts inside out, so the first point added becomes both the lowest
// and the highest corner.
struct Bounds
{
    Vector3f lowest{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::infinity()};
    Vector3f highest{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity()};

    // fmin and fmax written out: the same results, NaN and signed zeros included, without a call
    // per component.
    static float Lower(float a, float b) { return a < b || b != b ? a : b; }
    // The test b != b holds just for NaN, so a NaN coordinate leaves the running bound as it was.
    static float Higher(float a, float b) { return a > b || b != b ? a : b; }

    void Add(const Vector3f& p)
    {
        lowest = Vector3f(Lower(lowest.x, p.x), Lower(lowest.y, p.y), Lower(lowest.z, p.z));
        highest = Vector3f(Higher(highest.x, p.x), Higher(highest.y, p.y), Higher(highest.z, p.z));
    }
    // Centre and half size: corners (1,0,0) and (3,2,0) give centre (2,1,0) and extent (1,1,0). At
    // least one point must have been added, or the infinities meet here.
    AABB Box() const { return AABB((lowest + highest) * 0.5f, (highest - lowest) * 0.5f); }
};

// One element a vertex into an interleaved stream; the element size is a constant where it can be,
// so that each copy is a few moves rather than a call.
template <size_t N> void CopyStrided(uint8_t* target, uint32_t stride, const uint8_t* source, uint32_t count)
{
    // The index is widened before it is multiplied, since a byte offset can pass 32 bits: vertex
    // 100,000,000 at stride 48 lies 4,800,000,000 bytes in.
    for (uint32_t v = 0; v < count; ++v)
        std::memcpy(target + static_cast<size_t>(v) * stride, source + static_cast<size_t>(v) * N, N);
}

// Writes `count` packed elements into a channel: one block copy when its elements lie back to
// back (a stream of its own), else one copy a vertex.
void CopyIntoChannel(const StrideIterator& it, const void* data, uint32_t count, size_t elementSize)
{
    if (it.pointer == nullptr || count == 0)
        return;
    const auto* source = static_cast<const uint8_t*>(data);
    // Three-float positions alone in a stream have stride 12 and go in one block. Sharing the
    // stream with three-float normals makes the stride 24, and a block copy would overwrite the
    // normals.
    if (it.stride == elementSize)
    {
        std::memcpy(it.pointer, source, static_cast<size_t>(count) * elementSize);
        return;
    }
    // These sizes cover one to four floats, and 4 is also the size of a byte colour.
    switch (elementSize)
    {
    case 4: CopyStrided<4>(it.pointer, it.stride, source, count); break;
    case 8: CopyStrided<8>(it.pointer, it.stride, source, count); break;
    case 12: CopyStrided<12>(it.pointer, it.stride, source, count); break;
    case 16: CopyStrided<16>(it.pointer, it.stride, source, count); break;
    default:
        for (uint32_t v = 0; v < count; ++v)
            std::memcpy(it.pointer + static_cast<size_t>(v) * it.stride, source + v * elementSize, elementSize);
    }
}

// Copies the bytes out because a vertex pointer in an interleaved stream is a plain byte address,
// with no promise of the alignment a Vector3f needs.
Vector3f LoadVector3(const uint8_t* p)
{
    Vector3f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
} // namespace

// Replaces the positions and, when the count differs, resizes the other channels with them. With
// an unchanged count the stored bounds stay as they were, so a caller that moves vertices in place
// has to ask for RecalculateBounds itself.
void Mesh::SetVertices(const Vector3f* data, uint32_t count)
{
    const uint32_t old = GetVertexCount();
    // Shrinking can strand indices beyond the new end; growing cannot, so it skips the check. The
    // check comes before any change, and a refused call leaves the mesh as it was.
    if (count < old && !ValidateVertexCount(count))
    {
        ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                          "referenced by the triangles array.",
                          GetInstanceID());
        return;
    }
    UnshareMeshData();
    if (count != old)
    {
        // The position bit is forced in so that a mesh without channels still gets positions when
        // it is resized.
        const uint32_t channels = GetAvailableChannels() | 1u;
        ResizeVertices(count, channels, 0, kDefaultVertexChannelFormats, GetStreamsLayout());
        // Growing from 10 to 15 vertices fills vertices 10 to 14 of the other channels, which
        // would otherwise have no values from the caller. Positions are left out because the copy
        // below writes them completely.
        if (old != 0 && count > old && (channels & ~1u) != 0)
            Writable().vertexData.FillChannels(old, count - old, channels & ~1u);
    }
    // Fixes the format before the iterator is made, since the pointer and stride depend on the
    // final layout and the data is copied as three floats.
    AddChannelWithFormat(kVertexChannelPosition, kFloat3);
    CopyIntoChannel(m_SharedData->vertexData.MakeStrideIterator(kVertexChannelPosition), data, count, sizeof(Vector3f));
    m_StateFlags |= kMeshVertexDataDirty;
    m_CollisionData.MarkDirty();
    m_CachedBonesAABB.clear();
    NotifyObjectUsers(kOnDidModifyMesh);
    if (count != old)
        RecalculateBounds();
}

// Shared path of the attribute setters. A null or empty array removes the channel; otherwise there
// must be exactly one element per vertex. elementSize has to be the packed size of format, because
// the bytes are copied without conversion.
void Mesh::SetChannelData(int channel, VertexChannelFormatDimension format, const void* data, uint32_t count,
                          size_t elementSize)
{
    UnshareMeshData();
    if (data != nullptr && count != 0)
    {
        if (count != GetVertexCount())
        {
            ErrorString(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                                     "Mesh.vertices array.",
                                     kMeshChannelNames[channel])
                            .c_str());
            // Leaves before the dirty flag and the notification, as no channel has changed.
            return;
        }
        AddChannelWithFormat(channel, format);
        CopyIntoChannel(m_SharedData->vertexData.MakeStrideIterator(channel), data, count, elementSize);
    }
    else
        RemoveChannel(channel);
    m_StateFlags |= kMeshVertexDataDirty;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetNormals(const Vector3f* data, uint32_t count)
{
    SetChannelData(kVertexChannelNormal, kFloat3, data, count, sizeof(Vector3f));
}

void Mesh::SetTangents(const Vector4f* data, uint32_t count)
{
    SetChannelData(kVertexChannelTangent, {kVertexFormatFloat32, 4}, data, count, sizeof(Vector4f));
}

// Keeps colours as four bytes, while SetColorsFloat keeps four floats. The two colour readers
// below look at the stored format to choose their path.
void Mesh::SetColors(const ColorRGBA32* data, uint32_t count)
{
    SetChannelData(kVertexChannelColor, {kVertexFormatColor, 4}, data, count, sizeof(ColorRGBA32));
}

void Mesh::SetColorsFloat(const ColorRGBAf* data, uint32_t count)
{
    SetChannelData(kVertexChannelColor, {kVertexFormatFloat32, 4}, data, count, sizeof(ColorRGBAf));
}

void Mesh::SetUV(int set, const float* data, int dimension, uint32_t count)
{
    // An unusable set or dimension is ignored without a message. The limits keep the sum below
    // within the eight texture coordinate channels.
    if (set < 0 || set > 7 || dimension < 1 || dimension > 4)
        return;
    // Set 2 with dimension 3 goes to the third texture coordinate channel with 12 bytes per
    // vertex.
    SetChannelData(kVertexChannelTexCoord0 + set, {kVertexFormatFloat32, static_cast<uint8_t>(dimension)}, data, count,
                   sizeof(float) * static_cast<size_t>(dimension));
}

void Mesh::ExtractChannel(int channel, VertexChannelFormatDimension format, void* out) const
{
    // A missing channel leaves the output untouched, so a caller that needs defaults must fill the
    // array first.
    if (m_SharedData->vertexData.GetDataPtr() == nullptr || !m_SharedData->vertexData.HasChannel(channel))
        return;
    ConvertWithView(m_SharedData->vertexData, channel, format, out, true);
}

void Mesh::ExtractChannelAsFloats(int channel, float* out, int dimension) const
{
    ExtractChannel(channel, {kVertexFormatFloat32, static_cast<uint8_t>(dimension)}, out);
}

void Mesh::ExtractPositions(Vector3f* out) const { ExtractChannel(kVertexChannelPosition, kFloat3, out); }

void Mesh::ExtractUV(int set, float* out, int dimension) const
{
    ExtractChannel(kVertexChannelTexCoord0 + set, {kVertexFormatFloat32, static_cast<uint8_t>(dimension)}, out);
}

void Mesh::ExtractColorsFloat(ColorRGBAf* out) const
{
    const ChannelInfo& info = m_SharedData->vertexData.GetChannel(kVertexChannelColor);
    // Byte colours are read directly from the stream; other formats go through the general
    // conversion at the end.
    if (info.format == kVertexFormatColor)
    {
        const StrideIterator it = GetChannelStrideIterator(kVertexChannelColor, kVertexFormatColor, 4);
        if (it.pointer == nullptr)
            return;
        for (uint32_t v = 0; v < GetVertexCount(); ++v)
        {
            const uint8_t* c = it.pointer + static_cast<size_t>(v) * it.stride;
            // Maps 0 to 255 onto 0 to 1: a byte of 51 becomes 0.2 and 255 becomes exactly 1.
            out[v] = ColorRGBAf(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
        }
        return;
    }
    ExtractChannel(kVertexChannelColor, {kVertexFormatFloat32, 4}, out);
}

void Mesh::ExtractColors32(ColorRGBA32* out) const
{
    const ChannelInfo& info = m_SharedData->vertexData.GetChannel(kVertexChannelColor);
    if (info.format == kVertexFormatColor)
    {
        const StrideIterator it = GetChannelStrideIterator(kVertexChannelColor, kVertexFormatColor, 4);
        if (it.pointer == nullptr)
            return;
        // The stored bytes already have the output's form, so they are copied without scaling or
        // rounding.
        for (uint32_t v = 0; v < GetVertexCount(); ++v)
            std::memcpy(out + v, it.pointer + static_cast<size_t>(v) * it.stride, 4);
        return;
    }
    ExtractChannel(kVertexChannelColor, {kVertexFormatColor, 4}, out);
}

void Mesh::SetBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    BoundsChanged();
}

// Rebuilds the mesh box from the positions and blend shapes, then the box of each submesh. Without
// readable positions the mesh box becomes zero.
void Mesh::RecalculateBounds()
{
    UnshareMeshData();
    const StrideIterator it = GetChannelStrideIterator(kVertexChannelPosition, kVertexFormatFloat32, 3);
    if (GetVertexCount() != 0 && it.pointer != nullptr)
    {
        const uint32_t vertexCount = GetVertexCount();
        Bounds bounds;
        for (uint32_t v = 0; v < vertexCount; ++v)
            bounds.Add(LoadVector3(it.pointer + static_cast<size_t>(v) * it.stride));
        // A shape vertex is an offset from its base vertex: base (1,0,0) with offset (0,2,0) adds
        // the point (1,2,0). Each offset is applied alone at full strength, so the box does not
        // allow for several shapes adding up.
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
        {
            if (shape.index < vertexCount)
                bounds.Add(LoadVector3(it.pointer + static_cast<size_t>(shape.index) * it.stride) + shape.vertex);
        }
        m_LocalAABB = bounds.Box();
    }
    else
        m_LocalAABB = AABB::zero;
    for (uint32_t n = 0; n < GetSubMeshCount(); ++n)
        RecalculateSubMeshBounds(n);
    BoundsChanged();
}

// Bounds just the vertices that the submesh's indices reach, without blend shapes. The subMesh
// argument must be a valid index, as it is used directly.
void Mesh::RecalculateSubMeshBounds(uint32_t subMesh)
{
    UnshareMeshData();
    // This reference points into the mesh data, so it is taken after unsharing; otherwise the
    // result could land in data another mesh still uses.
    SubMesh& info = Writable().subMeshes[subMesh];
    if (info.indexCount == 0)
    {
        info.localAABB = AABB::zero;
        return;
    }
    dynamic_array<int32_t> indices(kMemTempAlloc);
    GetIndices(indices, subMesh, true);
    const StrideIterator it = GetChannelStrideIterator(kVertexChannelPosition, kVertexFormatFloat32, 3);
    if (indices.empty() || it.pointer == nullptr)
    {
        info.localAABB = AABB::zero;
        return;
    }
    const uint32_t vertexCount = GetVertexCount();
    Bounds bounds;
    for (int32_t index : indices)
    {
        // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295 and fails
        // like any index past the last vertex.
        if (static_cast<uint32_t>(index) < vertexCount)
            bounds.Add(LoadVector3(it.pointer + static_cast<size_t>(static_cast<uint32_t>(index)) * it.stride));
    }
    info.localAABB = bounds.Box();
}

// Adds up the face normals around each vertex and normalizes the sums. Vertices at the same place
// but with different indices are not merged, so a seam between them stays hard.
void Mesh::RecalculateNormals()
{
    UnshareMeshData();
    const uint32_t count = GetVertexCount();
    if (count != 0)
    {
        AddChannelWithFormat(kVertexChannelPosition, kFloat3);
        AddChannelWithFormat(kVertexChannelNormal, kFloat3);
        dynamic_array<int32_t> triangles(kMemTempAlloc);
        GetAllTriangles(triangles);
        // Both iterators are made after both channels are in place, because adding the second can
        // move the data the first one points to.
        const StrideIterator positions = m_SharedData->vertexData.MakeStrideIterator(kVertexChannelPosition);
        const StrideIterator normals = m_SharedData->vertexData.MakeStrideIterator(kVertexChannelNormal);
        if (positions.pointer != nullptr && normals.pointer != nullptr)
        {
            dynamic_array<Vector3f> sums(kMemTempAlloc);
            sums.resize_initialized(count, Vector3f(0, 0, 0));
            auto position = [&](uint32_t v) { return LoadVector3(positions.pointer + size_t(v) * positions.stride); };
            // An incomplete triangle at the end is dropped: with 7 indices, the loop runs for 0
            // and 3 and stops at 6.
            for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            {
                const uint32_t i0 = static_cast<uint32_t>(triangles[t]);
                const uint32_t i1 = static_cast<uint32_t>(triangles[t + 1]);
                const uint32_t i2 = static_cast<uint32_t>(triangles[t + 2]);
                if (i0 >= count || i1 >= count || i2 >= count)
                    continue;
                // The cross product is twice as long as the triangle's area, so leaving it
                // unnormalized gives larger faces more weight. Corners (0,0,0), (1,0,0), (0,1,0)
                // give (0,0,1).
                const Vector3f face = Cross(position(i1) - position(i0), position(i2) - position(i0));
                sums[i0] = sums[i0] + face;
                sums[i1] = sums[i1] + face;
                sums[i2] = sums[i2] + face;
            }
            for (uint32_t v = 0; v < count; ++v)
            {
                const float lengthSquared = Dot(sums[v], sums[v]);
                // A vertex that no triangle uses keeps a zero normal instead of dividing by zero.
                // A sum of (0,0,4) has squared length 16 and is scaled by 0.25 to (0,0,1).
                const Vector3f normal = lengthSquared != 0 ? sums[v] * (1.0f / std::sqrt(lengthSquared)) : sums[v];
                std::memcpy(normals.pointer + size_t(v) * normals.stride, &normal, sizeof(normal));
            }
        }
    }
    m_StateFlags |= kMeshVertexDataDirty;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    // Read before anything is emptied, since both the resize and the final dirty call need the
    // channels the mesh had.
    const uint32_t oldChannels = GetAvailableChannels();
    Writable().subMeshes.clear();
    // A cleared mesh still has one submesh, with no content of its own.
    Writable().subMeshes.push_back(SubMesh());
    m_Shapes.Clear();
    Writable().indexBuffer.clear_dealloc();
    if (GetVertexCount() != 0)
    {
        // Keeping the layout drops the vertices but retains the channels and streams. Otherwise
        // the data is swapped with an empty object, which releases the old storage at the end of
        // its scope.
        if (keepVertexLayout)
            ResizeVertices(0, oldChannels, 0, kDefaultVertexChannelFormats, GetStreamsLayout());
        else
        {
            VertexData empty;
            empty.SetOwnerLabel(GetMemoryLabel());
            Writable().vertexData.Swap(empty);
            m_StateFlags |= kMeshVertexDataDirty;
        }
    }
    Writable().skin.clear_dealloc();
    ClearSkinCaches();
    SetChannelsDirty(oldChannels, true);
}

void Mesh::MarkDynamic()
{
    // Repeated calls do nothing, so the channels are marked dirty just on the first.
    if ((m_StateFlags & kMeshDynamic) != 0)
        return;
    m_StateFlags |= kMeshDynamic;
    SetChannelsDirty(GetAvailableChannels(), true);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    const VertexData& from = source.GetVertexData();
    VertexChannelFormats formats;
    from.GetChannelFormats(formats);
    {
        // Copies first and swaps afterwards; the mesh's former vertex data is destroyed with the
        // local at the closing brace.
        VertexData copy(from);
        copy.SetOwnerLabel(GetMemoryLabel());
        Writable().vertexData.Swap(copy);
    }
    VertexData& to = Writable().vertexData;
    const uint32_t count = to.GetVertexCount();
    const StrideIterator positions = GetChannelStrideIterator(kVertexChannelPosition, kVertexFormatFloat32, 3);
    for (uint32_t v = 0; positions.pointer != nullptr && v < count; ++v)
    {
        uint8_t* p = positions.pointer + size_t(v) * positions.stride;
        const Vector3f moved = matrix.MultiplyPoint3(LoadVector3(p));
        std::memcpy(p, &moved, sizeof(moved));
    }
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With x doubled,
    // normal (1,1,0) turns to (0.5,1,0), which still meets the surface direction (2,-1,0) at a
    // right angle.
    Matrix3x3f normalMatrix(matrix);
    normalMatrix.InvertTranspose();
    const StrideIterator normals = GetChannelStrideIterator(kVertexChannelNormal, kVertexFormatFloat32, 3);
    for (uint32_t v = 0; normals.pointer != nullptr && v < count; ++v)
    {
        uint8_t* p = normals.pointer + size_t(v) * normals.stride;
        const Vector3f turned = NormalizeSafe(normalMatrix.MultiplyVector3(LoadVector3(p)));
        std::memcpy(p, &turned, sizeof(turned));
    }
    const StrideIterator tangents = GetChannelStrideIterator(kVertexChannelTangent, kVertexFormatFloat32, 4);
    for (uint32_t v = 0; tangents.pointer != nullptr && v < count; ++v)
    {
        uint8_t* p = tangents.pointer + size_t(v) * tangents.stride;
        // Tangents run along the surface, so they take the matrix itself. Three of the four floats
        // are read and written, which leaves w as it was.
        const Vector3f turned = NormalizeSafe(matrix.MultiplyVector3(LoadVector3(p)));
        std::memcpy(p, &turned, sizeof(turned));
    }
    Writable().indexBuffer = source.m_SharedData->indexBuffer;
    Writable().subMeshes = source.m_SharedData->subMeshes;
    Writable().skin = source.m_SharedData->skin;
    // The indices are copied as they are, so their width goes with them.
    Writable().indexFormat = source.m_SharedData->indexFormat;
    m_LocalAABB = source.m_LocalAABB;
    m_CollisionData.MarkDirty();
    SetChannelsDirty(from.GetChannelMask(), true);
    ClearSkinCaches();
}
