/*
 * Turns the time and movement of a step into a number of particles to create, from a rate over
 * time, a rate over distance and up to eight bursts. The two emit methods leave the module
 * unchanged: their progress lives in the caller's ParticleEmissionState, which holds the random
 * generator and the fraction of a particle carried to the next call. Both methods share that
 * state, so the order of calls and of random draws is part of the result. The rest converts the
 * older four-burst layout, corrects field values, and reads and writes fields by property index.
 */
#include "Modules/ParticleSystem/Modules/EmissionModule.h"

#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/BaseClasses/BuiltinTypes.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

// The curves and bursts only get their memory label here. Their values come from ResetToDefaults,
// so a new module and a reset one hold the same settings.
EmissionModule::EmissionModule(MemLabelId label)
    : rateOverTime(label),
      rateOverDistance(label), m_Bursts{ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
                                        ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
                                        ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
                                        ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label)}
{
    ResetToDefaults();
}

void EmissionModule::ResetToDefaults()
{
    enabled = true;
    rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
    rateOverDistance.Reset(kMinMaxCurveConstant, 0.0f);
    m_BurstCount = 0;
    // All slots are reset although the count is 0, so raising m_BurstCount later uncovers a burst
    // of 30 at time 0 rather than old values.
    for (ParticleSystemEmissionBurst& burst : m_Bursts)
    {
        burst.time = 0.0f;
        burst.countCurve.Reset(kMinMaxCurveConstant, 30.0f);
        burst.cycleCount = 1;
        burst.repeatInterval = 0.01f;
    }
}

// There is no upper bound here; kMaxCount limits the amounts when particles are counted.
void ClampNonNegativeCurve(MinMaxCurve& curve) { curve.ClampScalars(0.0f, std::numeric_limits<float>::infinity()); }

void EmissionModule::CheckConsistency(float lengthInSec)
{
    for (ParticleSystemEmissionBurst& burst : m_Bursts)
    {
        if (burst.time > lengthInSec)
            burst.time = lengthInSec;
        // Written as a negated comparison so that NaN, which passes the test above unchanged, also
        // becomes 0. With a length of 5, a time of 7 becomes 5, and -1 and NaN become 0.
        if (!(burst.time >= 0.0f))
            burst.time = 0.0f;
        burst.repeatInterval = ClampParticleFloat(burst.repeatInterval, 0.01f);
    }
}

// Fills the first four slots from the older layout of separate count, maximum and time fields. The
// other slots, the cycle counts, the intervals and m_BurstCount are not touched.
void EmissionModule::ConvertFourBursts(TypeTreeCheckedRead& transfer)
{
    static const char* const kCounts[] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kMaxCounts[] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
    static const char* const kTimes[] = {"time0", "time1", "time2", "time3"};
    int32_t counts[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        int32_t maxCount = 0;
        transfer.Transfer(kCounts[i], counts[i]);
        transfer.Transfer(kMaxCounts[i], maxCount);
        // Equal ends need no random choice: 15 and 15 become the constant 15, while 10 and 20
        // become two constants with minScalar 10 and scalar 20.
        MinMaxCurve& curve = m_Bursts[i].countCurve;
        // Version 1 had a single count; the pair came with version 2.
        if (counts[i] == maxCount || transfer.StoredVersionAtMost(1))
            curve.Reset(kMinMaxCurveConstant, static_cast<float>(counts[i]));
        else
        {
            curve.Reset(kMinMaxCurveTwoConstants, static_cast<float>(maxCount));
            curve.minScalar = static_cast<float>(counts[i]);
        }
        ClampNonNegativeCurve(curve);
        transfer.Transfer(kTimes[i], m_Bursts[i].time);
        // Only the lower bound is applied here; CheckConsistency brings the time down to the
        // system's length.
        m_Bursts[i].time = ClampParticleFloat(m_Bursts[i].time, 0.0f);
    }
}

namespace
{
// Counts are whole particles well inside uint64; NaN and negative amounts give none.
constexpr double kMaxCount = 1.0e12;

// Loads the generator from the state, steps it once and stores it back. Without the store, each
// call would return the same number.
uint32_t Draw(ParticleEmissionState& state)
{
    Rand random;
    random.x = state.random[0];
    random.y = state.random[1];
    random.z = state.random[2];
    random.w = state.random[3];
    const uint32_t value = random.Get();
    state.random[0] = random.x;
    state.random[1] = random.y;
    state.random[2] = random.z;
    state.random[3] = random.w;
    return value;
}

// Keeps the low 23 bits and scales them to 0 to 1. Both ends can occur, since the largest value
// rounds to exactly 1.
float DrawFloat(ParticleEmissionState& state) { return static_cast<float>(Draw(state) & 0x7FFFFFu) * 1.1920930e-07f; }

// Whole particles from the carry-over plus amount; the fraction stays for the next step.
uint64_t TakeWholeParticles(ParticleEmissionState& state, double amount)
{
    if (!(amount > 0.0))
        amount = 0.0;
    // The spacing between particles as a fraction of the step: an amount of 4 gives 0.25. Tiny
    // amounts give 1, which also avoids dividing by 0.
    state.emissionInterval = amount < 0.0001 ? 1.0f : static_cast<float>(1.0 / amount);
    // A remainder of 0.7 plus 1.6 makes 2.3, so 2 particles come out and 0.3 stays. The cap keeps
    // the conversion to an integer defined even for an infinite amount.
    const double total = std::min(static_cast<double>(state.emissionRemainder) + amount, kMaxCount);
    const double whole = std::floor(total);
    state.emissionRemainder = static_cast<float>(total - whole);
    return static_cast<uint64_t>(whole);
}

// The rate at normalised time t with random r, never below 0 (NaN gives 0).
double RateAt(const MinMaxCurve& curve, float t, float r)
{
    const double rate = curve.Evaluate(t, r);
    return rate > 0.0 ? rate : 0.0;
}
} // namespace

// A constant count takes no random draw and every other mode takes exactly one, so the mode of one
// burst shifts the draws that follow it.
uint64_t EvaluateBurstCount(ParticleEmissionState& state, const MinMaxCurve& count, float normalizedTime)
{
    double value;
    if (count.GetMode() == kMinMaxCurveConstant)
        value = std::trunc(count.scalar);
    else if (count.GetMode() == kMinMaxCurveTwoConstants)
    {
        // Both ends included: the reversed constants (5.9, 2.7) give 2 to 5.
        const double lo = std::trunc(std::min(count.minScalar, count.scalar));
        const double hi = std::trunc(std::max(count.minScalar, count.scalar));
        // The added 1 includes the upper end, and the cap is the number of values a 32-bit draw
        // can take. For 2 to 5 the span is 4, and a draw of 10 gives 2 + 10 mod 4 = 4.
        const double span = std::min(hi - lo + 1.0, 4294967296.0);
        const uint32_t drawn = Draw(state);
        // The comparison fails for a NaN span, such as the one two infinite constants give, and
        // then the lower end is used.
        value = span >= 1.0 ? lo + std::fmod(static_cast<double>(drawn), span) : lo;
    }
    else
        value = std::trunc(count.Evaluate(normalizedTime, DrawFloat(state)));
    return value > 0.0 ? static_cast<uint64_t>(std::min(value, kMaxCount)) : 0u;
}

namespace
{
// The bursts that fire in [start, end): each slot at most once, at its time or, with repeats, at
// a repeat point in (start, end] within its cycle count.
uint64_t CountBursts(const EmissionModule& module, ParticleEmissionState& state, bool allowRepeats, float duration,
                     float start, float end)
{
    // Count curves are read at the end of the window, not at the burst's own time.
    const float normalized = end / duration;
    uint64_t total = 0;
    // The clamp keeps the loop inside the array whatever the field holds.
    const int32_t burstCount = std::clamp(module.m_BurstCount, 0, EmissionModule::kMaxBursts);
    for (int32_t i = 0; i < burstCount; ++i)
    {
        const ParticleSystemEmissionBurst& burst = module.m_Bursts[i];
        // The end is excluded, so a burst exactly on the border of two windows fires once, in the
        // later one.
        bool fires = start <= burst.time && burst.time < end;
        if (!fires && allowRepeats && burst.cycleCount != 1 && burst.time < start)
        {
            const float interval = std::max(burst.repeatInterval, 0.0001f);
            // Counts the intervals passed at the window's start. With time 1, interval 0.5 and a
            // window from 1.9 to 2.1, this is 1.8 and the end gives 2.2; the whole part rises from
            // 1 to 2, so the burst fires. A cycle count of 3 allows this because 1.8 is below 2; a
            // count of 0 sets no limit.
            const float repeats = (start - burst.time) / interval;
            if (burst.cycleCount == 0 || repeats < static_cast<float>(burst.cycleCount - 1))
                fires = std::trunc((end - burst.time) / interval) > std::trunc(repeats);
        }
        if (fires)
            total = std::min<uint64_t>(total + EvaluateBurstCount(state, burst.countCurve, normalized),
                                       static_cast<uint64_t>(kMaxCount));
    }
    return total;
}
} // namespace

// Returns rate and burst particles together and hands out the rate part in rateCount. A newTime
// below previousTime means that the cycle wrapped within the window.
uint64_t EmissionModule::EmitOverTime(ParticleEmissionState& state, uint64_t& rateCount, float previousTime,
                                      float newTime, float duration) const
{
    // The draw happens whether or not anything is emitted.
    const float r = DrawFloat(state);
    // Time before 0 emits nothing: a window from -0.1 to 0.2 counts as 0 to 0.2. NaN becomes 0
    // too.
    const float t0 = previousTime > 0.0f ? previousTime : 0.0f;
    const float t1 = newTime > 0.0f ? newTime : 0.0f;
    const float d = duration;
    // With a duration of 5, going from 4.9 to 0.1 adds 0.1 seconds at the new cycle's rate to 0.1
    // seconds at the rate at the end. Both parts use the same r.
    const bool wraps = t1 < t0;
    double amount = 0.0;
    if (rateOverTime.scalar > 0.0f)
    {
        // The rate is read at the end of each part of the window.
        if (wraps)
            amount =
                t1 * RateAt(rateOverTime, t1 / d, r) + (static_cast<double>(d) - t0) * RateAt(rateOverTime, 1.0f, r);
        else
            amount = (static_cast<double>(t1) - t0) * RateAt(rateOverTime, t1 / d, r);
    }
    uint64_t bursts;
    if (wraps)
    {
        // Repeats before the wrap belong to the cycle that ended.
        bursts = CountBursts(*this, state, true, d, 0.0f, t1);
        // The small extension lets a burst placed exactly at the duration fire, since the window
        // leaves out its end. The new cycle's bursts have already drawn their counts by now, so
        // swapping the two calls would change random counts.
        bursts += CountBursts(*this, state, false, d, t0, d + 0.0001f);
    }
    else
        bursts = CountBursts(*this, state, true, d, t0, t1);
    // Bursts are whole particles and stay out of the remainder. The call is made for an amount of
    // 0 as well, which sets the interval to 1.
    rateCount = TakeWholeParticles(state, amount);
    return rateCount + bursts;
}

uint64_t EmissionModule::EmitOverDistance(ParticleEmissionState& state, const Vector3f& velocity, float time,
                                          float scale, float duration) const
{
    // Leaves before the draw, so a zero distance rate changes neither the generator nor the
    // remainder.
    if (rateOverDistance.scalar == 0.0f)
        return 0;
    const float r = DrawFloat(state);
    // A rate of 2 with speed 3 and scale 0.5 gives an amount of 3. The remainder is the one
    // EmitOverTime uses, and the interval it left is overwritten.
    return TakeWholeParticles(state, RateAt(rateOverDistance, time / duration, r) * scale * Magnitude(velocity));
}

namespace
{
// 0 the switch, 1 to 4 the two rates, 5 to 20 the burst counts, then per slot the times, cycle
// counts and intervals, 45 the burst count.
constexpr uint32_t kCountCurves = 5;
// The burst count curves take two entries for each of eight slots, 5 + 16 = 21; each later block
// takes eight. Paths and accessors both depend on these starts.
constexpr uint32_t kTimes = 21;
constexpr uint32_t kCycles = 29;
constexpr uint32_t kIntervals = 37;
constexpr uint32_t kBurstCountIndex = 45;
constexpr uint32_t kEmissionPropertyCount = 46;

const std::vector<std::string>& EmissionPaths()
{
    static const std::vector<std::string> paths = []
    {
        std::vector<std::string> p = {"EmissionModule.enabled", "EmissionModule.rateOverTime.scalar",
                                      "EmissionModule.rateOverTime.minScalar", "EmissionModule.rateOverDistance.scalar",
                                      "EmissionModule.rateOverDistance.minScalar"};
        const auto slot = [](int i) { return "EmissionModule.m_Bursts.Array.data[" + std::to_string(i) + "]."; };
        for (int i = 0; i < EmissionModule::kMaxBursts; ++i)
        {
            // Curve entries alternate by slot, with scalar at odd and minScalar at even indices,
            // which the accessors use to tell them apart.
            p.push_back(slot(i) + "countCurve.scalar");
            p.push_back(slot(i) + "countCurve.minScalar");
        }
        // Here the field is the outer loop, so all times come first. The order of the names must
        // match kTimes, kCycles and kIntervals.
        for (const char* field : {"time", "cycleCount", "repeatInterval"})
            for (int i = 0; i < EmissionModule::kMaxBursts; ++i)
                p.push_back(slot(i) + field);
        p.emplace_back("EmissionModule.m_BurstCount");
        return p;
    }();
    return paths;
}

// The curve of index 1 to 20.
MinMaxCurve& CurveOf(EmissionModule& module, uint32_t index)
{
    if (index <= 2)
        return module.rateOverTime;
    if (index <= 4)
        return module.rateOverDistance;
    // Two neighbouring indices share a slot: 9 and 10 both give slot 2.
    return module.m_Bursts[(index - kCountCurves) / 2].countCurve;
}
} // namespace

void EmissionModulePropertyBindings::GenerateBindings(ParticlePropertyBindingList& list) const
{
    // The position in the path list becomes the index that the get and set methods receive.
    // Integer fields are bound as floats too; only the switch is a Bool.
    const std::vector<std::string>& paths = EmissionPaths();
    for (uint32_t i = 0; i < kEmissionPropertyCount; ++i)
        AppendPropertyBinding(list, HashParticlePropertyPath(paths[i].c_str()), this,
                              i == 0 ? &BuiltinType::Bool : &BuiltinType::Float, static_cast<int32_t>(i));
}

float EmissionModulePropertyBindings::GetFloatValue(ParticleSystem& system, int32_t signedIndex) const
{
    // A negative index turns into a very large one, so it falls past the last entry and reads as
    // 0.
    const uint32_t index = static_cast<uint32_t>(signedIndex);
    EmissionModule& module = system.GetModules().emissionModule;
    if (index == 0)
        return ParticlePropertyFloat(module.enabled);
    if (index < kTimes)
        return ReadPropertyScalar(CurveOf(module, index), index % 2 == 1);
    if (index < kCycles)
        return module.m_Bursts[index - kTimes].time;
    if (index < kIntervals)
        return static_cast<float>(module.m_Bursts[index - kCycles].cycleCount);
    if (index < kBurstCountIndex)
        return module.m_Bursts[index - kIntervals].repeatInterval;
    return index == kBurstCountIndex ? static_cast<float>(module.m_BurstCount) : 0.0f;
}

void EmissionModulePropertyBindings::SetFloatValue(ParticleSystem& system, int32_t signedIndex, float value) const
{
    const uint32_t index = static_cast<uint32_t>(signedIndex);
    if (index >= kEmissionPropertyCount)
        return;
    // Pending jobs are completed before any field changes, and an index out of range returns
    // without that wait.
    system.CompletePendingJobs(true);
    EmissionModule& module = system.GetModules().emissionModule;
    if (index == 0)
        module.enabled = ParticlePropertyBool(value);
    else if (index < kTimes)
    {
        MinMaxCurve& curve = CurveOf(module, index);
        WritePropertyScalar(curve, index % 2 == 1, value);
        // The clamp follows the write because the new scalar may be negative; rates and counts
        // stay at 0 or above.
        ClampNonNegativeCurve(curve);
    }
    else if (index < kCycles)
        module.m_Bursts[index - kTimes].time = ClampParticleFloat(value, 0.0f);
    else if (index < kIntervals)
        module.m_Bursts[index - kCycles].cycleCount = ClampParticleInt(ParticlePropertyInt(value), 0);
    else if (index < kBurstCountIndex)
        module.m_Bursts[index - kIntervals].repeatInterval = ClampParticleFloat(value, 0.0001f);
    else
        module.m_BurstCount = ClampParticleInt(ParticlePropertyInt(value), 0, EmissionModule::kMaxBursts);
}
