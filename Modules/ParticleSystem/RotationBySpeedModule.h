#pragma once
// Rotation by the particles' speed.
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/MemoryLabels.h"

class RotationBySpeedModule : public ParticleSystemModule
{
  public:
    explicit RotationBySpeedModule(MemLabelId) { Reset(); }
    static const char* GetTypeString() { return "RotationBySpeedModule"; }

    // The defaults of a new component.
    void Reset()
    {
        enabled = false;
        separateAxes = false;
    }

    bool separateAxes = false;
};
