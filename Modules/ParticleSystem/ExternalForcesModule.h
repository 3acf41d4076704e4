#pragma once
// Forces of the scene's wind zones.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"

class ExternalForcesModule : public ParticleSystemModule
{
  public:
    explicit ExternalForcesModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "ExternalForcesModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }
};
