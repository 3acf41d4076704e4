#pragma once
// Rotation over the particles' lifetime.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"

class RotationModule : public ParticleSystemModule
{
  public:
    explicit RotationModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "RotationModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }
};
