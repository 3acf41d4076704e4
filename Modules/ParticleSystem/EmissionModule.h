#pragma once
// How many particles are spawned: a rate over time, a rate over distance and up to eight bursts.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstdint>

// One burst slot: count particles at time within the cycle, cycleCount times (0: without end)
// every repeatInterval seconds.
struct ParticleSystemEmissionBurst
{
    explicit ParticleSystemEmissionBurst(MemLabelId label) : countCurve(label) {}

    float time = 0.0f;
    MinMaxCurve countCurve;
    int32_t cycleCount = 1;
    float repeatInterval = 0.01f;
};

class EmissionModule : public ParticleSystemModule
{
  public:
    static constexpr int kMaxBursts = 8;

    explicit EmissionModule(MemLabelId label);
    static const char* GetTypeString() { return "EmissionModule"; }

    // The defaults of a new component: enabled, 10 per second, none over distance, no bursts.
    void Reset();

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    int32_t m_BurstCount = 0;
    // Slots past m_BurstCount keep their values.
    ParticleSystemEmissionBurst m_Bursts[kMaxBursts];
};
