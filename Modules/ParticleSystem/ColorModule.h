#pragma once
// Colour over the particles' lifetime.
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class ColorModule : public ParticleSystemModule
{
  public:
    explicit ColorModule(MemLabelId label) : gradient(label) { Reset(); }
    static const char* GetTypeString() { return "ColorModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }

    MinMaxGradient gradient;
};
