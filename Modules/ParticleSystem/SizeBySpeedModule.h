#pragma once
// Size by the particles' speed.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"

class SizeBySpeedModule : public ParticleSystemModule
{
  public:
    explicit SizeBySpeedModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "SizeBySpeedModule"; }

    // The defaults of a new component.
    void Reset()
    {
        enabled = false;
        separateAxes = false;
    }

    bool separateAxes = false;
};
