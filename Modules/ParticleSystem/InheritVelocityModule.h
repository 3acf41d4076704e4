#pragma once
// How much of the emitter's velocity the particles take.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstdint>

class InheritVelocityModule : public ParticleSystemModule
{
  public:
    explicit InheritVelocityModule(MemLabelId label) : m_Curve(label) { Reset(); }
    static const char* GetTypeString() { return "InheritVelocityModule"; }

    // The defaults of a new component.
    void Reset()
    {
        enabled = false;
        m_Mode = 0;
    }

    MinMaxCurve m_Curve;

    // 0: the emitter velocity at birth, 1: the current emitter velocity.
    int32_t m_Mode = 0;
};
