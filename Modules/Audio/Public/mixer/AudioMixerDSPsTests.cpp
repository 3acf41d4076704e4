/*
 * Checks that the read callback of each of the mixer's units aborts when it runs on a thread that
 * is not mixing a block.
 */
#include "Modules/Audio/Public/mixer/AudioMixerDSPs.h"

#include "Runtime/TestSupport/AssertDeathTest.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
// The mixer's units read only inside a block the kit mixes, on its mixer thread.
TEST(AudioMixerDSPsDeathTest, ReadsOutsideAMixedBlockAbort)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // This style runs the death test in a freshly started process, which suits a statement that
    // starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AudioMixerDuckState duck{};
    AudioMixerSideChainState sideChain{};
    AudioMixerSendState send{};
    AudioMixerMeter meter{};
    const std::pair<const char*, FMOD_DSP_DESCRIPTION> units[] = {
        {"Duck Volume", AudioMixerDSPs::DuckVolume(&duck)},
        {"Receive", AudioMixerDSPs::Receive(&sideChain)},
        {"Send", AudioMixerDSPs::Send(&send)},
        {"VUFader", AudioMixerDSPs::Fader("VUFader", &meter)},
    };
    for (const auto& [name, description] : units)
    {
        // The send's level pointer is null here, so the assertion has to come before the callback
        // touches its state. The buffers hold 4 frames of 2 channels.
        const FMOD_DSP_READCALLBACK read = description.read;
        FMOD_DSP_STATE state{};
        state.plugindata = description.userdata;
        float in[8] = {};
        float out[8] = {};
        EXPECT_DEATH(
            RunOnAnotherThread([&] { read(&state, in, out, 4, 2, 2); }),
            "AudioMixerDSPs\\.cpp:[0-9]+: VORUN_ASSERT\\(FMOD::IsMixingBlock\\(\\)\\) failed: called outside a "
            "block the mixer mixes")
            << name;
    }
}
} // namespace
