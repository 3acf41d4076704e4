#pragma once
// The renderer's world and local bounds from its particle system's bounds: in world simulation the
// system's bounds are the world bounds, otherwise its local ones; camera-facing (View) particles
// get world bounds as if the emitter were scaled uniformly by its largest scale. Main thread.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

struct ParticleRendererBounds
{
    AABB world;
    AABB local;
};

// The system's bounds as minimum and maximum corners, its transform's matrices and scale.
ParticleRendererBounds ComputeParticleRendererBounds(const Vector3f& min, const Vector3f& max, bool worldSimulation,
                                                     const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal,
                                                     const Vector3f& scale, bool viewAlignment);

struct RendererUpdateJobData;
struct TransformAccess;

// The renderer update manager's handler of renderer type 8: a particle system whose own
// transform moved (its interest bit in the changed mask) first updates its emitter transform;
// then each changed transform's particle renderer takes the transform's matrix and its world and
// local bounds from the particle system's bounds (the zero box at the transform without a
// system), keeping last frame's matrix as the previous one.
void UpdateParticleRendererTransforms(RendererUpdateJobData& data, const TransformAccess* accesses,
                                      const uint64_t* changedMasks, uint32_t count);
