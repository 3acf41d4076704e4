#pragma once
// The world collisions found by the budgeted rays of the collision module, kept by the cell of
// the ray's origin and the main direction of its motion, so that particles left without a ray
// take the hit of one that passed the same way. Cells are voxel × 4 voxel × voxel (taller in y).
// Owned by one collision module, used by its system's update job only.
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineHashMap.h"

#include <cstdint>

struct ParticleCachedHit
{
    Vector3f normal;
    Vector3f contact;
    InstanceID collider;
    InstanceID body;
};

class ParticleCollisionCache
{
  public:
    ParticleCollisionCache();

    // The key: the origin's cell hashed as three int32, XOR the class of the delta's largest
    // component (0 and 1 for +x and otherwise, 2 and 3 for y, 4 and 5 for z; ties favour x, then y).
    static uint64_t Key(const Vector3f& origin, const Vector3f& delta, float voxel);

    // Inserts the hit, or replaces the one under the same key.
    void Store(const Vector3f& origin, const Vector3f& delta, const ParticleCachedHit& hit, float voxel);
    // The hit under the key, if any.
    bool Find(const Vector3f& origin, const Vector3f& delta, ParticleCachedHit& hit, float voxel) const;

    size_t GetCount() const { return m_Hits.size(); }

  private:
    EngineHashMap<uint64_t, ParticleCachedHit> m_Hits; // under the hash map label
};
