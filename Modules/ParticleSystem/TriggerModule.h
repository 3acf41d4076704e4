#pragma once
// Reactions of particles inside, outside, entering and leaving trigger colliders.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"

class TriggerModule : public ParticleSystemModule
{
  public:
    explicit TriggerModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "TriggerModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }
};
