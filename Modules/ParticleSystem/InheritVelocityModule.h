#pragma once
// How much of the emitter's velocity the particles take.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

class InheritVelocityModule : public ParticleSystemModule
{
  public:
    explicit InheritVelocityModule(MemLabelId label) : m_Curve(label) { Reset(); }
    static const char* GetTypeString() { return "InheritVelocityModule"; }

    // The defaults of a new component.
    void Reset() { enabled = false; }

    MinMaxCurve m_Curve;
};
