#pragma once
// Real-time lights attached to a share of the particles.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class LightsModule : public ParticleSystemModule
{
  public:
    explicit LightsModule(MemLabelId label) : rangeCurve(label), intensityCurve(label) { Reset(); }
    static const char* GetTypeString() { return "LightsModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }

    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
};
