#pragma once
// Texture-sheet animation: which frame of a sheet or sprite list each particle shows.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class UVModule : public ParticleSystemModule
{
  public:
    explicit UVModule(MemLabelId label) : frameOverTime(label), startFrame(label) { Reset(); }
    static const char* GetTypeString() { return "UVModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }

    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
};
