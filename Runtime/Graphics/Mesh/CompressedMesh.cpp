/*
 * Packs a mesh's vertex channels, indices and skin weights into bit-packed vectors, and rebuilds
 * the mesh from them. Compress extracts each channel as floats and packs it with the bit counts of
 * the chosen level. Decompress first runs IsConsistent, then chooses a vertex layout, resizes the
 * mesh and unpacks into its streams. The z of a direction and some of the skin weights are not
 * stored but derived from the rest, so the packing, checking and unpacking sides must change
 * together.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Row level - 1 holds the bit counts of a level. Every column falls as the level rises, as in 20,
// 16, 10 for the first, so a higher level trades precision for size.
constexpr MeshCompressionSettings kLevels[3] = {{20, 10, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};
// A vector of bit size 0 stores no bytes, so its data cannot bound its item count; vertex
// positions and indices that are all equal are degenerate beyond this many.
constexpr uint32_t kMaxItemsWithoutBits = 1u << 16;

// Each set owns four bits of info: bit 2 says the set is present and the low two bits hold its
// dimension minus 1. A two-component set is 1 + 4 = 5, so 0x55 describes sets 0 and 1 with two
// components each. An absent set gives 0.
uint32_t UVSetDimension(uint32_t info, int set)
{
    const uint32_t nibble = (info >> (4 * set)) & 0xF;
    return (nibble & 4) != 0 ? (nibble & 3) + 1 : 0;
}

// Walks the weight list as decoding does: the vertices it fills and the bone indices it takes.
bool WeightListFits(const dynamic_array<uint32_t>& weights, uint32_t vertexCount, uint32_t boneIndexCount)
{
    uint32_t vertices = 0, bones = 0, slot = 0, total = 0;
    for (uint32_t w : weights)
    {
        ++bones;
        total += w;
        if (total >= 31 || slot == 2)
        {
            // A third weight that leaves the total under 31 implies a fourth, which has a bone
            // index but no stored weight. Weights 10, 10, 5 therefore take three weight entries
            // and four bone indices.
            if (total < 31)
                ++bones;
            ++vertices;
            slot = 0;
            total = 0;
        }
        else
            ++slot;
    }
    // A nonzero slot means the list stops in the middle of a vertex. UnpackDecompressedBoneWeights
    // indexes the skin and the bones with no checks of its own, so the two walks must end vertices
    // by the same rule.
    return slot == 0 && vertices == vertexCount && bones <= boneIndexCount;
}
// The index buffer as the stored 16-bit units.
void DecompressMeshIndices(const PackedIntVector& triangles, SharedMeshData& shared)
{
    dynamic_array<uint16_t> units(kMemTempAlloc);
    units.resize_uninitialized(triangles.m_NumItems);
    UnpackInts(triangles, units.data());
    // The buffer is sized in bytes, two per unit. Compress splits it the same way without looking
    // at the index format, so the bytes come back in their old order.
    shared.indexBuffer.resize_uninitialized(units.size() * 2);
    if (!units.empty())
        std::memcpy(shared.indexBuffer.data(), units.data(), units.size() * 2);
}

// The channels the stored vectors fill and their formats, from the default formats.
struct DecompressedMeshLayout
{
    uint32_t channels = 0;
    VertexChannelFormats formats;
    uint32_t uvDimensions[8] = {};
    bool floatColors = false;
};

void ChooseDecompressedMeshLayout(const CompressedMesh& compressed, uint32_t n, DecompressedMeshLayout& layout)
{
    std::memcpy(layout.formats, kDefaultVertexChannelFormats, sizeof(layout.formats));
    if (n > 0)
        layout.channels |= 1u << kVertexChannelPosition;
    if (compressed.m_Normals.m_NumItems != 0)
        layout.channels |= 1u << kVertexChannelNormal;
    if (compressed.m_UVInfo != 0)
    {
        for (int set = 0; set < 8; ++set)
            layout.uvDimensions[set] = UVSetDimension(compressed.m_UVInfo, set);
    }
    else if (compressed.m_UV.m_NumItems != 0)
    {
        layout.uvDimensions[0] = 2;
        if (compressed.m_UV.m_NumItems == 4ull * n)
            layout.uvDimensions[1] = 2;
    }
    for (int set = 0; set < 8; ++set)
    {
        if (layout.uvDimensions[set] == 0)
            continue;
        layout.channels |= 1u << (kVertexChannelTexCoord0 + set);
        layout.formats[kVertexChannelTexCoord0 + set] = {kVertexFormatFloat32,
                                                         static_cast<uint8_t>(layout.uvDimensions[set])};
    }
    if (compressed.m_Tangents.m_NumItems != 0)
        layout.channels |= 1u << kVertexChannelTangent;
    const PackedFloatVector& colors = compressed.m_FloatColors;
    // The packed range decides the format: colours within 0 to 1 fit in bytes, others need floats.
    // A start of 0 with a range of 1 gives bytes, and a range of 2.5 gives floats. Decompress
    // passes the same flag to the unpacker, which must write what the layout declares.
    layout.floatColors = colors.m_Start < 0 || colors.m_Start + colors.m_Range > 1;
    if (colors.m_NumItems != 0)
    {
        layout.channels |= 1u << kVertexChannelColor;
        layout.formats[kVertexChannelColor] = {layout.floatColors ? kVertexFormatFloat32 : kVertexFormatColor, 4};
    }
}

// Texture coordinate sets in increasing order, each after the previous set's last item.
void UnpackDecompressedUVs(const PackedFloatVector& uv, const VertexData& data, uint32_t n,
                           const uint32_t (&uvDimensions)[8])
{
    int firstItem = 0;
    for (int set = 0; set < 8; ++set)
    {
        if (uvDimensions[set] == 0)
            continue;
        const StrideIterator it = data.MakeStrideIterator(kVertexChannelTexCoord0 + set);
        if (it.pointer != nullptr)
            UnpackFloats(uv, reinterpret_cast<float*>(it.pointer), static_cast<int>(uvDimensions[set]),
                         static_cast<int>(it.stride), firstItem, static_cast<int>(n));
        // Advances even when the set has no destination, or the next set would read the wrong
        // items. With 100 vertices and dimensions 2 and 3, the second set starts at item 200 and a
        // third at 500.
        firstItem += static_cast<int>(n * uvDimensions[set]);
    }
}

// Normals or tangents from their stored (x, y) and signs: z from the unit length, a tangent's w
// from its second sign. pairs and signs are scratch shared by the channels.
void UnpackDecompressedDirections(const PackedFloatVector& xy, const PackedIntVector& signVector, int channel,
                                  const VertexData& data, uint32_t n, dynamic_array<float>& pairs,
                                  dynamic_array<uint32_t>& signs)
{
    const StrideIterator it = data.MakeStrideIterator(channel);
    if (it.pointer == nullptr || n == 0)
        return;
    pairs.resize_uninitialized(2 * static_cast<size_t>(n));
    UnpackFloats(xy, pairs.data(), 2, 8);
    signs.resize_uninitialized(signVector.m_NumItems);
    UnpackInts(signVector, signs.data());
    const size_t signsPerVertex = channel == kVertexChannelTangent ? 2 : 1;
    for (uint32_t v = 0; v < n; ++v)
    {
        float x = pairs[2 * v], y = pairs[2 * v + 1], z = 0;
        // Rounding in the packed values can push x and y past unit length, which leaves no real z.
        // For 0.8 and 0.7 this is -0.13, so both are divided by 1.063 to about 0.753 and 0.659,
        // and z stays 0. For 0.6 and 0, z is 0.8.
        const float zz = 1 - x * x - y * y;
        if (zz >= 0)
            z = std::sqrt(zz);
        else
        {
            const float length = std::sqrt(x * x + y * y);
            x /= length;
            y /= length;
        }
        // The root is never negative, so the stored sign has to restore the side: 0 stands for a z
        // that was not above zero.
        if (signs[signsPerVertex * v] == 0)
            z = -z;
        float out[4] = {x, y, z, 1};
        if (signsPerVertex == 2)
            out[3] = signs[2 * v + 1] != 0 ? 1.0f : -1.0f;
        // Writes 12 bytes for a normal and 16 for a tangent. The layout leaves both channels at
        // their default formats, so those defaults must be three and four floats.
        std::memcpy(it.pointer + static_cast<size_t>(v) * it.stride, out, 4 * (signsPerVertex == 2 ? 4 : 3));
    }
}

// Four floats a vertex, stored as floats or as bytes.
void UnpackDecompressedColors(const PackedFloatVector& colors, const VertexData& data, uint32_t n, bool floatColors,
                              dynamic_array<float>& values)
{
    const StrideIterator it = data.MakeStrideIterator(kVertexChannelColor);
    if (colors.m_NumItems == 0 || it.pointer == nullptr)
        return;
    values.resize_uninitialized(4 * static_cast<size_t>(n));
    UnpackFloats(colors, values.data(), 4, 16);
    for (uint32_t v = 0; v < n; ++v)
    {
        uint8_t* out = it.pointer + static_cast<size_t>(v) * it.stride;
        if (floatColors)
            std::memcpy(out, values.data() + 4 * v, 16);
        else
        {
            for (int c = 0; c < 4; ++c)
            {
                // NaN reads as 0.
                const float value = values[4 * v + c];
                out[c] = NormalizedFloatToByte(value);
            }
        }
    }
}

// The weight list walked with the bone-index list in step: a vertex ends when its weights reach 31
// or after its third, whose remainder is the fourth slot's weight.
void UnpackDecompressedBoneWeights(const PackedIntVector& storedWeights, const PackedIntVector& storedBones,
                                   dynamic_array<BoneWeights4>& skin)
{
    dynamic_array<uint32_t> weights(kMemTempAlloc);
    weights.resize_uninitialized(storedWeights.m_NumItems);
    UnpackInts(storedWeights, weights.data());
    dynamic_array<uint32_t> bones(kMemTempAlloc);
    bones.resize_uninitialized(storedBones.m_NumItems);
    UnpackInts(storedBones, bones.data());
    uint32_t v = 0, slot = 0, total = 0, bone = 0;
    for (uint32_t w : weights)
    {
        BoneWeights4& out = skin[v];
        out.weight[slot] = static_cast<float>(w / 31.0);
        out.boneIndex[slot] = static_cast<int32_t>(bones[bone++]);
        total += w;
        if (total >= 31)
        {
            // The weights reached 31 early, so the unused slots are cleared and take no entry from
            // either list.
            for (uint32_t s = slot + 1; s < 4; ++s)
            {
                out.weight[s] = 0;
                out.boneIndex[s] = 0;
            }
        }
        else if (slot == 2)
        {
            // The fourth weight is what the first three leave of 31: after 10, 10, 5 it is 6 / 31,
            // about 0.194. It consumes a bone index but no weight entry, which is why the bone
            // list has its own cursor.
            out.weight[3] = static_cast<float>((31 - total) / 31.0);
            out.boneIndex[3] = static_cast<int32_t>(bones[bone++]);
        }
        else
        {
            ++slot;
            continue;
        }
        ++v;
        slot = 0;
        total = 0;
    }
}
} // namespace

bool GetMeshCompressionSettings(int level, MeshCompressionSettings& settings)
{
    // Levels run from 1 to 3. For any other level the caller's settings are left untouched.
    if (level < 1 || level > 3)
        return false;
    settings = kLevels[level - 1];
    return true;
}

// Starts from an empty record, so a channel the mesh lacks keeps zero items, and that is how
// Decompress knows to leave it out. One scratch buffer, values, is refilled for each channel, and
// each fill must finish packing before the next begins.
void CompressedMesh::Compress(const Mesh& mesh, const MeshCompressionSettings& settings)
{
    *this = CompressedMesh();
    const uint32_t n = mesh.GetVertexCount();
    const VertexData& data = mesh.GetVertexData();
    dynamic_array<float> values(kMemTempAlloc);
    if (data.HasChannel(kVertexChannelPosition) && n != 0)
    {
        values.resize_initialized(3 * static_cast<size_t>(n), 0.0f);
        mesh.ExtractPositions(reinterpret_cast<Vector3f*>(values.data()));
        PackFloats(m_Vertices, values.data(), 3, 12, static_cast<int>(n), settings.positionBits, false);
    }
    const dynamic_array<uint8_t>& indexBytes = mesh.GetSharedMeshData().indexBuffer;
    dynamic_array<uint16_t> units(kMemTempAlloc);
    units.resize_uninitialized(indexBytes.size() / 2);
    if (!units.empty())
        std::memcpy(units.data(), indexBytes.data(), units.size() * 2);
    PackInts(m_Triangles, units.data(), units.size());

    // The sets are appended at values.size(), so positions left in the buffer would shift every
    // set and be packed as texture coordinates.
    values.clear();
    for (int set = 0; set < 8; ++set)
    {
        const ChannelInfo& info = data.GetChannel(kVertexChannelTexCoord0 + set);
        if (!info.IsValid() || n == 0)
            continue;
        const int dimension = info.GetDimension();
        // A skipped set leaves its four bits at zero and the later sets keep their places. Sets 0
        // and 2 with two components each give 0x505.
        m_UVInfo |= static_cast<uint32_t>((dimension - 1) + 4) << (4 * set);
        const size_t first = values.size();
        values.resize_initialized(first + static_cast<size_t>(n) * dimension, 0.0f);
        mesh.ExtractUV(set, values.data() + first, dimension);
    }
    // All sets are packed as one run and so share one start and range. A set with large
    // coordinates makes the steps coarser for the others too.
    if (!values.empty())
        PackFloats(m_UV, values.data(), static_cast<int>(values.size()), 0, 1, settings.uvBits, true);

    dynamic_array<uint32_t> signs(kMemTempAlloc);
    if (data.HasChannel(kVertexChannelNormal) && n != 0)
    {
        values.resize_initialized(3 * static_cast<size_t>(n), 0.0f);
        mesh.ExtractChannelAsFloats(kVertexChannelNormal, values.data(), 3);
        // Packs two of the three floats per vertex; the 12-byte stride steps over z. Only the sign
        // of z is kept, because its size follows from the unit length.
        PackFloats(m_Normals, values.data(), 2, 12, static_cast<int>(n), settings.normalBits, false);
        signs.resize_uninitialized(n);
        for (uint32_t v = 0; v < n; ++v)
            signs[v] = values[3 * v + 2] > 0 ? 1 : 0;
        PackInts(m_NormalSigns, signs.data(), signs.size());
    }
    if (data.HasChannel(kVertexChannelTangent) && n != 0)
    {
        values.resize_initialized(4 * static_cast<size_t>(n), 0.0f);
        mesh.ExtractChannelAsFloats(kVertexChannelTangent, values.data(), 4);
        // As for normals, but with a 16-byte stride and two signs per vertex, z first and then w.
        // Decoding reads the signs in that order and turns w into 1 or -1.
        PackFloats(m_Tangents, values.data(), 2, 16, static_cast<int>(n), settings.normalBits, false);
        signs.resize_uninitialized(2 * static_cast<size_t>(n));
        for (uint32_t v = 0; v < n; ++v)
        {
            signs[2 * v] = values[4 * v + 2] > 0 ? 1 : 0;
            signs[2 * v + 1] = values[4 * v + 3] > 0 ? 1 : 0;
        }
        PackInts(m_TangentSigns, signs.data(), signs.size());
    }
    if (data.HasChannel(kVertexChannelColor) && n != 0)
    {
        values.resize_initialized(4 * static_cast<size_t>(n), 0.0f);
        mesh.ExtractColorsFloat(reinterpret_cast<ColorRGBAf*>(values.data()));
        PackFloats(m_FloatColors, values.data(), 4, 16, static_cast<int>(n), settings.colorBits, false);
    }
    const dynamic_array<BoneWeights4>& skin = mesh.GetSharedMeshData().skin;
    if (!skin.empty())
    {
        dynamic_array<uint32_t> weights(kMemTempAlloc);
        dynamic_array<uint32_t> bones(kMemTempAlloc);
        for (const BoneWeights4& vertex : skin)
        {
            // Finds the last slot with a weight so that trailing zeros are not stored; zeros
            // between weights are kept. The search stops at slot 0, so a vertex with no weight at
            // all still writes one entry, which the remainder below raises to 31.
            int highest = 3;
            while (highest > 0 && vertex.weight[highest] == 0)
                --highest;
            uint32_t total = 0;
            int slot = 0;
            for (; slot <= highest; ++slot)
            {
                // Weights outside 0-1 (or not numbers) from loaded data are clamped first.
                const float weight = vertex.weight[slot] > 0.0f ? std::min(vertex.weight[slot], 1.0f) : 0.0f;
                const uint32_t w = SaturatingTruncate<uint32_t>(weight * 31.0f);
                weights.push_back(w);
                bones.push_back(static_cast<uint32_t>(vertex.boneIndex[slot]));
                total += w;
                // These are the two conditions on which decoding ends a vertex, so nothing more
                // may be written for it here. Slots after a total of 31 are dropped.
                if (total > 30 || slot == 2)
                    break;
            }
            // The fourth slot stores its bone index alone, since decoding derives the weight.
            // Weights 0.4, 0.3, 0.2, 0.1 are stored as 12, 9, 6, and the fourth comes back as 4 /
            // 31.
            if (highest == 3 && total <= 30)
                bones.push_back(static_cast<uint32_t>(vertex.boneIndex[3]));
            else if (highest < 3 && total <= 30)
                weights.back() += 31 - total;
        }
        PackInts(m_Weights, weights.data(), weights.size());
        PackInts(m_BoneIndices, bones.data(), bones.size());
    }
}

// Checks every count against the vertex count that the positions give, because the unpackers write
// by these counts without testing them. Optional channels pass when empty.
bool CompressedMesh::IsConsistent() const
{
    const uint32_t v = m_Vertices.m_NumItems;
    if (v % 3 != 0)
        return false;
    const uint32_t n = v / 3;
    // Computed in 64 bits because the multiples can pass 32 bits: a count of 4294967295 position
    // floats gives 1431655765 vertices, and four times that no longer fits.
    const uint64_t n2 = 2ull * n;
    if (!m_Vertices.IsConsistent() || !m_UV.IsConsistent() || !m_Normals.IsConsistent() ||
        !m_NormalSigns.IsConsistent() || !m_Tangents.IsConsistent() || !m_TangentSigns.IsConsistent() ||
        !m_FloatColors.IsConsistent() || !m_Weights.IsConsistent() || !m_BoneIndices.IsConsistent() ||
        !m_Triangles.IsConsistent())
        return false;
    // The limits come to 196608 position floats and 65536 index units.
    if ((m_Vertices.m_BitSize == 0 && v > 3 * kMaxItemsWithoutBits) ||
        (m_Triangles.m_BitSize == 0 && m_Triangles.m_NumItems > kMaxItemsWithoutBits))
        return false;
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != n2 || m_NormalSigns.m_NumItems != n))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != n2 || m_TangentSigns.m_NumItems != n2))
        return false;
    if (m_FloatColors.m_NumItems != 0 && m_FloatColors.m_NumItems != 4ull * n)
        return false;
    uint64_t uvItems = 0;
    for (int set = 0; set < 8; ++set)
        uvItems += static_cast<uint64_t>(n) * UVSetDimension(m_UVInfo, set);
    // Old data without dimension info needs at least one two-component set. The comparison below
    // lets extra items through, so a second set also passes.
    if (m_UVInfo == 0 && m_UV.m_NumItems != 0)
        uvItems = n2;
    if (uvItems > m_UV.m_NumItems)
        return false;
    if (m_Weights.m_NumItems != 0)
    {
        // A vertex stores at most three weights and four bone indices. Testing this first bounds
        // the list before it is unpacked for the exact walk.
        if (m_Weights.m_NumItems > 3ull * n || m_BoneIndices.m_NumItems > 4ull * n)
            return false;
        dynamic_array<uint32_t> weights(kMemTempAlloc);
        weights.resize_uninitialized(m_Weights.m_NumItems);
        UnpackInts(m_Weights, weights.data());
        if (!WeightListFits(weights, n, m_BoneIndices.m_NumItems))
            return false;
    }
    return true;
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    // A record that fails is refused before the mesh is touched, so the mesh keeps its contents.
    if (!IsConsistent())
    {
        ErrorString("Corrupt compressed mesh");
        return false;
    }
    const uint32_t n = m_Vertices.m_NumItems / 3;
    mesh.UnshareMeshData();
    SharedMeshData& shared = mesh.Writable();
    DecompressMeshIndices(m_Triangles, shared);
    DecompressedMeshLayout layout;
    ChooseDecompressedMeshLayout(*this, n, layout);
    // The skin gets one entry per vertex here because the weight unpacker indexes it by vertex and
    // does not grow it.
    if (m_Weights.m_NumItems != 0)
        shared.skin.resize_initialized(n, BoneWeights4{});
    // The layout has to be complete by now, since it fixes the stream formats. The iterators are
    // made after this call because resizing changes the storage they point into.
    mesh.ResizeVertices(n, layout.channels, layout.channels, layout.formats, mesh.GetStreamsLayout());
    const VertexData& data = mesh.GetVertexData();

    const StrideIterator it = data.MakeStrideIterator(kVertexChannelPosition);
    if (it.pointer != nullptr)
        UnpackFloats(m_Vertices, reinterpret_cast<float*>(it.pointer), 3, static_cast<int>(it.stride));
    UnpackDecompressedUVs(m_UV, data, n, layout.uvDimensions);
    dynamic_array<float> pairs(kMemTempAlloc);
    dynamic_array<uint32_t> signs(kMemTempAlloc);
    if (m_Normals.m_NumItems != 0)
        UnpackDecompressedDirections(m_Normals, m_NormalSigns, kVertexChannelNormal, data, n, pairs, signs);
    if (m_Tangents.m_NumItems != 0)
        UnpackDecompressedDirections(m_Tangents, m_TangentSigns, kVertexChannelTangent, data, n, pairs, signs);
    // Needs no test of its own, as the function returns when no colours are stored. It reuses
    // pairs as scratch, since the directions are finished with it.
    UnpackDecompressedColors(m_FloatColors, data, n, layout.floatColors, pairs);
    if (m_Weights.m_NumItems != 0)
        UnpackDecompressedBoneWeights(m_Weights, m_BoneIndices, shared.skin);
    return true;
}
