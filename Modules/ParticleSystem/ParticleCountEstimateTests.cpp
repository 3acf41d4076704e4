/*
 * Checks EstimateMaxParticleCount against a table of settings. Each case starts from freshly
 * constructed modules, applies its change and compares the total. The defaults give 5 s * 10 per
 * second = 50, and the burst cases keep that base, so their expected value less 50 is the largest
 * overlapping burst sum.
 */
#include "Modules/ParticleSystem/ParticleCountEstimate.h"

#include <functional>
#include <gtest/gtest.h>

namespace ParticleCountEstimateTests
{

namespace
{
const MemLabelId kLabel(kMemParticles);

// Replaces the bursts from slot 0 in the order given, without sorting. The list must fit the
// kMaxBursts slots.
void SetBursts(EmissionModule& emission, std::initializer_list<std::pair<float, float>> bursts)
{
    emission.m_BurstCount = 0;
    for (const auto& [time, count] : bursts)
    {
        emission.m_Bursts[emission.m_BurstCount].time = time;
        emission.m_Bursts[emission.m_BurstCount].countCurve.Reset(kMinMaxCurveConstant, count);
        ++emission.m_BurstCount;
    }
}

TEST(ParticleCountEstimate, LifetimeTimesRatesPlusOverlappingBursts)
{
    struct Case
    {
        const char* name;
        std::function<void(ParticleSystemModules&)> change;
        uint64_t expected;
    };
    const Case cases[] = {
        {"defaults: 5 s at 10 per second", [](auto&) {}, 50},
        {"rounded up",
         [](auto& m)
         {
             // 2 * 10.25 = 20.5, rounded up to 21.
             m.initialModule.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
             m.emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, 10.25f);
         },
         21},
        {"distance adds to time", [](auto& m) { m.emissionModule.rateOverDistance.Reset(kMinMaxCurveConstant, 2.0f); },
         60},
        {"longest of two lifetimes",
         [](auto& m)
         {
             m.initialModule.startLifetime.Reset(kMinMaxCurveTwoConstants, 3.0f);
             m.initialModule.startLifetime.minScalar = 1.0f;
         },
         30},
        {"lifetime curve scaled", [](auto& m) { m.initialModule.startLifetime.Reset(kMinMaxCurveCurve, 4.0f); }, 40},
        {"negative rate emits nothing",
         [](auto& m) { m.emissionModule.rateOverTime.Reset(kMinMaxCurveConstant, -5.0f); }, 0},
        {"bursts within a lifetime add up",
         [](auto& m) {
             // The second burst at 1 s falls within the 5 s lifetime: 50 + 30 + 20.
             SetBursts(m.emissionModule, {{0.0f, 30}, {1.0f, 20}});
         },
         100},
        {"bursts a lifetime apart do not",
         [](auto& m) {
             // 10 s is past 0 + 5 s, so the larger burst counts alone: 50 + 40.
             SetBursts(m.emissionModule, {{0.0f, 30}, {10.0f, 40}});
         },
         90},
        {"a later burst ends the run",
         [](auto& m) {
             // The first burst's run stops at the 10 s entry and never reaches the one at 2 s. The
             // second's run takes it in: 5 + 7 = 12, hence 62.
             SetBursts(m.emissionModule, {{0.0f, 10}, {10.0f, 5}, {2.0f, 7}});
         },
         62},
        {"inactive slots are not counted",
         [](auto& m)
         {
             SetBursts(m.emissionModule, {{0.0f, 10}, {1.0f, 500}});
             // Slot 1 keeps its 500, but the count now ends before it.
             m.emissionModule.m_BurstCount = 1;
         },
         60},
    };
    for (const Case& c : cases)
    {
        ParticleSystemModules modules(kLabel);
        c.change(modules);
        EXPECT_EQ(EstimateMaxParticleCount(modules), c.expected) << c.name;
    }
}
} // namespace

} // namespace ParticleCountEstimateTests
