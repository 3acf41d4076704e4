/*
 * Turns a ray's start and motion into a 64-bit key and keeps one hit under it in a hash map.
 * Storing and finding build the key alike, so a hit is met again only with the same voxel size.
 * Nothing here removes entries, so the map grows with each new key.
 */
#include "Modules/ParticleSystem/Modules/ParticleCollisionCache.h"

#include "Runtime/Utilities/CityHash.h"

#include <cmath>

namespace
{
// floor(v) as an int32, saturating; NaN gives 0.
int32_t CellOf(float v)
{
    const float f = std::floor(v);
    // Negated so that NaN takes this branch too; f == f then tells it from a value too low.
    if (!(f > -2147483648.0f))
        return f == f ? INT32_MIN : 0;
    return f < 2147483648.0f ? static_cast<int32_t>(f) : INT32_MAX;
}

uint64_t DirectionClass(const Vector3f& d)
{
    const float x = std::fabs(d.x), y = std::fabs(d.y), z = std::fabs(d.z);
    if (x >= y && x >= z)
        return d.x > 0.0f ? 0u : 1u;
    if (y >= z)
        return d.y > 0.0f ? 2u : 3u;
    return d.z > 0.0f ? 4u : 5u;
}
} // namespace

ParticleCollisionCache::ParticleCollisionCache() = default;

uint64_t ParticleCollisionCache::Key(const Vector3f& origin, const Vector3f& delta, float voxel)
{
    // With voxel 0.5 the origin (1.2, 3.0, -0.1) divides to (2.4, 1.5, -0.2) and gives the cell
    // (2, 1, -1).
    const int32_t cell[3] = {CellOf(origin.x / voxel), CellOf(origin.y / (4.0f * voxel)), CellOf(origin.z / voxel)};
    return CityHash64(cell, sizeof(cell)) ^ DirectionClass(delta);
}

void ParticleCollisionCache::Store(const Vector3f& origin, const Vector3f& delta, const ParticleCachedHit& hit,
                                   float voxel)
{
    m_Hits[Key(origin, delta, voxel)] = hit;
}

bool ParticleCollisionCache::Find(const Vector3f& origin, const Vector3f& delta, ParticleCachedHit& hit,
                                  float voxel) const
{
    const auto found = m_Hits.find(Key(origin, delta, voxel));
    if (found == m_Hits.end())
        return false;
    hit = found->value;
    return true;
}
