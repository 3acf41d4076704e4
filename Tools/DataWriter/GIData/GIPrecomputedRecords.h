/*
 * Builds lighting records in memory from plain descriptions and can turn a system's records into
 * file bytes. The descriptions hold ordinary vectors; the constructors of SystemRecords and
 * ProbeSetRecords pack them into payloads, copy those into aligned blocks and free the blocks
 * again in their destructors. The number of points, or of gather lists for probes, decides the
 * length of the per-item tables: shorter input is filled with defaults and longer input is cut.
 * WriteSystemChunks runs the whole path for one system and returns bytes that no longer depend on
 * the records.
 */
#pragma once
// Precomputed records of systems and probe sets built in memory from a plain description, as the
// data writer writes them: the payloads of the GI kit's blocks and the records holding them.
// The records own their blocks (from the kit's allocator, which must be installed).
#include "Platform/Enlighten/EnlightenPayloads.h"
#include "Platform/Enlighten/EnlightenRecords.h"
#include "Platform/Enlighten/EnlightenSystem.h"
#include "Platform/Enlighten/GeoMemory.h"
#include "Tools/DataWriter/GIData/GIDataFileWriter.h"

#include <cstring>
#include <vector>

namespace GIDataFileWriter
{
// Copies the bytes into a new 16-byte aligned allocation that the caller must release with
// FreeDataBlock. Empty input allocates nothing and gives length 0.
inline Enlighten::DataBlock MakeBlock(uint16_t type, const std::vector<uint8_t>& bytes)
{
    Enlighten::DataBlock block;
    block.m_Type = type;
    block.m_Length = int32_t(bytes.size());
    if (!bytes.empty())
    {
        block.m_Data = Geo::AlignedMalloc(bytes.size(), 16, "GI record block");
        std::memcpy(block.m_Data, bytes.data(), bytes.size());
    }
    return block;
}

// Starts a payload: the element count, the number of owners for sparse tables (0 for plain arrays)
// and two zero words.
inline void AppendHeader(std::vector<uint8_t>& bytes, uint32_t count, uint32_t owners)
{
    Append(bytes, Enlighten::PayloadHeader{count, owners, {0, 0}});
}

// Rounds the size up to a multiple of 16 with zeros: 36 bytes become 48, and 48 stay 48.
inline void PadTo16(std::vector<uint8_t>& bytes)
{
    while (bytes.size() % 16 != 0)
        bytes.push_back(0);
}

// A sparse table payload from one list of entries per owner.
template <class Entry> std::vector<uint8_t> SparsePayload(const std::vector<std::vector<Entry>>& perOwner)
{
    std::vector<uint8_t> bytes;
    uint32_t total = 0;
    for (const auto& list : perOwner)
        total += uint32_t(list.size());
    // The header needs the total before the entries are written, hence the separate counting pass
    // above.
    AppendHeader(bytes, total, uint32_t(perOwner.size()));
    // Writes one more offset than there are owners, so owner i has the entries from offset i up to
    // offset i + 1. Lists of 2, 0 and 3 entries give 0, 2, 2, 5: the second owner's range is empty
    // and the last offset equals the total.
    uint32_t offset = 0;
    Append(bytes, offset);
    for (const auto& list : perOwner)
    {
        offset += uint32_t(list.size());
        Append(bytes, offset);
    }
    // Aligns the first entry relative to the start of the payload; MakeBlock aligns that start to
    // 16 in memory.
    PadTo16(bytes);
    for (const auto& list : perOwner)
    {
        for (const Entry& e : list)
            Append(bytes, e);
    }
    return bytes;
}

inline std::vector<uint8_t> FloatsPayload(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes;
    AppendHeader(bytes, uint32_t(values.size()), 0);
    for (float v : values)
        Append(bytes, v);
    return bytes;
}

struct PointDescription
{
    float position[3];
    float normal[3];
    uint8_t albedo[4];
};

// What SystemRecords needs to build one system. An output texel holds the index of the point it
// shows, or -1 for none, row by row, and there should be outputWidth * outputHeight of them. The
// values in pointMaterials index materials.
struct SystemDescription
{
    Geo::GeoGuid id{1, 2};
    std::vector<PointDescription> points;
    std::vector<std::vector<Enlighten::FormFactorEntry>> formFactors; // per receiving point
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    std::vector<int32_t> outputTexels;
    std::vector<float> skyVisibility;
    std::vector<Geo::GeoGuid> materials{{7, 7}};
    std::vector<uint32_t> pointMaterials; // per point; empty: all material 0
};

// The four records of one system, freed on destruction.
class SystemRecords
{
  public:
    explicit SystemRecords(const SystemDescription& d)
    {
        std::vector<uint8_t> points;
        AppendHeader(points, uint32_t(d.points.size()), 0);
        for (size_t i = 0; i < d.points.size(); ++i)
        {
            // Value-initialised, so members not set below are written as zero.
            Enlighten::InputPoint p{};
            std::memcpy(p.m_Position, d.points[i].position, sizeof(p.m_Position));
            std::memcpy(p.m_Normal, d.points[i].normal, sizeof(p.m_Normal));
            std::memcpy(p.m_Albedo, d.points[i].albedo, sizeof(p.m_Albedo));
            // Each point gets its own albedo texel. It matches the header below, which declares an
            // albedo texture one row high and as wide as the number of points: with 5 points it is
            // 5x1 and point 3 uses texel 3.
            p.m_AlbedoTexel = uint32_t(i);
            Append(points, p);
        }
        m_Workspace.m_SystemId = d.id;
        m_Workspace.m_Points = MakeBlock(Enlighten::kBlockInputPoints, points);

        std::vector<std::vector<Enlighten::FormFactorEntry>> formFactors = d.formFactors;
        // One list per point is needed for the offsets to line up with the points; missing lists
        // become empty ones.
        formFactors.resize(d.points.size());
        m_Core.m_Header.m_SystemId = d.id;
        m_Core.m_Header.m_OutputWidth = d.outputWidth;
        m_Core.m_Header.m_OutputHeight = d.outputHeight;
        m_Core.m_Header.m_InputPointCount = int32_t(d.points.size());
        m_Core.m_Header.m_AlbedoWidth = int32_t(d.points.size());
        m_Core.m_Header.m_AlbedoHeight = 1;
        m_Core.m_FormFactors = MakeBlock(Enlighten::kBlockFormFactors, SparsePayload(formFactors));
        // The output texels go in as bare integers without a payload header; their count follows
        // from the width and height in the core's header.
        std::vector<uint8_t> texels;
        for (int32_t t : d.outputTexels)
            Append(texels, t);
        m_Core.m_OutputTexels = MakeBlock(Enlighten::kBlockOutputTexels, texels);

        std::vector<float> sky = d.skyVisibility;
        // Points without a given value see the whole sky.
        sky.resize(d.points.size(), 1.0f);
        std::vector<uint8_t> vis = FloatsPayload(sky);
        m_Visibility.m_Length = int32_t(vis.size());
        // The payload has at least its header, so the allocation is not empty even for a system
        // without points.
        m_Visibility.m_Data = Geo::AlignedMalloc(vis.size(), 16, "visibilityData");
        std::memcpy(m_Visibility.m_Data, vis.data(), vis.size());

        std::vector<uint32_t> pointMaterials = d.pointMaterials;
        // Missing entries point at material 0, which the description's default material table
        // contains.
        pointMaterials.resize(d.points.size(), 0);
        std::vector<uint8_t> pm;
        AppendHeader(pm, uint32_t(pointMaterials.size()), 0);
        for (uint32_t m : pointMaterials)
            Append(pm, m);
        std::vector<uint8_t> table;
        AppendHeader(table, uint32_t(d.materials.size()), 0);
        for (const Geo::GeoGuid& g : d.materials)
            Append(table, g);
        m_Materials.m_SystemId = d.id;
        m_Materials.m_PointMaterials = MakeBlock(Enlighten::kBlockPointMaterials, pm);
        m_Materials.m_Materials = MakeBlock(Enlighten::kBlockMaterialTable, table);
    }
    // Releases just the blocks the constructor fills. A further block filled there needs its own
    // release here.
    ~SystemRecords()
    {
        Enlighten::FreeDataBlock(m_Workspace.m_Points);
        Enlighten::FreeDataBlock(m_Core.m_FormFactors);
        Enlighten::FreeDataBlock(m_Core.m_OutputTexels);
        Enlighten::FreeDataBlock(m_Materials.m_PointMaterials);
        Enlighten::FreeDataBlock(m_Materials.m_Materials);
        Geo::AlignedFree(m_Visibility.m_Data, "visibilityData");
    }
    // Copying is forbidden because two objects would free the same blocks.
    SystemRecords(const SystemRecords&) = delete;
    SystemRecords& operator=(const SystemRecords&) = delete;

    // The result points into this object, so it must not outlive it.
    Enlighten::RadSystemInputs Inputs() const { return {&m_Workspace, &m_Visibility, &m_Core, &m_Materials}; }

    Enlighten::InputWorkspace m_Workspace;
    Enlighten::VisibilityData m_Visibility;
    Enlighten::RadSystemCore m_Core;
    Enlighten::ClusterAlbedoWorkspaceMaterialData m_Materials;
};

// The bytes of a system's four record files, as the runtime reads them.
struct SystemChunks
{
    Bytes inputWorkspace;
    Bytes visibility;
    Bytes core;
    Bytes materials;
};

inline SystemChunks WriteSystemChunks(const SystemDescription& d)
{
    // The records are freed on return; the chunks hold copies of their payloads.
    const SystemRecords records(d);
    SystemChunks chunks;
    WriteInputWorkspace(records.m_Workspace, chunks.inputWorkspace);
    WriteVisibilityData(records.m_Visibility, chunks.visibility);
    WriteRadSystemCore(records.m_Core, chunks.core);
    WriteClusterAlbedoWorkspaceMaterialData(records.m_Materials, chunks.materials);
    return chunks;
}

// One probe set. The length of gather is the number of probes, and the m_SystemSlot of an entry is
// a position in systems.
struct ProbeSetDescription
{
    Geo::GeoGuid id{9, 9};
    std::vector<Geo::GeoGuid> systems;
    std::vector<std::vector<Enlighten::ProbeGatherEntry>> gather; // per probe
    std::vector<float> skyVisibility;                             // per probe
};

// Owns the gather and sky visibility blocks of one probe set for its lifetime, as SystemRecords
// does for a system.
class ProbeSetRecords
{
  public:
    explicit ProbeSetRecords(const ProbeSetDescription& d)
    {
        m_Core.m_Header.m_ProbeSetId = d.id;
        m_Core.m_Header.m_ProbeCount = int32_t(d.gather.size());
        m_Core.m_Header.m_SystemCount = int32_t(d.systems.size());
        for (size_t i = 0; i < d.systems.size() && i < size_t(Enlighten::kMaxProbeSetSystems); ++i)
            m_Core.m_Header.m_Systems[i] = d.systems[i];
        m_Core.m_Gather = MakeBlock(Enlighten::kBlockProbeGather, SparsePayload(d.gather));
        std::vector<float> sky = d.skyVisibility;
        // Probes without a given value see the whole sky, and surplus values are dropped.
        sky.resize(d.gather.size(), 1.0f);
        m_Core.m_SkyVisibility = MakeBlock(Enlighten::kBlockProbeSkyVisibility, FloatsPayload(sky));
    }
    ~ProbeSetRecords()
    {
        Enlighten::FreeDataBlock(m_Core.m_Gather);
        Enlighten::FreeDataBlock(m_Core.m_SkyVisibility);
    }
    ProbeSetRecords(const ProbeSetRecords&) = delete;
    ProbeSetRecords& operator=(const ProbeSetRecords&) = delete;

    Enlighten::RadProbeSetCore m_Core;
};
} // namespace GIDataFileWriter
