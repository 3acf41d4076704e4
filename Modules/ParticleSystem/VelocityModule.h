#pragma once
// Velocity over the particles' lifetime, orbital and radial motion and the speed modifier.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class VelocityModule : public ParticleSystemModule
{
  public:
    explicit VelocityModule(MemLabelId label);
    static const char* GetTypeString() { return "VelocityModule"; }

    // The defaults of a new component: disabled, no velocity, a speed modifier of 1.
    void Reset();

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    // The orbital, offset and radial curves live under the particles' own label.
    MinMaxCurve orbitalX;
    MinMaxCurve orbitalY;
    MinMaxCurve orbitalZ;
    MinMaxCurve orbitalOffsetX;
    MinMaxCurve orbitalOffsetY;
    MinMaxCurve orbitalOffsetZ;
    MinMaxCurve radial;
    MinMaxCurve speedModifier;
    bool inWorldSpace = false;
};
