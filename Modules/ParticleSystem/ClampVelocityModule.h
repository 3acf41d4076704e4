#pragma once
// Speed limits and drag over the particles' lifetime.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class ClampVelocityModule : public ParticleSystemModule
{
  public:
    explicit ClampVelocityModule(MemLabelId label) : x(label), y(label), z(label), magnitude(label), drag(label)
    {
        Reset();
    }
    static const char* GetTypeString() { return "ClampVelocityModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    MinMaxCurve drag;
};
