// Plugin effects in a mixer's graph: made by the effect plugin host from plugins registered in
// process, mixed by the audio manager's kit.
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"

#include "Modules/Audio/Public/AudioEffectTestDefinition.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Modules/Audio/Public/NativePluginRegistry.h"
#include "Modules/Audio/Public/mixer/AudioMixerTestConstant.h"
#include "Modules/Audio/Public/sound/SoundTestSupport.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSound.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kNone = AudioMixerConstant::kNone;

// "Scale" multiplies its input by its parameter 0; "Listen", a side-chain target, adds its
// side-chain buffer to its input.
struct ScaleData
{
    std::atomic<float> gain{1.0f};
};

int32_t ScaleCreate(AudioEffectState* state)
{
    state->effectData = new ScaleData;
    return 0;
}
int32_t ScaleRelease(AudioEffectState* state)
{
    delete static_cast<ScaleData*>(state->effectData);
    return 0;
}
int32_t ScaleProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t, int32_t outChannels)
{
    const float gain = static_cast<ScaleData*>(state->effectData)->gain.load(std::memory_order_relaxed);
    for (size_t i = 0; i < size_t(length) * size_t(outChannels); ++i)
        out[i] = in[i] * gain;
    return 0;
}
int32_t ScaleSet(AudioEffectState* state, int32_t index, float value)
{
    if (index != 0)
        return 1;
    static_cast<ScaleData*>(state->effectData)->gain.store(value, std::memory_order_relaxed);
    return 0;
}

int32_t ListenProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t, int32_t outChannels)
{
    const size_t samples = size_t(length) * size_t(outChannels);
    for (size_t i = 0; i < samples; ++i)
        out[i] = in[i] + (i < state->sideChainCapacity ? state->sideChainBuffer[i] : 0.0f);
    return 0;
}

AudioEffectParameterDefinition g_ScaleParameters[1] = {{"Gain", "", nullptr, 0.0f, 4.0f, 1.0f, 1.0f, 1.0f, 0}};

AudioEffectDefinition Scale()
{
    AudioEffectDefinition definition = TestEffectDefinition("Scale", 0);
    definition.create = &ScaleCreate;
    definition.release = &ScaleRelease;
    definition.process = &ScaleProcess;
    definition.setFloatParameter = &ScaleSet;
    definition.parameterCount = 1;
    definition.parameters = g_ScaleParameters;
    return definition;
}

AudioEffectDefinition Listen()
{
    AudioEffectDefinition definition = TestEffectDefinition("Listen", kAudioEffectSideChainTarget);
    definition.process = &ListenProcess;
    return definition;
}

const AudioEffectDefinition g_Scale = Scale();
const AudioEffectDefinition g_Listen = Listen();

class AudioMixerRuntimePluginTest : public soundtest::SoundLayerTest
{
  protected:
    AudioMixerRuntimePluginTest()
    {
        const AudioEffectDefinition* definitions[] = {&g_Scale, &g_Listen};
        m_Plugin = RegisterNativePlugin(definitions, 2);
    }
    ~AudioMixerRuntimePluginTest() override
    {
        m_Probe.Release();
        if (m_Instance)
            AudioMixerRuntime::Destroy(m_Instance, m_Constant, &Kit(), Allocator());
        Frame();
        UnregisterNativePlugin(m_Plugin);
        ClearAudioPluginList();
    }

    static BaseAllocator& Allocator() { return *GetMemoryManager().GetAllocatorForLabel(kMemAudio); }

    // A runtime of the mixer on the manager's kit, routed to its master group; a probe keeps what
    // the mixer's master group puts out.
    void Build(const AudioMixerTestConstant& mixer)
    {
        m_Blob = mixer.Write();
        ASSERT_TRUE(m_Constant.Read(m_Blob.data(), m_Blob.size()));
        m_Instance = AudioMixerRuntime::Create(m_Constant, &Kit(), Allocator(), 0, 0);
        ASSERT_NE(m_Instance, nullptr);
        AudioMixerRuntime::ConnectToOutput(m_Instance, Audio().GetChannelGroup_FMODMaster());
        ASSERT_TRUE(m_Probe.Attach(Kit(), *AudioMixerRuntime::GetMasterGroup(m_Instance)));
    }

    // Loops a constant stereo signal in the group with that GUID word.
    void PlayInto(uint32_t guidWord, float value)
    {
        const std::vector<float> frames(2048 * 2, value);
        FMOD_CREATESOUNDEXINFO ex = {};
        ex.cbsize = sizeof(ex);
        ex.length = static_cast<unsigned int>(frames.size() * sizeof(float));
        ex.numchannels = 2;
        ex.defaultfrequency = kRate;
        ex.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(Kit().createSound(reinterpret_cast<const char*>(frames.data()),
                                    FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_SOFTWARE | FMOD_LOOP_NORMAL, &ex, &sound),
                  FMOD_OK);
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(Kit().playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
        AudioMixerGUID guid;
        guid.words[0] = guidWord;
        ASSERT_EQ(channel->setChannelGroup(AudioMixerRuntime::GetGroupChannelGroup(m_Constant, m_Instance, guid)),
                  FMOD_OK);
    }

    // The runtime's update, a few frames mixed, and the samples of the last one: the blocks
    // before it let the graph's changes and the sends settle.
    std::vector<float> Mix()
    {
        AudioMixerRuntime::Update(m_Constant, m_Instance, &Kit(), 0.0f, 0.0f);
        Frame();
        Frame();
        // An update with the clock unchanged waits for the mixer: the probe is the main thread's
        // until the next frame.
        Kit().update();
        const size_t from = m_Probe.samples.size();
        Frame();
        Kit().update();
        return {m_Probe.samples.begin() + std::ptrdiff_t(from), m_Probe.samples.end()};
    }

    AudioEffectState* State(uint32_t effect)
    {
        return GetAudioEffectState(AudioMixerRuntime::GetEffectDSP(m_Instance, effect));
    }

    uint32_t m_Plugin = 0;
    std::vector<uint8_t> m_Blob;
    AudioMixerConstant m_Constant;
    AudioMixerRuntime::Instance* m_Instance = nullptr;
    soundtest::MixProbe m_Probe;
};

// Master (GUID word 1) with Music (2) and Voice (3), one side-chain buffer.
AudioMixerTestConstant MusicAndVoice()
{
    AudioMixerTestConstant mixer;
    mixer.AddGroup(-1, "Master", 1);
    mixer.AddGroup(0, "Music", 2);
    mixer.AddGroup(0, "Voice", 3);
    mixer.sideChainCount = 1;
    return mixer;
}

void ExpectAll(const std::vector<float>& samples, float value, const char* what)
{
    ASSERT_FALSE(samples.empty()) << what;
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_NEAR(samples[i], value, 1e-6f) << what << " at " << i;
}
} // namespace

// A plugin effect processes its group's sound with the mixer's parameter values; a plugin that
// is not registered is reported and the rest of the graph still plays.
TEST_F(AudioMixerRuntimePluginTest, PluginEffectsProcessTheirGroupsSound)
{
    AudioMixerTestConstant mixer;
    mixer.AddGroup(-1, "Master", 1);
    mixer.AddGroup(0, "Music", 2);
    const uint32_t gain = mixer.AddParameter(0.5f);
    mixer.exposed = {gain};
    mixer.pluginNames = {"Scale", "Absent"};
    mixer.effects.push_back({1000, 1, kNone, kNone, kNone, false, {gain}});
    mixer.effects.push_back({1001, 1, kNone, kNone, kNone, false, {}});
    LogCapture log;
    Build(mixer);
    ASSERT_NE(State(0), nullptr);
    EXPECT_EQ(AudioMixerRuntime::GetEffectDSP(m_Instance, 1), nullptr);
    std::vector<std::string> messages;
    for (const CapturedLogEntry& entry : log.GetEntries())
        messages.push_back(entry.message);
    const std::vector<std::string> expected = {
        "Audio effect Absent could not be found. Check that the project contains the correct native audio plugin "
        "libraries and that the importer settings are set up correctly.",
        "AudioMixer: Instantiation of DSP effect of type 1001 failed. The target platform does not seem to support "
        "it.\n",
    };
    EXPECT_EQ(messages, expected);

    PlayInto(2, 0.25f);
    ExpectAll(Mix(), 0.125f, "scaled by the snapshot's value");
    AudioMixerRuntime::SetExposedParameter(m_Constant, m_Instance, 0, 3.0f);
    ExpectAll(Mix(), 0.75f, "scaled by the exposed value");
}

// A send into a plugin side-chain target adds into the buffer the plugin reads: one of the
// runtime's side-chain buffers, a block of the output wide, which the instance only borrows.
TEST_F(AudioMixerRuntimePluginTest, SendsReachThePluginsSideChainBuffer)
{
    AudioMixerTestConstant mixer = MusicAndVoice();
    mixer.snapshots[0].values[mixer.groups[2].volumeParameter] = -80.0f; // heard only through the send
    const uint32_t sendLevel = mixer.AddParameter(-6.0206f);
    mixer.pluginNames = {"Listen"};
    mixer.effects.push_back({1000, 1, kNone, kNone, kNone, false, {}});
    mixer.effects.push_back({AudioMixerConstant::kSend, 2, 0, sendLevel, kNone, false, {}});
    Build(mixer);
    ASSERT_NE(AudioMixerRuntime::GetEffectDSP(m_Instance, 1), nullptr) << "the target has a side-chain buffer";
    AudioEffectState* state = State(0);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->flags & kAudioEffectStateSideChainTarget, kAudioEffectStateSideChainTarget);
    int channels = 0;
    ASSERT_EQ(Kit().getSoftwareFormat(nullptr, nullptr, &channels, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(state->sideChainCapacity, Audio().GetDSPBufferLength() * uint32_t(channels));
    EXPECT_FALSE(state->ownsSideChainBuffer);

    PlayInto(2, 0.125f);
    ExpectAll(Mix(), 0.125f, "nothing sent yet");
    PlayInto(3, 0.5f);
    ExpectAll(Mix(), 0.375f, "the music and half the voice");
}

// Muting a group sets the mute flag of its plugin effects' states and unmuting clears it; other
// groups' effects and the other flags stay as they are.
TEST_F(AudioMixerRuntimePluginTest, MutingAGroupSetsItsPluginEffectsMuteFlag)
{
    AudioMixerTestConstant mixer = MusicAndVoice();
    mixer.pluginNames = {"Scale", "Listen"};
    mixer.effects.push_back({1000, 1, kNone, kNone, kNone, false, {}});
    mixer.effects.push_back({1001, 1, kNone, kNone, kNone, false, {}});
    mixer.effects.push_back({1000, 2, kNone, kNone, kNone, false, {}});
    Build(mixer);
    for (uint32_t e = 0; e < 3; ++e)
        ASSERT_NE(State(e), nullptr) << e;
    struct Case
    {
        uint32_t group;
        bool muted;
        bool expect[3];
    };
    const Case cases[] = {
        {1, true, {true, true, false}},
        {2, true, {true, true, true}},
        {1, false, {false, false, true}},
        {2, false, {false, false, false}},
    };
    for (const Case& c : cases)
    {
        AudioMixerRuntime::SetGroupMuted(m_Constant, m_Instance, c.group, c.muted);
        for (uint32_t e = 0; e < 3; ++e)
            EXPECT_EQ((State(e)->flags & kAudioEffectStateMuted) != 0, c.expect[e])
                << "effect " << e << " after group " << c.group << (c.muted ? " muted" : " unmuted");
        EXPECT_EQ(State(1)->flags & kAudioEffectStateSideChainTarget, kAudioEffectStateSideChainTarget);
    }
}
