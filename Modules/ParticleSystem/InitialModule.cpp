/*
 * Holds the start values of particles and writes them into a range of store slots. Particles begin
 * at the emitter's position, heading along its forward axis, with lifetime, size and rotation read
 * from the curves at the given time. Each curve read takes a draw from the module's generator, so
 * adding, removing or reordering draws changes every particle that follows from the same seed.
 */
#include "Modules/ParticleSystem/InitialModule.h"

#include "Modules/ParticleSystem/ParticleStore.h"

#include <limits>

InitialModule::InitialModule(MemLabelId label)
    : startLifetime(label), startSpeed(label), startColor(label), startSize(label), startSizeY(label),
      startSizeZ(label), startRotationX(label), startRotationY(label), startRotation(label), gravityModifier(label)
{
    Reset();
}

void InitialModule::Reset()
{
    enabled = true;
    startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
    startColor.Reset(kMinMaxGradientColor);
    for (MinMaxCurve* size : {&startSize, &startSizeY, &startSizeZ})
        size->Reset(kMinMaxCurveConstant, 1.0f);
    // gravityModifier joins the rotations only because it shares their default of 0.
    for (MinMaxCurve* rotation : {&startRotationX, &startRotationY, &startRotation, &gravityModifier})
        rotation->Reset(kMinMaxCurveConstant, 0.0f);
    randomizeRotationDirection = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
}

void InitialModule::InitializeParticles(ParticleStore& store, size_t first, size_t end, const Matrix4x4f& emitter,
                                        float normalizedTime)
{
    const Vector3f origin = emitter.GetPosition();
    const Vector3f forward = emitter.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    const float forwardLength = Magnitude(forward);
    // A matrix that collapses the z axis gives length 0; the fixed direction then avoids a
    // division by zero that would fill the velocities with NaN.
    const Vector3f direction = forwardLength > 0.0f ? forward / forwardLength : Vector3f(0.0f, 0.0f, 1.0f);
    const ColorRGBA32 color(startColor.maxColor);
    for (size_t i = first; i < end; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            store.position[axis][i] = origin[axis];
            // A unit direction; startSpeed is not applied in this method.
            store.velocity[axis][i] = direction[axis];
            store.animatedVelocity[axis][i] = 0.0f;
        }
        // The draw is an argument, so it is taken even for a constant curve. Without 3D size and
        // rotation a particle draws for lifetime, size, rotation and seed, in that order.
        const float lifetime = startLifetime.Evaluate(normalizedTime, m_Random.GetFloat());
        // A lifetime of 0, below or not a number ends the particle in its first step.
        store.inverseStartLifetime[i] = lifetime > 0.0f ? 1.0f / lifetime : std::numeric_limits<float>::max();
        store.agePercent[i] = 0.0f;
        const float size = startSize.Evaluate(normalizedTime, m_Random.GetFloat());
        store.size[0][i] = size;
        if (store.has3DSize)
        {
            // The y and z curves take draws only when size3D is set; otherwise both axes copy the
            // x size.
            store.size[1][i] = size3D ? startSizeY.Evaluate(normalizedTime, m_Random.GetFloat()) : size;
            store.size[2][i] = size3D ? startSizeZ.Evaluate(normalizedTime, m_Random.GetFloat()) : size;
        }
        store.rotation[2][i] = startRotation.Evaluate(normalizedTime, m_Random.GetFloat());
        if (store.has3DRotation)
        {
            store.rotation[0][i] = rotation3D ? startRotationX.Evaluate(normalizedTime, m_Random.GetFloat()) : 0.0f;
            store.rotation[1][i] = rotation3D ? startRotationY.Evaluate(normalizedTime, m_Random.GetFloat()) : 0.0f;
        }
        store.color[i] = color;
        store.randomSeed[i] = m_Random.Get();
        if (store.hasSpeedModifier)
            store.speedModifier[i] = 1.0f;
    }
}
