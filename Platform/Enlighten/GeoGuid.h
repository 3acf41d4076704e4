#pragma once
// The kit's 128-bit identifier of systems, probe sets, lights, materials and environments,
// ordered by its first 64-bit half, then its second, unsigned.
#include <cstdint>

namespace Geo
{
struct GeoGuid
{
    uint64_t m_A = ~0ull;
    uint64_t m_B = ~0ull;

    static constexpr GeoGuid Invalid() { return {}; }
    constexpr bool operator==(const GeoGuid&) const = default;
    constexpr bool operator<(const GeoGuid& o) const { return m_A != o.m_A ? m_A < o.m_A : m_B < o.m_B; }
};
static_assert(sizeof(GeoGuid) == 16);
} // namespace Geo
