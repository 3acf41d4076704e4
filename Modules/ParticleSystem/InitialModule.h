#pragma once
// The main module: start values of new particles, gravity and the particle limit.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstdint>
#include <type_traits>

class InitialModule : public ParticleSystemModule
{
  public:
    explicit InitialModule(MemLabelId label);
    static const char* GetTypeString() { return "InitialModule"; }

    // The defaults of a new component.
    void Reset();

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
};
