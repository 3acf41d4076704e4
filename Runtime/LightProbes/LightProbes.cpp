/*
 * Replaces the realtime lighting array of a probe asset, checks that stored cells stay inside
 * their arrays, finds the asset in use and looks probe sets up by hash. The asset in use is
 * reached through the lightmap settings manager and the object its settings reference, with a type
 * check on the way. Hash lookups are a binary search over a map that BuildProbeSetIndexMap must
 * fill first; building and searching both order keys with HashLess.
 */
#include "Runtime/LightProbes/LightProbes.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <algorithm>
#include <cstring>

namespace
{
uint64_t HashHalf(const Hash128& hash, int half)
{
    uint64_t word = 0;
    // Starts at the highest byte so that byte 0 ends up lowest: bytes 1, 2, 0, ... give 0x0201
    // whatever the machine's byte order.
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | hash.bytes[half * 8 + i];
    return word;
}

bool HashLess(const Hash128& a, const Hash128& b)
{
    const uint64_t a0 = HashHalf(a, 0), b0 = HashHalf(b, 0);
    if (a0 != b0)
        return a0 < b0;
    return HashHalf(a, 1) < HashHalf(b, 1);
}

bool InRange(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }
} // namespace

void LightProbes::SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL2>* coefficients)
{
    if (coefficients != nullptr && coefficients->size() != static_cast<size_t>(GetProbeCount()))
        return;
    // No rendering job may still read the array being replaced.
    SyncPendingJobsAndReleasesOnMainDevice();
    m_RealtimeCoefficients = coefficients;
    GlobalCallbacks::Get().lightProbesUpdated.Invoke();
}

bool HasConsistentCells(const LightProbeData& data)
{
    const dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    if (cells.empty())
        return true;
    const size_t probes = data.m_Positions.size();
    if (data.m_Tetrahedralization.m_HullRays.size() != probes)
        return false;
    for (const Tetrahedron& cell : cells)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (!InRange(cell.indices[i], probes))
                return false;
        }
        // Only the fourth corner may be negative, which marks an outer cell; corners 0 to 2 must
        // be real probes in both kinds.
        if (cell.indices[3] >= 0 && !InRange(cell.indices[3], probes))
            return false;
        for (const int32_t neighbor : cell.neighbors)
        {
            if (!InRange(neighbor, cells.size()))
                return false;
        }
    }
    return true;
}

LightProbes* GetLightProbesOf(const LightmapSettings& settings)
{
    Object* object = settings.GetLightProbes();
    return object != nullptr && object->Is(LightProbes::GetClassType()) ? static_cast<LightProbes*>(object) : nullptr;
}

LightProbes* GetCurrentLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? GetLightProbesOf(*settings) : nullptr;
}

void BuildProbeSetIndexMap(const LightProbeData& data, ProbeSetIndexMap& map)
{
    map.clear();
    for (const ProbeSetIndex& set : data.m_ProbeSets)
        map.push_back(ProbeSetIndexMapEntry{set.m_Hash, set});
    std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return HashLess(a.key, b.key); });
}

int32_t FindProbeSetOffset(const ProbeSetIndexMap& map, const Hash128& hash)
{
    // The first entry not below the hash may hold a larger key, so equality is still checked: with
    // keys 3 and 5, a search for 4 lands on 5 and gives -1.
    const auto it = std::lower_bound(map.begin(), map.end(), hash,
                                     [](const auto& entry, const Hash128& key) { return HashLess(entry.key, key); });
    return it != map.end() && it->key == hash ? it->value.m_Offset : -1;
}
