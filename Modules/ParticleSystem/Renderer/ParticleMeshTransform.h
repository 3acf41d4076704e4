#pragma once
// The placement of one mesh particle: its rotation basis R (the alignment's basis times the
// particle's own rotation) and its matrix M = [R x diag(S) | P + R x (S o pivot offset)], so a
// mesh vertex v lands at P + R x (S o (v + offset)). One function per render alignment; pure,
// called once per particle inside geometry jobs.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>

class ParticleStore;

struct ParticleMeshTransform
{
    // Columns of R.
    Vector3f rotation[3];
    // Columns of M; column 3 is the translation.
    Vector3f matrix[4];

    Vector3f TransformPoint(const Vector3f& v) const
    {
        return matrix[0] * v.x + matrix[1] * v.y + matrix[2] * v.z + matrix[3];
    }
    Vector3f Rotate(const Vector3f& v) const { return rotation[0] * v.x + rotation[1] * v.y + rotation[2] * v.z; }
};

// What every alignment reads besides the particle.
struct ParticleMeshTransformInputs
{
    Matrix4x4f simulationToWorld;
    Vector3f emitterScale = Vector3f(1, 1, 1);
    Vector3f pivotOffset = Vector3f(0, 0, 0);
    // The shape module's align-to-direction turns 3D rotations the other way.
    bool negateRotation = false;

    ParticleMeshTransformInputs() { simulationToWorld.SetIdentity(); }
};

// View, World and Local: the basis the generator hands over (three columns).
ParticleMeshTransform ComputeMeshParticleTransformView(const ParticleMeshTransformInputs& inputs,
                                                       const Vector3f (&basis)[3], const ParticleStore& store,
                                                       size_t particle);
ParticleMeshTransform ComputeMeshParticleTransformWorld(const ParticleMeshTransformInputs& inputs,
                                                        const Vector3f (&basis)[3], const ParticleStore& store,
                                                        size_t particle);
ParticleMeshTransform ComputeMeshParticleTransformLocal(const ParticleMeshTransformInputs& inputs,
                                                        const Vector3f (&basis)[3], const ParticleStore& store,
                                                        size_t particle);
// Facing: the basis looks from the camera (columns 1 and 3 of camera-to-world) at the particle.
ParticleMeshTransform ComputeMeshParticleTransformFacing(const ParticleMeshTransformInputs& inputs,
                                                         const Matrix4x4f& cameraToWorld, const ParticleStore& store,
                                                         size_t particle);
// Velocity: the basis looks along the particle's world velocity.
ParticleMeshTransform ComputeMeshParticleTransformVelocity(const ParticleMeshTransformInputs& inputs,
                                                           const ParticleStore& store, size_t particle);
