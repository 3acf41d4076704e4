/*
 * Works out how many particles a time step emits, from a rate over time, a rate over distance and
 * timed bursts. Both entry points evaluate their rate curve with a random draw and turn the amount
 * into whole particles, carrying the fraction to the next call; the time-based one also adds
 * bursts. The module is const during emission: the random words, the fraction and the interval
 * live in the ParticleEmissionState that is passed in.
 */
#include "Modules/ParticleSystem/EmissionModule.h"

#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Runtime/Math/Random.h"

#include <algorithm>
#include <cmath>

EmissionModule::EmissionModule(MemLabelId label)
    : rateOverTime(label),
      rateOverDistance(label), m_Bursts{ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
                                        ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
                                        ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
                                        ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label)}
{
    Reset();
}

void EmissionModule::Reset()
{
    enabled = true;
    rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
    rateOverDistance.Reset(kMinMaxCurveConstant, 0.0f);
    m_BurstCount = 0;
    // All slots get defaults, although the count is 0, so the slots beyond the count hold no old
    // settings.
    for (ParticleSystemEmissionBurst& burst : m_Bursts)
    {
        burst.time = 0.0f;
        burst.countCurve.Reset(kMinMaxCurveConstant, 30.0f);
        burst.cycleCount = 1;
        burst.repeatInterval = 0.01f;
    }
}

namespace
{
// Counts are whole particles well inside uint64; NaN and negative amounts give none.
constexpr double kMaxCount = 1.0e12;

// Loads the generator from the state and stores it back after the draw; without the store, the
// next draw would repeat the same value.
float DrawFloat(ParticleEmissionState& state)
{
    Rand random;
    random.x = state.random[0];
    random.y = state.random[1];
    random.z = state.random[2];
    random.w = state.random[3];
    const float value = random.GetFloat();
    state.random[0] = random.x;
    state.random[1] = random.y;
    state.random[2] = random.z;
    state.random[3] = random.w;
    return value;
}

// Whole particles from the carry-over plus amount; the fraction stays for the next step.
uint64_t TakeWholeParticles(ParticleEmissionState& state, double amount)
{
    // Written as a negated test so that NaN, which fails each comparison, is caught along with
    // negative amounts.
    if (!(amount > 0.0))
        amount = 0.0;
    // The spacing between particles as a fraction of the step: an amount of 4 gives 0.25. Tiny
    // amounts give 1, which also avoids dividing by 0.
    state.emissionInterval = amount < 0.0001 ? 1.0f : static_cast<float>(1.0 / amount);
    // A remainder of 0.6 plus an amount of 0.7 makes 1.3: one particle now, 0.3 carried on.
    const double total = std::min(static_cast<double>(state.emissionRemainder) + amount, kMaxCount);
    const double whole = std::floor(total);
    state.emissionRemainder = static_cast<float>(total - whole);
    return static_cast<uint64_t>(whole);
}

uint64_t EvaluateBurstCount(ParticleEmissionState& state, const MinMaxCurve& count, float normalizedTime)
{
    double value;
    if (count.GetMode() == kMinMaxCurveConstant)
        value = std::trunc(count.scalar);
    else if (count.GetMode() == kMinMaxCurveTwoConstants)
    {
        const double lo = std::trunc(std::min(count.minScalar, count.scalar));
        const double hi = std::trunc(std::max(count.minScalar, count.scalar));
        // Both limits can be drawn. For 2 and 5, a draw of 0.5 gives 2 + floor(0.5 · 4) = 4; the
        // min keeps a draw of 1 from giving 6.
        value = std::min(lo + std::floor(DrawFloat(state) * (hi - lo + 1.0)), hi);
    }
    else
        value = std::trunc(count.Evaluate(normalizedTime, DrawFloat(state)));
    return value > 0.0 ? static_cast<uint64_t>(std::min(value, kMaxCount)) : 0u;
}

// The bursts whose repeats fall in [a, b).
uint64_t CountBursts(const EmissionModule& module, ParticleEmissionState& state, double a, double b, float duration)
{
    uint64_t total = 0;
    // The clamp keeps the index inside the fixed array whatever count is stored.
    const int32_t burstCount = std::clamp(module.m_BurstCount, 0, EmissionModule::kMaxBursts);
    for (int32_t i = 0; i < burstCount; ++i)
    {
        const ParticleSystemEmissionBurst& burst = module.m_Bursts[i];
        // The lower limit keeps the division below defined and makes the loop advance even for a
        // zero or negative interval.
        const double interval = std::max(static_cast<double>(burst.repeatInterval), 0.0001);
        const double first = burst.time;
        if (first >= b)
            continue;
        // The first repeat at or after a, then every repeat before b and within the cycle count.
        double k = a > first ? std::ceil((a - first) / interval) : 0.0;
        // With first 0, interval 0.25 and the window [0.3, 0.8), k starts at ceil(1.2) = 2 and
        // counts the repeats at 0.5 and 0.75. Leaving b out means that a repeat on the border of
        // two windows counts once, in the later one.
        for (; first + k * interval < b; k += 1.0)
        {
            // A cycle count of 0 or less sets no limit, so the window alone ends the loop.
            if (burst.cycleCount > 0 && k >= burst.cycleCount)
                break;
            const float time = static_cast<float>(first + k * interval);
            total += EvaluateBurstCount(state, burst.countCurve, duration > 0.0f ? time / duration : 0.0f);
        }
    }
    return std::min<uint64_t>(total, static_cast<uint64_t>(kMaxCount));
}
} // namespace

uint64_t EmissionModule::EmitOverTime(ParticleEmissionState& state, uint64_t& rateCount, float t0, float t1,
                                      float duration) const
{
    // An end time before the start time means the system looped. With a duration of 5, going from
    // 4.9 to 0.1 spans 5 - 4.9 + 0.1 = 0.2, and the bursts are counted in two windows, up to the
    // duration and from 0.
    const bool wraps = t1 < t0;
    const double span = wraps ? static_cast<double>(duration) - t0 + t1 : static_cast<double>(t1) - t0;
    const float normalized = duration > 0.0f ? t1 / duration : 0.0f;
    const double rate = rateOverTime.Evaluate(normalized, DrawFloat(state));
    // rateCount receives the rate's share alone, while the return value includes the bursts.
    rateCount = TakeWholeParticles(state, rate * span);
    uint64_t bursts;
    if (wraps)
        bursts = CountBursts(*this, state, t0, duration, duration) + CountBursts(*this, state, 0.0, t1, duration);
    else
        bursts = CountBursts(*this, state, t0, t1, duration);
    return rateCount + bursts;
}

uint64_t EmissionModule::EmitOverDistance(ParticleEmissionState& state, const Vector3f& velocity, float t1, float dt,
                                          float duration) const
{
    // Returns before any draw, so the random sequence and the carried fraction stay as they were.
    if (rateOverDistance.scalar == 0.0f)
        return 0;
    const float normalized = duration > 0.0f ? t1 / duration : 0.0f;
    const double rate = rateOverDistance.Evaluate(normalized, DrawFloat(state));
    // Speed times dt is the distance moved, and the rate is per unit of it. Given the same state
    // as EmitOverTime, this call shares its remainder and overwrites its interval.
    return TakeWholeParticles(state, rate * dt * Magnitude(velocity));
}
