#pragma once
// The main module: start values of new particles and gravity.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"

class InitialModule : public ParticleSystemModule
{
  public:
    explicit InitialModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "InitialModule"; }

    // The defaults of a new component.
    void Reset() { enabled = true; }
};
