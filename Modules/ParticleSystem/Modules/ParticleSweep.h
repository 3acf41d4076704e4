#pragma once
// What the collision and trigger modules hand the raycast interface: each particle's sphere swept
// over the step, four to a block. Pure.
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Runtime/Geometry/PhysicsRecords.h"
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

inline Vector3f GetParticleVector(const ParticleStreams<3>& streams, size_t i)
{
    return {streams[0][i], streams[1][i], streams[2][i]};
}

// The current size while the store carries one, else the start size; with 3D sizes the largest
// axis.
inline float GetParticleSweepSize(const ParticleStore& store, size_t i)
{
    const ParticleStreams<3>& size = store.hasCurrentSize ? store.currentSize : store.size;
    if (!store.has3DSize)
        return size[0][i];
    return std::max(size[0][i], std::max(size[1][i], size[2][i]));
}

inline void SetSweepLane(ParticleCollisionBlock& block, size_t lane, int32_t index, const Vector3f& start,
                         const Vector3f& end, float radius)
{
    block.index[lane] = index;
    block.startX[lane] = start.x;
    block.startY[lane] = start.y;
    block.startZ[lane] = start.z;
    block.endX[lane] = end.x;
    block.endY[lane] = end.y;
    block.endZ[lane] = end.z;
    block.radius[lane] = radius;
}
