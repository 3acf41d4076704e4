#include "Modules/Audio/AudioModule.h"

#include "Modules/Audio/Public/IAudio.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

namespace
{
TEST(AudioModule, PublishesItsInterfaceAndPlayerLoopSlotWhileItRuns)
{
    PlayerLoopUpdateFunction* slots = GetPlayerLoopCallbacks().updateFunctions;
    InitializeAudioModule();
    IAudio* audio = GetIAudio();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(slots[kPostLateUpdateUpdateAudio], nullptr);

    // Without an audio manager the module answers as disabled and the frame hook does nothing.
    EXPECT_TRUE(audio->IsAudioDisabled());
    EXPECT_EQ(audio->GetDSPClock(), 0u);
    EXPECT_EQ(audio->GetOutputSampleRate(), 0);
    EXPECT_FALSE(audio->SelectOutputDevice(nullptr));
    audio->SetOutputDeviceId(nullptr);
    slots[kPostLateUpdateUpdateAudio]();

    struct Case
    {
        const char* path;
        bool streamable;
    };
    const Case cases[] = {
        {"music/theme.ogg", true}, {"voice.WAV", true},    {"loop.xm", true},       {"speech.mp3", false},
        {"Speech.MP3", false},     {"noextension", false}, {"dir.ogg/file", false}, {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(audio->IsStreamableAudioType(c.path), c.streamable) << (c.path ? c.path : "null");

    CleanupAudioModule();
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(slots[kPostLateUpdateUpdateAudio], nullptr);
}
} // namespace
