#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"

#include "Modules/Audio/Public/mixer/AudioMixerTestConstant.h"
#include "Platform/FMOD/TestSupport/FMODTestSupport.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace AudioMixerRuntimeTests
{

namespace
{
constexpr uint32_t kNone = AudioMixerConstant::kNone;

class AudioMixerRuntimeTests : public FMOD::test::KitFixture
{
  protected:
    void TearDown() override
    {
        if (m_Instance)
            AudioMixerRuntime::Destroy(m_Instance, m_Constant, m_System, Allocator());
        KitFixture::TearDown();
    }

    static BaseAllocator& Allocator() { return *GetMemoryManager().GetAllocatorForLabel(kMemAudio); }

    // Starts the kit and a runtime of the mixer, routed to the kit's master group.
    void Build(const AudioMixerTestConstant& mixer, uint32_t flags = 0, int startSnapshot = 0)
    {
        if (!m_System)
            Start();
        m_Blob = mixer.Write();
        ASSERT_TRUE(m_Constant.Read(m_Blob.data(), m_Blob.size()));
        m_Instance = AudioMixerRuntime::Create(m_Constant, m_System, Allocator(), startSnapshot, flags);
        ASSERT_NE(m_Instance, nullptr);
        FMOD::ChannelGroup* master = nullptr;
        ASSERT_EQ(m_System->getMasterChannelGroup(&master), FMOD_OK);
        AudioMixerRuntime::ConnectToOutput(m_Instance, master);
    }

    FMOD::ChannelGroup* Group(uint32_t guidWord)
    {
        AudioMixerGUID guid;
        guid.words[0] = guidWord;
        return AudioMixerRuntime::GetGroupChannelGroup(m_Constant, m_Instance, guid);
    }

    // Plays a constant stereo signal into the group with that GUID word.
    FMOD::Channel* PlayInto(uint32_t guidWord, float value)
    {
        FMOD::Sound* sound = MakePcmSound(std::vector<float>(size_t(kBlock) * 2 * 2000, value), 2);
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
        EXPECT_EQ(channel->setChannelGroup(Group(guidWord)), FMOD_OK);
        return channel;
    }

    // The runtime's update, then the given blocks mixed; answers the last block's samples.
    std::vector<float> Run(unsigned int blocks, float delta = 0.0f, float threshold = 0.0f)
    {
        AudioMixerRuntime::Update(m_Constant, m_Instance, m_System, delta, threshold);
        Advance(blocks);
        const std::vector<float>& mixed = Mixed();
        return std::vector<float>(mixed.end() - std::ptrdiff_t(kBlock) * 2, mixed.end());
    }

    std::vector<uint8_t> m_Blob;
    AudioMixerConstant m_Constant;
    AudioMixerRuntime::Instance* m_Instance = nullptr;
};

// The mix of the dry path, which joins the effect's input to its output; -1 without one.
float DryPathMix(FMOD::DSP& dsp)
{
    FMOD::DSP* input = nullptr;
    FMOD::DSP* output = nullptr;
    if (dsp.getInput(0, &input, nullptr) != FMOD_OK || dsp.getOutput(0, &output, nullptr) != FMOD_OK)
        return -1.0f;
    int inputs = 0;
    output->getNumInputs(&inputs);
    float dryMix = -1.0f;
    for (int i = 0; i < inputs; ++i)
    {
        FMOD::DSP* from = nullptr;
        FMOD::DSPConnection* connection = nullptr;
        output->getInput(i, &from, &connection);
        if (from == input)
            connection->getMix(&dryMix);
    }
    return dryMix;
}

void ExpectAll(const std::vector<float>& samples, float value, float tolerance, const char* what)
{
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_NEAR(samples[i], value, tolerance) << what << " at " << i;
}
} // namespace

// A group's volume parameter in decibels gives its gain; -80 dB and below silence it exactly.
TEST_F(AudioMixerRuntimeTests, GroupVolumeInDecibelsGivesTheGroupsGain)
{
    Start();
    struct Case
    {
        float decibels;
        float gain;
    };
    for (const Case& c : {Case{0.0f, 1.0f}, Case{-6.0206f, 0.5f}, Case{6.0206f, 2.0f}, Case{-79.9f, 1.0116e-4f},
                          Case{-80.0f, 0.0f}, Case{-200.0f, 0.0f}})
    {
        AudioMixerTestConstant mixer;
        mixer.AddGroup(-1, "Master", 1);
        mixer.AddGroup(0, "Music", 2);
        mixer.snapshots[0].values[mixer.groups[1].volumeParameter] = c.decibels;
        Build(mixer);
        FMOD::Channel* channel = PlayInto(2, 0.25f);
        Run(2);
        const std::vector<float> block = Run(1);
        for (float sample : block)
        {
            ASSERT_NEAR(sample, 0.25f * c.gain, 1e-6f) << c.decibels << " dB";
            if (c.gain == 0.0f)
            {
                ASSERT_EQ(sample, 0.0f);
            }
        }
        channel->stop();
        AudioMixerRuntime::Destroy(m_Instance, m_Constant, m_System, Allocator());
        m_Instance = nullptr;
    }
}

// Transitions blend from the values at their start to the target snapshot by its transition
// type; a snapshot's overrides blend their parameters by their own types; no time jumps.
TEST_F(AudioMixerRuntimeTests, SnapshotTransitionsBlendByType)
{
    Start();
    struct Case
    {
        int32_t type;
        float quarter; // at a quarter of the transition
    };
    const float from = 10.0f, to = 20.0f;
    for (const Case& c : {Case{0, 12.5f}, Case{1, 10.0f + 10.0f * (3 * 0.0625f - 2 * 0.015625f)}, Case{2, 10.625f},
                          Case{3, 15.0f}, Case{4, 20.0f}, Case{5, 10.0f}, Case{9, 10.0f}})
    {
        AudioMixerTestConstant mixer;
        mixer.snapshots.resize(2);
        mixer.AddGroup(-1, "Master", 1);
        const uint32_t p = mixer.AddParameter(from);
        const uint32_t q = mixer.AddParameter(from);
        mixer.snapshots[1].values[p] = to;
        mixer.snapshots[1].values[q] = to;
        mixer.snapshots[1].transitionType = c.type;
        mixer.snapshots[1].overrideTypes = {0};
        mixer.snapshots[1].overrideParameters = {q};
        Build(mixer);
        EXPECT_EQ(AudioMixerRuntime::GetCurrentValue(m_Instance, p), from);
        AudioMixerRuntime::TransitionToSnapshot(m_Constant, m_Instance, 1, 2.0f);
        AudioMixerRuntime::Update(m_Constant, m_Instance, m_System, 0.5f, 0.0f);
        EXPECT_FLOAT_EQ(AudioMixerRuntime::GetCurrentValue(m_Instance, p), c.quarter) << "type " << c.type;
        EXPECT_FLOAT_EQ(AudioMixerRuntime::GetCurrentValue(m_Instance, q), 12.5f) << "type " << c.type;
        AudioMixerRuntime::Update(m_Constant, m_Instance, m_System, 1.5f, 0.0f);
        const float end = c.type > 5 ? from : to;
        EXPECT_EQ(AudioMixerRuntime::GetCurrentValue(m_Instance, p), end) << "type " << c.type;
        AudioMixerRuntime::TransitionToSnapshot(m_Constant, m_Instance, 0, 0.0f);
        AudioMixerRuntime::Update(m_Constant, m_Instance, m_System, 0.0f, 0.0f);
        EXPECT_EQ(AudioMixerRuntime::GetCurrentValue(m_Instance, q), from) << "type " << c.type;
        // A weighted blend is linear whatever the snapshot's type.
        std::vector<float> targets = mixer.snapshots[0].values;
        targets[p] = 30.0f;
        AudioMixerRuntime::BlendToValues(m_Constant, m_Instance, targets.data(), 2.0f);
        AudioMixerRuntime::Update(m_Constant, m_Instance, m_System, 0.5f, 0.0f);
        EXPECT_FLOAT_EQ(AudioMixerRuntime::GetCurrentValue(m_Instance, p), 15.0f) << "type " << c.type;
        EXPECT_EQ(AudioMixerRuntime::GetCurrentValue(m_Instance, q), from) << "type " << c.type;
        AudioMixerRuntime::Update(m_Constant, m_Instance, m_System, 5.0f, 0.0f);
        EXPECT_EQ(AudioMixerRuntime::GetCurrentValue(m_Instance, p), 30.0f) << "type " << c.type;
        AudioMixerRuntime::Destroy(m_Instance, m_Constant, m_System, Allocator());
        m_Instance = nullptr;
    }
}

// An exposed value overrides its parameter until it is cleared; the group's gain follows it.
TEST_F(AudioMixerRuntimeTests, ExposedValuesOverrideTheSnapshot)
{
    AudioMixerTestConstant mixer;
    mixer.AddGroup(-1, "Master", 1);
    mixer.AddGroup(0, "Music", 2);
    mixer.exposed = {mixer.groups[1].volumeParameter};
    Build(mixer);
    PlayInto(2, 0.25f);
    Run(2);
    AudioMixerRuntime::SetExposedParameter(m_Constant, m_Instance, 0, -6.0206f);
    Run(1);
    ExpectAll(Run(1), 0.125f, 1e-6f, "exposed -6 dB");
    AudioMixerRuntime::SetExposedParameter(m_Constant, m_Instance, 0, -INFINITY);
    Run(1);
    ExpectAll(Run(1), 0.25f, 1e-6f, "cleared");
}

// A send adds its group's signal at its level to the target's side-chain buffer, which the
// receive adds to its own group; a send whose target has no buffer is not made.
TEST_F(AudioMixerRuntimeTests, SendsReachTheirReceive)
{
    AudioMixerTestConstant mixer;
    mixer.AddGroup(-1, "Master", 1);
    mixer.AddGroup(0, "Source", 2);
    mixer.AddGroup(0, "Return", 3);
    const uint32_t level = mixer.AddParameter(-6.0206f);
    mixer.sideChainCount = 1;
    mixer.effects.push_back({AudioMixerConstant::kReceive, 2, kNone, kNone, kNone, false, {}});
    mixer.effects.push_back({AudioMixerConstant::kSend, 1, 0, level, kNone, false, {}});
    mixer.effects.push_back({AudioMixerConstant::kSend, 1, 1, level, kNone, false, {}});
    Build(mixer);
    char name[32] = {};
    ASSERT_NE(AudioMixerRuntime::GetEffectDSP(m_Instance, 0), nullptr);
    AudioMixerRuntime::GetEffectDSP(m_Instance, 0)->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "Receive");
    ASSERT_NE(AudioMixerRuntime::GetEffectDSP(m_Instance, 1), nullptr);
    AudioMixerRuntime::GetEffectDSP(m_Instance, 1)->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "Send");
    EXPECT_EQ(AudioMixerRuntime::GetEffectDSP(m_Instance, 2), nullptr);
    PlayInto(2, 0.25f);
    Run(3);
    ExpectAll(Run(1), 0.25f * 1.5f, 1e-6f, "source and return");
}

// The duck follows its side-chain: a loud send pulls the ducked group down by the compressor
// curve, and without it the gain returns to the make-up gain. Mixer parameters reach the DSP.
TEST_F(AudioMixerRuntimeTests, DuckVolumeCompressesByItsSideChain)
{
    AudioMixerTestConstant mixer;
    mixer.AddGroup(-1, "Master", 1);
    mixer.AddGroup(0, "Music", 2);
    mixer.AddGroup(0, "Voice", 3);
    mixer.snapshots[0].values[mixer.groups[2].volumeParameter] = -80.0f; // heard only through the send
    const uint32_t threshold = mixer.AddParameter(-10.0f);
    const uint32_t sendLevel = mixer.AddParameter(0.0f);
    mixer.sideChainCount = 1;
    mixer.effects.push_back({AudioMixerConstant::kDuckVolume, 1, kNone, kNone, kNone, false, {threshold}});
    mixer.effects.push_back({AudioMixerConstant::kSend, 2, 0, sendLevel, kNone, false, {}});
    Build(mixer);
    float value = 0.0f;
    ASSERT_EQ(AudioMixerRuntime::GetEffectDSP(m_Instance, 0)->getParameter(0, &value, nullptr, 0), FMOD_OK);
    EXPECT_EQ(value, -10.0f);

    PlayInto(2, 0.5f);
    FMOD::Channel* voice = PlayInto(3, 0.5f);
    // Detector 0.25 against -10 dB: x = 2.5 lies inside the 10 dB knee, ratio 2.
    const double y = 10.0 * std::log10(2.5) + 10.0;
    const float ducked = float(std::pow(10.0, -0.25 * 0.025 / 10.0 * y * y));
    Run(2);
    ExpectAll(Run(200), 0.5f * ducked, 1e-4f, "ducked");
    voice->stop();
    Run(2);
    ExpectAll(Run(200), 0.5f, 1e-4f, "released");
}

// The bypass rule: kit and plugin effects are bypassed at wet level 0, by their group's or
// their own bypass byte; a send only at level 0; the mixer's other DSPs never. The dry path
// takes what the wet level leaves.
TEST_F(AudioMixerRuntimeTests, BypassesEffectsByTheRule)
{
    AudioMixerTestConstant mixer;
    mixer.AddGroup(-1, "Master", 1);
    mixer.AddGroup(0, "Bypassed", 2);
    mixer.groups[1].bypassEffects = true;
    const uint32_t wet = mixer.AddParameter(0.0f);
    mixer.sideChainCount = 1;
    struct Case
    {
        AudioMixerTestConstant::Effect effect;
        float wetDecibels;
        bool bypassed;
    };
    const Case cases[] = {
        {{-1, 0, kNone, wet, kNone, false, {}}, 0.0f, false},
        {{-1, 0, kNone, wet, kNone, false, {}}, -6.0206f, false},
        {{-1, 0, kNone, wet, kNone, false, {}}, -80.0f, false},
        {{1, 0, kNone, wet, kNone, false, {}}, 0.0f, false},
        {{1, 0, kNone, wet, kNone, false, {}}, -80.0f, true},
        {{1, 0, kNone, kNone, kNone, true, {}}, 0.0f, true},
        {{1, 1, kNone, kNone, kNone, false, {}}, 0.0f, true},
        {{AudioMixerConstant::kReceive, 1, kNone, kNone, kNone, true, {}}, -80.0f, false},
        {{AudioMixerConstant::kSend, 0, 7, wet, kNone, true, {}}, 0.0f, false},
        {{AudioMixerConstant::kSend, 0, 7, wet, kNone, false, {}}, -80.0f, true},
    };
    for (const Case& c : cases)
    {
        AudioMixerTestConstant one = mixer;
        one.snapshots[0].values[wet] = c.wetDecibels;
        one.effects.push_back(c.effect);
        for (size_t e = 0; e < one.effects.size(); ++e)
            if (one.effects[e].sendTarget == 7)
                one.effects[e].sendTarget = 1;
        one.effects.push_back({AudioMixerConstant::kReceive, 0, kNone, kNone, kNone, false, {}});
        Build(one);
        AudioMixerRuntime::ApplyBypass(m_Constant, m_Instance);
        FMOD::DSP* dsp = AudioMixerRuntime::GetEffectDSP(m_Instance, 0);
        ASSERT_NE(dsp, nullptr) << c.effect.type;
        bool bypass = false;
        ASSERT_EQ(dsp->getBypass(&bypass), FMOD_OK);
        EXPECT_EQ(bypass, c.bypassed) << "type " << c.effect.type << " at " << c.wetDecibels << " dB";
        if (c.effect.type == -1 && c.effect.wetParameter != kNone)
        {
            FMOD::DSPConnection* wetConnection = nullptr;
            ASSERT_EQ(dsp->getOutput(0, nullptr, &wetConnection), FMOD_OK);
            float wetMix = 0.0f;
            wetConnection->getMix(&wetMix);
            const float level = c.wetDecibels <= -80.0f ? 0.0f : std::pow(10.0f, c.wetDecibels / 20.0f);
            EXPECT_FLOAT_EQ(wetMix, level);
            EXPECT_FLOAT_EQ(DryPathMix(*dsp), 1.0f - level);
        }
        AudioMixerRuntime::Destroy(m_Instance, m_Constant, m_System, Allocator());
        m_Instance = nullptr;
    }
}

// An effect's dry path takes what its wet level leaves, scaled by the decibel gain of the stored
// level of the effect its entry names when that one has a dry path too, else by 1.
TEST_F(AudioMixerRuntimeTests, TheDryPathFollowsTheNamedEffectsLevel)
{
    AudioMixerTestConstant mixer;
    mixer.AddGroup(-1, "Master", 1);
    const uint32_t half = mixer.AddParameter(-6.0206f);
    const uint32_t quarter = mixer.AddParameter(-12.0412f);
    mixer.effects.push_back({-1, 0, kNone, half, kNone, false, {}});
    mixer.effects.push_back({-1, 0, kNone, quarter, 0, false, {}});
    mixer.effects.push_back({AudioMixerConstant::kReceive, 0, kNone, kNone, kNone, false, {}});
    mixer.effects.push_back({-1, 0, kNone, quarter, 2, false, {}});
    mixer.sideChainCount = 1;
    Build(mixer);
    FMOD::DSP* first = AudioMixerRuntime::GetEffectDSP(m_Instance, 0);
    FMOD::DSP* named = AudioMixerRuntime::GetEffectDSP(m_Instance, 1);
    FMOD::DSP* noDryPath = AudioMixerRuntime::GetEffectDSP(m_Instance, 3);
    ASSERT_TRUE(first && named && noDryPath);
    EXPECT_NEAR(DryPathMix(*first), 0.5f, 1e-5f);
    EXPECT_NEAR(DryPathMix(*named), 0.75f * std::pow(10.0f, 0.5f / 20.0f), 1e-5f) << "effect 0's level in decibels";
    EXPECT_NEAR(DryPathMix(*noDryPath), 0.75f, 1e-5f) << "a receive has no dry path";
}

// Effects that cannot be made are reported and left out; the rest of the graph is built.
TEST_F(AudioMixerRuntimeTests, ReportsEffectsItCannotMake)
{
    AudioMixerTestConstant mixer;
    mixer.AddGroup(-1, "Master", 1);
    mixer.pluginNames = {"Missing Plugin"};
    mixer.effects.push_back({998, 0, kNone, kNone, kNone, false, {}});
    mixer.effects.push_back({1000, 0, kNone, kNone, kNone, false, {}});
    LogCapture log;
    Build(mixer);
    EXPECT_EQ(AudioMixerRuntime::GetEffectDSP(m_Instance, 0), nullptr);
    EXPECT_EQ(AudioMixerRuntime::GetEffectDSP(m_Instance, 1), nullptr);
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    std::vector<std::string> messages;
    for (const CapturedLogEntry& entry : entries)
        messages.push_back(entry.message);
    const std::vector<std::string> expected = {
        "Could not initialise internal audio effect",
        "AudioMixer: Instantiation of DSP effect of type 998 failed. The target platform does not seem to support "
        "it.\n",
        "Audio effect Missing Plugin could not be found. Check that the project contains the correct native audio "
        "plugin libraries and that the importer settings are set up correctly.",
        "AudioMixer: Instantiation of DSP effect of type 1000 failed. The target platform does not seem to support "
        "it.\n",
    };
    EXPECT_EQ(messages, expected);
    EXPECT_NE(AudioMixerRuntime::GetVUDSP(m_Instance, 0), nullptr);
}

// An attenuation effect takes the group's gain from its VU fader; muted groups hand out the
// silent MuteGroup, and unknown GUIDs nothing.
TEST_F(AudioMixerRuntimeTests, AttenuationFaderAndMutedGroups)
{
    AudioMixerTestConstant mixer;
    mixer.AddGroup(-1, "Master", 1);
    mixer.AddGroup(0, "Music", 2);
    mixer.snapshots[0].values[mixer.groups[1].volumeParameter] = -6.0206f;
    mixer.effects.push_back({AudioMixerConstant::kAttenuation, 1, kNone, kNone, kNone, false, {}});
    Build(mixer);
    char name[32] = {};
    AudioMixerRuntime::GetEffectDSP(m_Instance, 0)->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "EmbeddedFader");
    EXPECT_EQ(AudioMixerRuntime::GetVUDSP(m_Instance, 1), nullptr);
    FMOD::Channel* channel = PlayInto(2, 0.25f);
    Run(2);
    ExpectAll(Run(1), 0.125f, 1e-6f, "attenuated");

    FMOD::ChannelGroup* music = Group(2);
    EXPECT_EQ(Group(7), nullptr);
    AudioMixerRuntime::SetGroupMuted(m_Constant, m_Instance, 1, true);
    FMOD::ChannelGroup* muted = Group(2);
    EXPECT_NE(muted, music);
    char groupName[32] = {};
    muted->getName(groupName, sizeof(groupName));
    EXPECT_STREQ(groupName, "MuteGroup");
    ASSERT_EQ(channel->setChannelGroup(muted), FMOD_OK);
    Run(1);
    ExpectAll(Run(1), 0.0f, 0.0f, "muted");
    AudioMixerRuntime::SetGroupMuted(m_Constant, m_Instance, 1, false);
    EXPECT_EQ(Group(2), music);
}

// With suspension enabled, a silent mixer suspends its master group; playing resumes it, and
// once silent again it suspends only after a second of output below the threshold.
TEST_F(AudioMixerRuntimeTests, SuspendsWhenSilentAfterOneSecond)
{
    AudioMixerTestConstant mixer;
    mixer.AddGroup(-1, "Master", 1);
    mixer.AddGroup(0, "Music", 2);
    Build(mixer, AudioMixerRuntime::kEnableSuspend);
    EXPECT_TRUE(AudioMixerRuntime::IsSuspended(m_Instance));
    FMOD::Channel* channel = PlayInto(2, 0.25f);
    ExpectAll(Run(2), 0.25f, 1e-6f, "resumed");
    EXPECT_FALSE(AudioMixerRuntime::IsSuspended(m_Instance));
    channel->stop();
    // The level is below the threshold at once; the countdown of 48000 frames runs over 188
    // blocks of 256, two of them mixed already.
    Run(185, 0.0f, 0.1f);
    Run(0, 0.0f, 0.1f);
    EXPECT_FALSE(AudioMixerRuntime::IsSuspended(m_Instance));
    Run(1, 0.0f, 0.1f);
    Run(0, 0.0f, 0.1f);
    EXPECT_TRUE(AudioMixerRuntime::IsSuspended(m_Instance));
    ExpectAll(Run(1), 0.0f, 0.0f, "suspended");
}

} // namespace AudioMixerRuntimeTests
