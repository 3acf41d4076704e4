#pragma once
// The renderer's world and local bounds from its particle system's bounds: in world simulation the
// system's bounds are the world bounds, otherwise its local ones; camera-facing (View) particles
// get world bounds as if the emitter were scaled uniformly by its largest scale. Main thread.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

struct ParticleRendererBounds
{
    AABB world;
    AABB local;
};

// The system's bounds as minimum and maximum corners, its transform's matrices and scale.
ParticleRendererBounds ComputeParticleRendererBounds(const Vector3f& min, const Vector3f& max, bool worldSimulation,
                                                     const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal,
                                                     const Vector3f& scale, bool viewAlignment);
