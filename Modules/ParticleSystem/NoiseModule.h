#pragma once
// Turbulence applied to positions, rotations and sizes.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class NoiseModule : public ParticleSystemModule
{
  public:
    explicit NoiseModule(MemLabelId label) : sizeAmount(label) { Reset(); }
    static const char* GetTypeString() { return "NoiseModule"; }

    // The defaults of a new component.
    void Reset()
    {
        enabled = false;
        sizeAmount.Reset(kMinMaxCurveConstant, 0.0f);
    }

    MinMaxCurve sizeAmount;
};
