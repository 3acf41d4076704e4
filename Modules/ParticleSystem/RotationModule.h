#pragma once
// Rotation over the particles' lifetime, about z or about each axis.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class RotationModule : public ParticleSystemModule
{
  public:
    explicit RotationModule(MemLabelId label) : x(label), y(label), curve(label) { Reset(); }
    static const char* GetTypeString() { return "RotationModule"; }

    // The defaults of a new component.
    void Reset()
    {
        enabled = false;
        separateAxes = false;
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve; // about z
    bool separateAxes = false;
};
