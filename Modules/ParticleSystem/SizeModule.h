#pragma once
// Size over the particles' lifetime.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"

class SizeModule : public ParticleSystemModule
{
  public:
    explicit SizeModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "SizeModule"; }

    // The defaults of a new component.
    void Reset()
    {
        enabled = false;
        separateAxes = false;
    }

    bool separateAxes = false;
};
