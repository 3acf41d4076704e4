#pragma once
// The main module: start values of new particles, gravity and the particle limit.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstdint>

class InitialModule : public ParticleSystemModule
{
  public:
    explicit InitialModule(MemLabelId label);
    static const char* GetTypeString() { return "InitialModule"; }

    // The defaults of a new component.
    void Reset();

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
};
