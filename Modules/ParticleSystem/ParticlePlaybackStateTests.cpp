#include "Modules/ParticleSystem/ParticlePlaybackState.h"

#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"

#include <gtest/gtest.h>

namespace
{
// A cycle of 5 s: past the length a looping system goes back one cycle per step, the length
// itself still belongs to the cycle, and a system that does not loop stops at its length.
TEST(ParticlePlaybackState, AdvanceTimeWrapsOneCyclePerStep)
{
    struct Case
    {
        bool looping;
        float time;
        float dt;
        float expectedTime;
        uint32_t expectedLoops;
    };
    const Case cases[] = {
        {true, 4.5f, 1.0f, 0.5f, 1},  {false, 4.5f, 1.0f, 5.0f, 0}, {true, 4.0f, 1.0f, 5.0f, 0},
        {true, 1.0f, 12.0f, 8.0f, 1}, {true, 8.0f, 0.0f, 3.0f, 1},  {false, 1.0f, 2.0f, 3.0f, 0},
    };
    for (const Case& c : cases)
    {
        ParticleSystemMainSettings settings{MemLabelId(kMemParticles)};
        settings.lengthInSec = 5.0f;
        settings.looping = c.looping;
        ParticlePlaybackState state;
        state.timeInCycle = c.time;
        state.AdvanceTime(settings, c.dt);
        EXPECT_EQ(state.timeInCycle, c.expectedTime) << c.looping << " " << c.time << " + " << c.dt;
        EXPECT_EQ(state.loopCount, c.expectedLoops) << c.looping << " " << c.time << " + " << c.dt;
    }
}
} // namespace
