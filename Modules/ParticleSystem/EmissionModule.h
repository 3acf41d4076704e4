#pragma once
// How many particles are spawned: a rate over time, a rate over distance and up to eight bursts.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct ParticleEmissionState;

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

    // Particles due in the window [t0, t1) of a cycle of `duration` seconds (wrapping past its
    // end when t1 < t0): the rate over time plus the bursts due in the window. rateCount gets the
    // count emitted at the rate; the state's spacing, carry-over and generator advance.
    uint64_t EmitOverTime(ParticleEmissionState& state, uint64_t& rateCount, float t0, float t1, float duration) const;
    // Particles for an emitter moving at velocity for dt seconds, the rate read at t1.
    uint64_t EmitOverDistance(ParticleEmissionState& state, const Vector3f& velocity, float t1, float dt,
                              float duration) const;

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;
    int32_t m_BurstCount = 0;
    // Slots past m_BurstCount keep their values.
    ParticleSystemEmissionBurst m_Bursts[kMaxBursts];
};
