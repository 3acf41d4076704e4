#pragma once
// Force over the particles' lifetime.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class ForceModule : public ParticleSystemModule
{
  public:
    explicit ForceModule(MemLabelId label) : x(label), y(label), z(label) { Reset(); }
    static const char* GetTypeString() { return "ForceModule"; }

    // The defaults of a new component.
    void Reset()
    {
        enabled = false;
        randomizePerFrame = false;
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    // A new random force every step rather than one per particle.
    bool randomizePerFrame = false;
};
