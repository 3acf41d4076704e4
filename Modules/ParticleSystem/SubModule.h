#pragma once
// Systems spawned on the birth, collision, death or trigger of a particle.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"

class SubModule : public ParticleSystemModule
{
  public:
    explicit SubModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "SubModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }
};
