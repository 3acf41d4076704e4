#pragma once
// Turbulence applied to positions, rotations and sizes.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"

class NoiseModule : public ParticleSystemModule
{
  public:
    explicit NoiseModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "NoiseModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }
};
