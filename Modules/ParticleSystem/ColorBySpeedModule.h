#pragma once
// Colour by the particles' speed.
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class ColorBySpeedModule : public ParticleSystemModule
{
  public:
    explicit ColorBySpeedModule(MemLabelId label) : gradient(label) { Reset(); }
    static const char* GetTypeString() { return "ColorBySpeedModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }

    MinMaxGradient gradient;
};
