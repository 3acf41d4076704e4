/*
 * Checks raw payload blocks and hands out typed views of them. A counted payload passes through
 * ReadHeader first, then Fits, and its items are read only after that; the tables with offsets
 * share ViewSparse. The views point into the block's own memory, so they are valid only as long as
 * the payload is. On failure the functions return false and leave out as it was.
 */
#include "Platform/Enlighten/EnlightenPayloads.h"

#include <cmath>
#include <cstring>

namespace Enlighten
{
namespace
{
// The payload's header when the block is at least that long.
bool ReadHeader(const void* data, int64_t length, PayloadHeader& header)
{
    // The size is cast to a signed type so that a negative length compares as too short; compared
    // as unsigned, -1 would become a huge length and pass.
    if (data == nullptr || length < int64_t(sizeof(PayloadHeader)))
        return false;
    std::memcpy(&header, data, sizeof(header));
    return true;
}

// Whether header + fixed + count * itemSize bytes fit in length, without overflow.
bool Fits(int64_t length, uint64_t fixed, uint64_t count, uint64_t itemSize)
{
    // Needs a length of at least one header, which ReadHeader has established for the callers; a
    // shorter one would wrap around here. The count is compared with a quotient because the
    // product could overflow. For example 80 bytes leave 64 after the header, room for two 32-byte
    // items, so a count of 3 is refused.
    const uint64_t available = uint64_t(length) - sizeof(PayloadHeader);
    if (fixed > available)
        return false;
    return count <= (available - fixed) / itemSize;
}

bool ViewSparse(const DataBlock& block, uint16_t type, uint32_t ownerCount, size_t entrySize, SparseTableView& out)
{
    PayloadHeader header;
    if (block.m_Type != type || !ReadHeader(block.m_Data, block.m_Length, header) || header.m_OwnerCount != ownerCount)
        return false;
    // There is one more offset than owners, so that the last owner's run has an end too. Two
    // owners need 12 bytes of offsets, and the entries then start at 16, which is byte 32 of the
    // block.
    const uint64_t offsetsBytes = (uint64_t(ownerCount) + 1) * sizeof(uint32_t);
    // Entries start 16-aligned after the offsets.
    const uint64_t entriesStart = (offsetsBytes + 15) & ~uint64_t(15);
    if (!Fits(block.m_Length, entriesStart, header.m_Count, entrySize))
        return false;
    const auto* base = static_cast<const uint8_t*>(block.m_Data) + sizeof(PayloadHeader);
    const auto* offsets = reinterpret_cast<const uint32_t*>(base);
    // Fits has covered the offsets by now, so they can be read. A first offset of 0, a last one
    // equal to the count and no decrease in between put each owner's run inside the entries.
    if (offsets[0] != 0 || offsets[ownerCount] != header.m_Count)
        return false;
    for (uint32_t i = 0; i < ownerCount; ++i)
    {
        if (offsets[i] > offsets[i + 1])
            return false;
    }
    out = {offsets, base + entriesStart, ownerCount, header.m_Count};
    return true;
}
} // namespace

bool ViewInputPoints(const DataBlock& block, InputPointsView& out)
{
    PayloadHeader header;
    if (block.m_Type != kBlockInputPoints || !ReadHeader(block.m_Data, block.m_Length, header))
        return false;
    if (!Fits(block.m_Length, 0, header.m_Count, sizeof(InputPoint)))
        return false;
    const auto* points =
        reinterpret_cast<const InputPoint*>(static_cast<const uint8_t*>(block.m_Data) + sizeof(header));
    for (uint32_t i = 0; i < header.m_Count; ++i)
    {
        for (float v : points[i].m_Position)
        {
            // One bad coordinate refuses the whole block; NaN or infinity would otherwise spread
            // through the distances and sums of the solver.
            if (!std::isfinite(v))
                return false;
        }
        for (float v : points[i].m_Normal)
        {
            if (!std::isfinite(v))
                return false;
        }
    }
    out = {points, header.m_Count};
    return true;
}

bool ViewFormFactors(const DataBlock& block, uint32_t pointCount, SparseTableView& out)
{
    SparseTableView view;
    if (!ViewSparse(block, kBlockFormFactors, pointCount, sizeof(FormFactorEntry), view))
        return false;
    const auto* entries = static_cast<const FormFactorEntry*>(view.m_Entries);
    for (uint32_t i = 0; i < view.m_EntryCount; ++i)
    {
        // SolveSystem uses m_Source as an index without a check of its own, so the range has to be
        // enforced here. The finite test is needed as well as the sign test, since NaN < 0 is
        // false.
        if (entries[i].m_Source >= pointCount || !std::isfinite(entries[i].m_Weight) || entries[i].m_Weight < 0.0f)
            return false;
    }
    out = view;
    return true;
}

bool ViewOutputTexels(const DataBlock& block, int32_t width, int32_t height, uint32_t pointCount, const int32_t*& out)
{
    if (block.m_Type != kBlockOutputTexels || block.m_Data == nullptr || width < 0 || height < 0)
        return false;
    // This payload has no header, so its size comes from the caller's dimensions. Neither is
    // negative, so the product stays below 2^62 and cannot overflow 64 bits.
    const uint64_t texels = uint64_t(width) * uint64_t(height);
    if (texels > uint64_t(block.m_Length) / sizeof(int32_t))
        return false;
    const auto* indices = static_cast<const int32_t*>(block.m_Data);
    for (uint64_t i = 0; i < texels; ++i)
    {
        // -1 is let through as the mark for an empty texel. The cast to unsigned happens only once
        // the index is known not to be negative.
        if (indices[i] < -1 || (indices[i] >= 0 && uint32_t(indices[i]) >= pointCount))
            return false;
    }
    out = indices;
    return true;
}

bool ViewFloats(const void* data, int64_t length, uint32_t expectedCount, FloatsView& out)
{
    PayloadHeader header;
    if (!ReadHeader(data, length, header) || header.m_Count != expectedCount)
        return false;
    if (!Fits(length, 0, header.m_Count, sizeof(float)))
        return false;
    const auto* values = reinterpret_cast<const float*>(static_cast<const uint8_t*>(data) + sizeof(header));
    for (uint32_t i = 0; i < header.m_Count; ++i)
    {
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!(values[i] >= 0.0f && values[i] <= 1.0f))
            return false;
    }
    out = {values, header.m_Count};
    return true;
}

bool ViewMaterials(const ClusterAlbedoWorkspaceMaterialData& data, uint32_t pointCount, MaterialsView& out)
{
    PayloadHeader points, materials;
    if (data.m_PointMaterials.m_Type != kBlockPointMaterials || data.m_Materials.m_Type != kBlockMaterialTable)
        return false;
    if (!ReadHeader(data.m_PointMaterials.m_Data, data.m_PointMaterials.m_Length, points) ||
        !ReadHeader(data.m_Materials.m_Data, data.m_Materials.m_Length, materials))
        return false;
    if (points.m_Count != pointCount || !Fits(data.m_PointMaterials.m_Length, 0, points.m_Count, sizeof(uint32_t)) ||
        !Fits(data.m_Materials.m_Length, 0, materials.m_Count, sizeof(Geo::GeoGuid)))
        return false;
    const auto* indices =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.m_PointMaterials.m_Data) + sizeof(points));
    for (uint32_t i = 0; i < pointCount; ++i)
    {
        // With an empty material table any index fails here, so such a table passes only when
        // there are no points.
        if (indices[i] >= materials.m_Count)
            return false;
    }
    out = {
        indices,
        reinterpret_cast<const Geo::GeoGuid*>(static_cast<const uint8_t*>(data.m_Materials.m_Data) + sizeof(materials)),
        pointCount, materials.m_Count};
    return true;
}

bool ViewProbeGather(const DataBlock& block, uint32_t probeCount, uint32_t systemCount, SparseTableView& out)
{
    SparseTableView view;
    if (!ViewSparse(block, kBlockProbeGather, probeCount, sizeof(ProbeGatherEntry), view))
        return false;
    const auto* entries = static_cast<const ProbeGatherEntry*>(view.m_Entries);
    for (uint32_t i = 0; i < view.m_EntryCount; ++i)
    {
        const ProbeGatherEntry& e = entries[i];
        // m_Point is not checked, as the systems' point counts are not passed in; SolveProbeSet
        // compares it with the system's own size when it gathers.
        if (e.m_SystemSlot >= systemCount || !std::isfinite(e.m_Weight) || e.m_Weight < 0.0f)
            return false;
        for (float v : e.m_Direction)
        {
            if (!std::isfinite(v))
                return false;
        }
    }
    out = view;
    return true;
}
} // namespace Enlighten
