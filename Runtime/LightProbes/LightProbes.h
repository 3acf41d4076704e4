#pragma once
// The baked light probes of a scene: probe positions, the tetrahedral cells between them (with
// the outer cells that extrude the hull along per-probe rays), each probe's spherical-harmonics
// lighting and baked light occlusion, and the probe sets they came from. Main thread; render
// jobs read the arrays while a frame renders, so realtime coefficients are swapped only after the
// device's pending jobs finished.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Matrix3x4.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>

class LightmapSettings;
class TypeRegistry;

// One cell. An outer cell has a negative indices[3] (-1 cubic, other values quadratic form);
// neighbors[i] is the cell across the face opposite corner i.
struct Tetrahedron
{
    int32_t indices[4] = {};
    int32_t neighbors[4] = {};
    Matrix3x4f matrix;
};

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra{kMemDynamicArray};
    // One extrusion direction per probe.
    dynamic_array<Vector3f> m_HullRays{kMemDynamicArray};
};

struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;
};

// One entry of the map of probe sets left out of the tessellation.
struct ProbeSetHashValue
{
    Hash128 first;
    int32_t second = 0;
};

struct LightProbeData
{
    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets{kMemGI};
    dynamic_array<Vector3f> m_Positions{kMemGI};
    // Carried and stored; nothing here interprets the values.
    dynamic_array<ProbeSetHashValue> m_NonTetrahedralizedProbeSetIndexMap{kMemGI};
};

// Baked occlusion of one probe: up to four lights, each with its shadow-mask channel (-1 none).
struct LightProbeOcclusion
{
    int32_t probeOcclusionLightIndex[4] = {-1, -1, -1, -1};
    float occlusion[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int8_t occlusionMaskChannel[4] = {-1, -1, -1, -1};
};

class LightProbes final : public NamedObject
{
    DECLARE_OBJECT_CLASS(LightProbes)
  public:
    static constexpr PersistentTypeID kClassID = 258;

    LightProbes(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~LightProbes() override = default;
    DECLARE_TRANSFER_FIELDS();

    int32_t GetProbeCount() const { return static_cast<int32_t>(m_Data.m_Positions.size()); }
    // Non-null arrays of another length than the probe count are ignored; null detaches. The
    // array stays the caller's.
    void SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients);
    const dynamic_array<SphericalHarmonicsL2>* GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }

    const LightProbeData& GetData() const { return m_Data; }
    const dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }
    const dynamic_array<LightProbeOcclusion>& GetBakedLightOcclusion() const { return m_BakedLightOcclusion; }
    // For code that builds an asset (tests, the data writer's checks).
    LightProbeData& GetMutableData() { return m_Data; }
    dynamic_array<SphericalHarmonicsL2>& GetMutableBakedCoefficients() { return m_BakedCoefficients; }
    dynamic_array<LightProbeOcclusion>& GetMutableBakedLightOcclusion() { return m_BakedLightOcclusion; }

  private:
    template <typename TransferFunction> friend void TransferLightProbesLayout(LightProbes&, TransferFunction&);

    LightProbeData m_Data;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients{kMemDynamicArray};
    dynamic_array<LightProbeOcclusion> m_BakedLightOcclusion{kMemDynamicArray};
    const dynamic_array<SphericalHarmonicsL2>* m_RealtimeCoefficients = nullptr;
};

// True when every cell names probes, hull rays and neighbours inside the arrays and there is one
// hull ray per probe (or no cells at all): what the walk needs to stay inside the arrays.
bool HasConsistentCells(const LightProbeData& data);

// The level's light probes: null without a lightmap settings manager or without an asset.
LightProbes* GetCurrentLightProbes();
// The asset the settings reference; null when unset or not light probes.
LightProbes* GetLightProbesOf(const LightmapSettings& settings);

// Sorted by hash (first 64-bit half, then the second, both unsigned little-endian words).
struct ProbeSetIndexMapEntry
{
    Hash128 key;
    ProbeSetIndex value;
};
using ProbeSetIndexMap = dynamic_array<ProbeSetIndexMapEntry>;
void BuildProbeSetIndexMap(const LightProbeData& data, ProbeSetIndexMap& map);
// The set's first probe, or -1 for an unknown hash.
int32_t FindProbeSetOffset(const ProbeSetIndexMap& map, const Hash128& hash);

void RegisterLightProbesClasses(TypeRegistry& registry);
