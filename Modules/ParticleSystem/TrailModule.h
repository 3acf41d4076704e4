#pragma once
// Trails behind particles or ribbons between them.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class TrailModule : public ParticleSystemModule
{
  public:
    explicit TrailModule(MemLabelId label)
        : lifetime(label), widthOverTrail(label), colorOverLifetime(label), colorOverTrail(label)
    {
        Reset();
    }
    static const char* GetTypeString() { return "TrailModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }

    MinMaxCurve lifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverLifetime;
    MinMaxGradient colorOverTrail;
};
