#pragma once
// The layouts of the kit's block payloads (all little-endian) and their checks. A system or
// probe set is made only from payloads that pass, so the solver indexes them without checks.
#include "Platform/Enlighten/EnlightenRecords.h"

#include <cstdint>

namespace Enlighten
{
enum BlockType : uint16_t
{
    kBlockInputPoints = 1,
    kBlockFormFactors = 2,
    kBlockOutputTexels = 3,
    kBlockPointMaterials = 4,
    kBlockMaterialTable = 5,
    kBlockProbeGather = 6,
    kBlockProbeSkyVisibility = 7,
};

// Every counted payload starts with this: the number of items, then the number of owners
// (points or probes) for the tables that have offsets, else 0.
struct PayloadHeader
{
    uint32_t m_Count;
    uint32_t m_OwnerCount;
    uint32_t m_Reserved[2];
};
static_assert(sizeof(PayloadHeader) == 16);

// "Input points": header (count, 0), then the points.
struct InputPoint
{
    float m_Position[3];
    float m_Normal[3];
    uint8_t m_Albedo[4];
    // The texel of the system's albedo texture this point takes its albedo and emission from.
    uint32_t m_AlbedoTexel;
};
static_assert(sizeof(InputPoint) == 32);

// "Form factors": header (entries, points), offsets[points + 1], then the entries: what point i
// receives is the sum of entries offsets[i] .. offsets[i + 1] - 1.
struct FormFactorEntry
{
    uint32_t m_Source;
    float m_Weight;
};

// "Output texels": width x height int32 point indices, -1 where no point lands.
// "Point materials": header (points, 0), then one uint32 material index per point.
// "Material table": header (materials, 0), then the materials' GeoGuids.

// "Probe gather": header (entries, probes), offsets[probes + 1], then the entries.
struct ProbeGatherEntry
{
    uint32_t m_SystemSlot; // index into the probe set's m_Systems
    uint32_t m_Point;
    float m_Direction[3]; // towards the point, unit length
    float m_Weight;       // the point's share of the sphere
};
static_assert(sizeof(ProbeGatherEntry) == 24);

// "Sky visibility" (the visibility data and the probe sets' block): header (count, 0), then one
// float in [0, 1] per point or probe.

// Views of checked payloads.
struct InputPointsView
{
    const InputPoint* m_Points = nullptr;
    uint32_t m_Count = 0;
};

struct SparseTableView
{
    const uint32_t* m_Offsets = nullptr;
    const void* m_Entries = nullptr;
    uint32_t m_OwnerCount = 0;
    uint32_t m_EntryCount = 0;
};

struct FloatsView
{
    const float* m_Values = nullptr;
    uint32_t m_Count = 0;
};

struct MaterialsView
{
    const uint32_t* m_PointMaterials = nullptr;
    const Geo::GeoGuid* m_Materials = nullptr;
    uint32_t m_PointCount = 0;
    uint32_t m_MaterialCount = 0;
};

bool ViewInputPoints(const DataBlock& block, InputPointsView& out);
// Entries are checked to address owners below sourceLimit (points of the same system).
bool ViewFormFactors(const DataBlock& block, uint32_t pointCount, SparseTableView& out);
bool ViewOutputTexels(const DataBlock& block, int32_t width, int32_t height, uint32_t pointCount, const int32_t*& out);
bool ViewFloats(const void* data, int64_t length, uint32_t expectedCount, FloatsView& out);
bool ViewMaterials(const ClusterAlbedoWorkspaceMaterialData& data, uint32_t pointCount, MaterialsView& out);
bool ViewProbeGather(const DataBlock& block, uint32_t probeCount, uint32_t systemCount, SparseTableView& out);
} // namespace Enlighten
