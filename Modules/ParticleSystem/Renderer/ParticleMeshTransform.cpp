/*
 * Builds the transform of one mesh particle: a basis chosen by the render alignment, turned by the
 * particle's own rotation, scaled by its size and moved to its world position plus the pivot. The
 * view, world and local functions take a ready basis, while facing and velocity derive one for
 * each particle. All of them end in Compose, so size, expiry and pivot behave the same in each
 * alignment. Nothing is kept between calls, and the store is only read.
 */
#include "Modules/ParticleSystem/Renderer/ParticleMeshTransform.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/Renderer/ParticleBillboardGeometry.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"

namespace
{
// Compared with a squared length, so vectors shorter than about 1e-5 count as having no direction.
constexpr float kShortAxis = 1e-10f;

// The fallback is returned as it is and has to be a unit vector. A NaN length fails the comparison
// and gives the fallback too.
Vector3f UnitAxisOr(const Vector3f& v, const Vector3f& fallback)
{
    const float square = SqrMagnitude(v);
    return square > kShortAxis ? v / std::sqrt(square) : fallback;
}

// The particle's own rotation as three columns, from a unit quaternion (x, y, z, w).
void QuaternionColumns(float x, float y, float z, float w, Vector3f (&out)[3])
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(Quaternionf(x, y, z, w), m);
    for (int c = 0; c < 3; ++c)
        out[c] = Vector3f(m.Get(0, c), m.Get(1, c), m.Get(2, c));
}

void ParticleRotation(const ParticleMeshTransformInputs& inputs, const ParticleStore& store, size_t p,
                      Vector3f (&out)[3])
{
    if (store.has3DRotation)
    {
        // The quaternion needs half angles. The negative sign turns each angle the other way but
        // keeps the order of the turns, so with several angles the result is not the inverse
        // rotation.
        const float sign = inputs.negateRotation ? -0.5f : 0.5f;
        float sx, cx, sy, cy, sz, cz;
        ParticleSinCos(store.rotation[0][p] * sign, sx, cx);
        ParticleSinCos(store.rotation[1][p] * sign, sy, cy);
        ParticleSinCos(store.rotation[2][p] * sign, sz, cz);
        // The product turns about z first, then x, then y; changing a sign here changes that
        // order.
        QuaternionColumns(sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
                          cx * cy * cz + sx * sy * sz, out);
        return;
    }
    Vector3f axis(0, 1, 0);
    if (store.hasAxisOfRotation)
        axis = UnitAxisOr(Vector3f(store.axisOfRotation[0][p], store.axisOfRotation[1][p], store.axisOfRotation[2][p]),
                          Vector3f(0, 1, 0));
    float s, c;
    ParticleSinCos(store.rotation[2][p] * 0.5f, s, c);
    QuaternionColumns(axis.x * s, axis.y * s, axis.z * s, c, out);
}

ParticleMeshTransform Compose(const ParticleMeshTransformInputs& inputs, const Vector3f (&basis)[3],
                              const ParticleStore& store, size_t p)
{
    Vector3f q[3];
    ParticleRotation(inputs, store, p, q);
    ParticleMeshTransform t;
    // The particle's rotation applies first, within the basis, and the basis then carries it to
    // world space.
    for (int c = 0; c < 3; ++c)
        t.rotation[c] = basis[0] * q[c].x + basis[1] * q[c].y + basis[2] * q[c].z;
    const ParticleStreams<3>& size = store.hasCurrentSize ? store.currentSize : store.size;
    const Vector3f own =
        store.has3DSize ? Vector3f(size[0][p], size[1][p], size[2][p]) : Vector3f(size[0][p], size[0][p], size[0][p]);
    // An expired particle gets zero scale instead of being skipped, so the output counts do not
    // change. The scale also multiplies the pivot, so its vertices all fall on the position.
    const Vector3f scale = store.agePercent[p] >= 100.0f ? Vector3f(0, 0, 0) : Scale(own, inputs.emitterScale);
    const Vector3f position = inputs.simulationToWorld.MultiplyPoint3(
        Vector3f(store.position[0][p], store.position[1][p], store.position[2][p]));
    for (int c = 0; c < 3; ++c)
        t.matrix[c] = t.rotation[c] * scale[c];
    // The pivot grows with the particle: an offset of (0, 0, -2) at size 2 moves an unrotated mesh
    // by -4 in z.
    t.matrix[3] = position + t.Rotate(Scale(scale, inputs.pivotOffset));
    return t;
}

// Forward f with right = unit(up x f) and up' = f x right.
void LookBasis(const Vector3f& forward, const Vector3f& up, Vector3f (&basis)[3])
{
    const Vector3f right = UnitAxisOr(Cross(up, forward), Vector3f(1, 0, 0));
    basis[0] = right;
    basis[1] = Cross(forward, right);
    basis[2] = forward;
}
} // namespace

ParticleMeshTransform ComputeMeshParticleTransformView(const ParticleMeshTransformInputs& inputs,
                                                       const Vector3f (&basis)[3], const ParticleStore& store,
                                                       size_t particle)
{
    return Compose(inputs, basis, store, particle);
}

ParticleMeshTransform ComputeMeshParticleTransformWorld(const ParticleMeshTransformInputs& inputs,
                                                        const Vector3f (&basis)[3], const ParticleStore& store,
                                                        size_t particle)
{
    return Compose(inputs, basis, store, particle);
}

ParticleMeshTransform ComputeMeshParticleTransformLocal(const ParticleMeshTransformInputs& inputs,
                                                        const Vector3f (&basis)[3], const ParticleStore& store,
                                                        size_t particle)
{
    return Compose(inputs, basis, store, particle);
}

ParticleMeshTransform ComputeMeshParticleTransformFacing(const ParticleMeshTransformInputs& inputs,
                                                         const Matrix4x4f& cameraToWorld, const ParticleStore& store,
                                                         size_t particle)
{
    const Vector3f position = inputs.simulationToWorld.MultiplyPoint3(
        Vector3f(store.position[0][particle], store.position[1][particle], store.position[2][particle]));
    const Vector3f camera(cameraToWorld.Get(0, 3), cameraToWorld.Get(1, 3), cameraToWorld.Get(2, 3));
    // The camera's up axis keeps the meshes upright on screen while forward runs from the camera
    // to each particle.
    const Vector3f up(cameraToWorld.Get(0, 1), cameraToWorld.Get(1, 1), cameraToWorld.Get(2, 1));
    Vector3f basis[3];
    LookBasis(UnitAxisOr(position - camera, Vector3f(0, 0, 1)), up, basis);
    return Compose(inputs, basis, store, particle);
}

ParticleMeshTransform ComputeMeshParticleTransformVelocity(const ParticleMeshTransformInputs& inputs,
                                                           const ParticleStore& store, size_t particle)
{
    const Vector3f velocity(store.velocity[0][particle] + store.animatedVelocity[0][particle],
                            store.velocity[1][particle] + store.animatedVelocity[1][particle],
                            store.velocity[2][particle] + store.animatedVelocity[2][particle]);
    Vector3f basis[3];
    // The velocity is transformed as a direction, without the translation. A particle at rest
    // looks along z.
    LookBasis(UnitAxisOr(inputs.simulationToWorld.MultiplyVector3(velocity), Vector3f(0, 0, 1)), Vector3f(0, 1, 0),
              basis);
    return Compose(inputs, basis, store, particle);
}
