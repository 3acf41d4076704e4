#pragma once
// Where new particles start and in which direction they leave.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"

class ShapeModule : public ParticleSystemModule
{
  public:
    explicit ShapeModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "ShapeModule"; }

    // The defaults of a new component.
    void Reset() { enabled = true; }
};
