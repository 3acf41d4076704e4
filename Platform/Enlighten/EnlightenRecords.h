#pragma once
// The precomputed records the kit runs on, as the engine's readers fill them. Each record starts
// with its identifier and holds its payload in data blocks; what a block holds is described in
// EnlightenPayloads.h and checked when a system or probe set is made from the records.
#include "Platform/Enlighten/GeoGuid.h"

#include <cstdint>

namespace Enlighten
{
// One payload. m_Data is 16-byte aligned, from the kit's allocator, null when m_Length < 1.
struct DataBlock
{
    void* m_Data = nullptr;
    int32_t m_Length = 0;
    uint16_t m_Type = 0;
    uint16_t m_SolverFormat = 0;
};

// Frees the payload through the kit's allocator and empties the block.
void FreeDataBlock(DataBlock& block);

struct InputWorkspace
{
    Geo::GeoGuid m_SystemId;
    DataBlock m_Points;
    // Flags 2, 8 and 16, in that order; the solver does not read them.
    DataBlock m_Optional[3];
};

struct RadSystemCoreHeader
{
    Geo::GeoGuid m_SystemId;
    int32_t m_OutputWidth = 0;
    int32_t m_OutputHeight = 0;
    int32_t m_InputPointCount = 0;
    int32_t m_AlbedoWidth = 0;
    int32_t m_AlbedoHeight = 0;
    int32_t m_Reserved[3] = {};
};
static_assert(sizeof(RadSystemCoreHeader) == 48);

struct RadSystemCore
{
    RadSystemCoreHeader m_Header;
    DataBlock m_FormFactors;
    // In file order: flag 8 (offline only), flag 4 (the output texels), flag 1 (offline only).
    DataBlock m_Offline8;
    DataBlock m_OutputTexels;
    DataBlock m_Offline1;
};

struct ClusterAlbedoWorkspaceMaterialData
{
    Geo::GeoGuid m_SystemId;
    DataBlock m_PointMaterials;
    DataBlock m_Materials;
};

struct VisibilityData
{
    int32_t m_Length = 0;
    void* m_Data = nullptr;
};

constexpr int kMaxProbeSetSystems = 10;

struct RadProbeSetCoreHeader
{
    Geo::GeoGuid m_ProbeSetId;
    int32_t m_ProbeCount = 0;
    int32_t m_SystemCount = 0;
    Geo::GeoGuid m_Systems[kMaxProbeSetSystems];
    int32_t m_Reserved[2] = {};
};
static_assert(sizeof(RadProbeSetCoreHeader) == 192);

struct alignas(16) RadProbeSetCore
{
    RadProbeSetCoreHeader m_Header;
    // In file order: flag 1 (the gather), 8 (sky visibility), 2, 4 and 16 (unused by the solver).
    DataBlock m_Gather;
    DataBlock m_SkyVisibility;
    DataBlock m_Optional[3];
};

// Optional-block flags, as the readers' masks name them.
enum BlockFlag : uint32_t
{
    kBlockFlag1 = 1,
    kBlockFlag2 = 2,
    kBlockFlag4 = 4,
    kBlockFlag8 = 8,
    kBlockFlag16 = 16,
};
} // namespace Enlighten
