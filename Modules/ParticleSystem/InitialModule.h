#pragma once
// The main module: start values of new particles, gravity and the particle limit.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random.h"

#include <cstdint>
#include <type_traits>

class ParticleStore;

class InitialModule : public ParticleSystemModule
{
  public:
    explicit InitialModule(MemLabelId label);
    static const char* GetTypeString() { return "InitialModule"; }

    // The defaults of a new component.
    void Reset();

    // The start values of the new particles [first, end) at the normalised emission time: at the
    // emitter's origin, leaving along its z axis (the start speed scales it later), with their
    // lifetime, size, rotation, colour and random seed.
    void InitializeParticles(ParticleStore& store, size_t first, size_t end, const Matrix4x4f& emitter,
                             float normalizedTime);
    void ResetRandomSeed(uint32_t seed) { m_Random.SetSeed(seed); }

    // Checked reads also take the inherited-velocity share that older layouts kept here.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
        {
            inheritVelocity = 0.0f;
            transfer.Transfer("inheritVelocity", inheritVelocity);
        }
    }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation; // about z
    MinMaxCurve gravityModifier;
    float randomizeRotationDirection = 0.0f;
    int32_t maxNumParticles = 1000;
    bool size3D = false;
    bool rotation3D = false;
    // Read from older layouts only; the component moves it into the inherit-velocity module.
    float inheritVelocity = 0.0f;
    Rand m_Random;
};
