/*
 * Tests the plugin host against the kit with a fake plugin whose callbacks record what they saw in
 * g_Log and return results set there. The fixture registers definitions, refreshes the list and
 * creates instances; a test then drives the DSP through the kit, or through the wrapper's read
 * callback, and compares the log with the effect state. Released instances are torn down only at
 * the kit's next update, so tests call Frame() after a release.
 */
#include "Modules/Audio/Public/AudioPluginHost.h"

#include "Modules/Audio/Public/AudioEffectTestDefinition.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/NativePluginRegistry.h"
#include "Modules/Audio/Public/sound/SoundTestSupport.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// What the test plugin's callbacks saw.
struct PluginLog
{
    int creates = 0;
    int releases = 0;
    int resets = 0;
    // Returned by the plugin's create and set callbacks; a nonzero value plays a failing plugin.
    int32_t createResult = 0;
    int32_t setResult = 0;
    std::vector<float> setValues;
    // -1 stands for no side-chain buffer, which keeps that case apart from a cleared buffer (0)
    // and a filled one (1).
    float sideChainSeen = -1.0f;
    uint64_t tickSeen = 0;
    // The state of the latest create, overwritten by each new instance.
    AudioEffectState* lastState = nullptr;
};
PluginLog g_Log;

int32_t PluginCreate(AudioEffectState* state)
{
    ++g_Log.creates;
    g_Log.lastState = state;
    return g_Log.createResult;
}
int32_t PluginRelease(AudioEffectState*)
{
    ++g_Log.releases;
    return 0;
}
int32_t PluginReset(AudioEffectState*)
{
    ++g_Log.resets;
    return 0;
}
int32_t PluginProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t, int32_t outChannels)
{
    // Taken while the plugin runs, so it shows the buffer before the host clears it.
    g_Log.sideChainSeen = state->sideChainBuffer ? state->sideChainBuffer[0] : -1.0f;
    g_Log.tickSeen = state->currentDSPTick;
    // Copies by the output channel count, which relies on the input having as many; Process passes
    // 2 for both.
    std::memcpy(out, in, sizeof(float) * length * uint32_t(outChannels));
    return 0;
}
int32_t PluginSetFloat(AudioEffectState*, int32_t, float value)
{
    g_Log.setValues.push_back(value);
    return g_Log.setResult;
}
int32_t PluginGetFloat(AudioEffectState*, int32_t index, float* value, char*)
{
    *value = 10.0f + float(index);
    return 0;
}

// The second entry has no description, to cover the null that the wrapper turns into an empty
// text.
AudioEffectParameterDefinition g_Parameters[2] = {
    {"Gain", "dB", "How loud", -80.0f, 10.0f, 0.0f, 1.0f, 1.0f, 0},
    {"Frequency", "Hz", nullptr, 20.0f, 20000.0f, 1000.0f, 1.0f, 1.0f, 0},
};

AudioEffectDefinition Definition(const char* name, uint64_t flags)
{
    AudioEffectDefinition definition = TestEffectDefinition(name, flags);
    definition.create = &PluginCreate;
    definition.release = &PluginRelease;
    definition.reset = &PluginReset;
    definition.process = &PluginProcess;
    definition.setFloatParameter = &PluginSetFloat;
    definition.getFloatParameter = &PluginGetFloat;
    definition.parameterCount = 2;
    definition.parameters = g_Parameters;
    return definition;
}

class AudioPluginHostTest : public soundtest::SoundLayerTest
{
  protected:
    // Each test gets a new fixture, so the log starts from its defaults and no counts leak from
    // one test to the next.
    AudioPluginHostTest() { g_Log = PluginLog(); }
    ~AudioPluginHostTest() override
    {
        // The plugins go first, so that no registered effect is left for a later refresh to list
        // again.
        for (uint32_t id : m_Plugins)
            UnregisterNativePlugin(id);
        ClearAudioPluginList();
    }

    uint32_t Register(std::vector<const AudioEffectDefinition*> definitions)
    {
        m_Plugins.push_back(RegisterNativePlugin(definitions.data(), int32_t(definitions.size())));
        return m_Plugins.back();
    }

    // Refreshes the list as a side effect, which Instance relies on, and checks that each listed
    // entry is present and free of errors.
    std::vector<std::string> ListedNames()
    {
        AudioPluginWrapperHandle* list = nullptr;
        const int32_t count = RefreshAudioPluginList(&list);
        std::vector<std::string> names;
        for (int32_t i = 0; i < count; ++i)
        {
            EXPECT_TRUE(list[i].present);
            EXPECT_FALSE(list[i].error);
            names.push_back(list[i].wrapper->GetName());
        }
        return names;
    }

    FMOD::DSP* Instance(const char* name, uint32_t flags, SpatializerData* given = nullptr,
                        SpatializerData** out = nullptr)
    {
        // The lookup searches only the stored list, so effects registered since the last refresh
        // have to be brought in first.
        ListedNames();
        AudioPluginWrapper* wrapper = FindAudioPluginWrapper(flags, name);
        EXPECT_NE(wrapper, nullptr) << name;
        return wrapper ? CreateAudioEffectInstance(*wrapper, &Kit(), &m_HostData, given, out) : nullptr;
    }

    // The kit's read callback of the unit, as the mixer calls it.
    FMOD_RESULT Process(FMOD::DSP* dsp, const char* name, float* in, float* out, unsigned int length)
    {
        // The name must already be listed, as the wrapper is used without a null check.
        AudioPluginWrapper* wrapper = FindAudioPluginWrapper(0, name);
        // The host reads nothing but the instance from this struct, so the second member can stay
        // null.
        FMOD_DSP_STATE state = {reinterpret_cast<FMOD_DSP*>(dsp), nullptr};
        return wrapper->GetDescription().read(&state, in, out, length, 2, 2);
    }

    std::vector<uint32_t> m_Plugins;
    // Only its address matters: it serves as host data that a test can recognise in the state.
    int m_HostData = 0;
};

const AudioEffectDefinition g_Echo = Definition("Echo", 0);
// Shares its name with g_Echo but not its flags, so the flags of the listed wrapper tell which
// definition built it.
const AudioEffectDefinition g_EchoAgain = Definition("Echo", kAudioEffectSideChainTarget);
const AudioEffectDefinition g_Space = Definition("Space", kAudioEffectSpatializer);
const AudioEffectDefinition g_Duck = Definition("Duck", kAudioEffectSideChainTarget);
const AudioEffectDefinition g_Ear = Definition("Ear", kAudioEffectUsesListenerMatrix);

TEST_F(AudioPluginHostTest, OneWrapperPerEffectNameAndVanishedEffectsLoseTheirs)
{
    // Four definitions with three distinct names: the second Echo finds the first one's wrapper
    // and adds none.
    Register({&g_Echo, &g_Duck});
    const uint32_t second = Register({&g_EchoAgain, &g_Space});
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Echo", "Duck", "Space"}));
    AudioPluginWrapper* echo = FindAudioPluginWrapper(0, "Echo");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->GetDefinition().flags, 0u) << "the first definition of the name builds the wrapper";
    EXPECT_EQ(ListedNames().size(), 3u) << "a second refresh adds nothing";
    EXPECT_EQ(FindAudioPluginWrapper(0, "Echo"), echo);

    std::vector<AudioPluginWrapper*> selected;
    // Either flag is enough: Duck has one and Space the other, and Echo with flags of 0 is left
    // out. The result follows the list's order.
    SelectAudioPluginWrappers(kAudioEffectSpatializer | kAudioEffectSideChainTarget, selected);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_STREQ(selected[0]->GetName(), "Duck");
    EXPECT_STREQ(selected[1]->GetName(), "Space");

    UnregisterNativePlugin(second);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Echo", "Duck"})) << "Echo is still the first plugin's";
    EXPECT_EQ(FindAudioPluginWrapper(0, "Space"), nullptr);

    // A definition that cannot be wrapped is left out.
    AudioEffectDefinition broken = Definition("Broken", 0);
    // The count is still 2, and a count without an array is refused.
    broken.parameters = nullptr;
    AudioEffectDefinition nameless = Definition("", 0);
    Register({&broken, &nameless});
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Echo", "Duck"}));

    Audio().SetDisableAudio(true);
    // Starts as a non-null pointer, which is never followed, so that the check below proves the
    // refresh wrote null.
    AudioPluginWrapperHandle* list = reinterpret_cast<AudioPluginWrapperHandle*>(&m_HostData);
    EXPECT_EQ(RefreshAudioPluginList(&list), 0);
    EXPECT_EQ(list, nullptr);
    Audio().SetDisableAudio(false);
}

// Follows four instances from creation to release, covering the three sources of spatializer data:
// the effect's own, the caller's and the audio manager's.
TEST_F(AudioPluginHostTest, InstancesGetAStateOfTheCurrentApiAndTheKitSeesTheParameters)
{
    Register({&g_Echo, &g_Space, &g_Ear});
    SpatializerData* spatial = nullptr;
    FMOD::DSP* space = Instance("Space", kAudioEffectSpatializer, nullptr, &spatial);
    ASSERT_NE(space, nullptr);
    AudioEffectState* state = GetAudioEffectState(space);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state, g_Log.lastState) << "the plugin's create received the state";
    EXPECT_EQ(state->structSize, 80u);
    EXPECT_EQ(state->apiVersion, 0x10402u);
    EXPECT_EQ(state->sampleRate, uint32_t(kRate));
    unsigned int block = 0;
    int blocks = 0;
    Kit().getDSPBufferSize(&block, &blocks);
    EXPECT_EQ(state->dspBufferSize, block);
    EXPECT_EQ(state->hostData, &m_HostData);
    EXPECT_EQ(state->flags, 0u);
    ASSERT_NE(spatial, nullptr) << "a spatializer without data gets its own";
    EXPECT_EQ(state->spatializerData, spatial);
    // The data made by HostCreate starts with identity matrices, no blend and no callback.
    EXPECT_EQ(std::memcmp(&spatial->listenerMatrix, &Matrix4x4f::identity, sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(std::memcmp(&spatial->sourceMatrix, &Matrix4x4f::identity, sizeof(Matrix4x4f)), 0);
    EXPECT_EQ(spatial->spatialBlend, 0.0f);
    EXPECT_EQ(spatial->distanceAttenuationCallback, nullptr);

    SpatializerData given = {};
    SpatializerData* out = nullptr;
    FMOD::DSP* withData = Instance("Space", kAudioEffectSpatializer, &given, &out);
    EXPECT_EQ(out, &given) << "the caller's data is used";
    FMOD::DSP* ear = Instance("Ear", kAudioEffectUsesListenerMatrix, nullptr, &out);
    EXPECT_EQ(out, &Audio().GetPluginSpatialData()) << "the listener matrix of the audio manager";
    FMOD::DSP* echo = Instance("Echo", 0, nullptr, &out);
    // Echo is neither a spatializer nor a user of the listener matrix, so the manager's pointer
    // left in out by the call before is overwritten with null.
    EXPECT_EQ(out, nullptr);

    int count = 0;
    ASSERT_EQ(echo->getNumParameters(&count), FMOD_OK);
    EXPECT_EQ(count, 2);
    FMOD_DSP_PARAMETERDESC* desc = nullptr;
    ASSERT_EQ(echo->getParameterInfo(0, &desc), FMOD_OK);
    EXPECT_STREQ(desc->name, "Gain");
    EXPECT_STREQ(desc->label, "dB");
    EXPECT_STREQ(desc->description, "How loud");
    EXPECT_EQ(desc->min, -80.0f);
    EXPECT_EQ(desc->max, 10.0f);
    ASSERT_EQ(echo->getParameterInfo(1, &desc), FMOD_OK);
    EXPECT_EQ(desc->defaultval, 1000.0f);
    EXPECT_STREQ(desc->description, "");
    // Index 2 is one past the two parameters, and the kit itself turns it down.
    EXPECT_EQ(echo->getParameterInfo(2, &desc), FMOD_ERR_INVALID_PARAM);

    EXPECT_EQ(echo->setParameter(0, -6.0f), FMOD_OK);
    EXPECT_EQ(g_Log.setValues, std::vector<float>{-6.0f});
    float value = 0.0f;
    EXPECT_EQ(echo->getParameter(1, &value, nullptr, 0), FMOD_OK);

    // Four instances were created, so four plugin releases are due: none right after release(),
    // all of them after Frame().
    const int createsBefore = g_Log.creates;
    for (FMOD::DSP* dsp : {space, withData, ear, echo})
        EXPECT_EQ(dsp->release(), FMOD_OK);
    EXPECT_EQ(g_Log.releases, 0) << "the mixer may still run them until the kit's update";
    // The user data is cleared at once, even though the state lives on until the update.
    EXPECT_EQ(GetAudioEffectState(echo), nullptr);
    Frame();
    EXPECT_EQ(g_Log.releases, createsBefore);
}

TEST_F(AudioPluginHostTest, FailuresOfThePluginAndMissingStatesGiveTheKitsResults)
{
    Register({&g_Echo});
    // HostCreate maps the 7 to an error, createDSP fails, and no instance comes back.
    g_Log.createResult = 7;
    EXPECT_EQ(Instance("Echo", 0), nullptr) << "a failing create";
    g_Log.createResult = 0;
    FMOD::DSP* echo = Instance("Echo", 0);
    ASSERT_NE(echo, nullptr);
    g_Log.setResult = 1;
    EXPECT_EQ(echo->setParameter(0, 1.0f), FMOD_ERR_UNSUPPORTED);
    // Pins the number behind the name, as the checks for 36 below do for a missing effect state.
    EXPECT_EQ(int(FMOD_ERR_UNSUPPORTED), 80);

    void* state = nullptr;
    echo->getUserData(&state);
    // Taking the user data away imitates a unit whose state is gone; the set result is back to 0,
    // so the error can only come from the host.
    echo->setUserData(nullptr);
    g_Log.setResult = 0;
    EXPECT_EQ(int(echo->setParameter(0, 1.0f)), 36) << "no effect state";
    std::vector<float> in(8, 0.5f), out(8, 0.0f);
    EXPECT_EQ(int(Process(echo, "Echo", in.data(), out.data(), 4)), 36);
    // Has to be put back before the release: without user data HostRelease returns early and the
    // state would never be retired.
    echo->setUserData(state);
    EXPECT_EQ(Process(echo, "Echo", in.data(), out.data(), 4), FMOD_OK);
    EXPECT_EQ(out, in);
    EXPECT_EQ(echo->release(), FMOD_OK);
    Frame();
}

// The plugin reads what the sends added since its last block, at a new tick as at the same one;
// the block's samples are cleared after it.
TEST_F(AudioPluginHostTest, SideChainBuffersAreReadThenClearedEachBlock)
{
    Register({&g_Duck});
    FMOD::DSP* duck = Instance("Duck", kAudioEffectSideChainTarget);
    ASSERT_NE(duck, nullptr);
    AudioEffectState* state = GetAudioEffectState(duck);
    ASSERT_NE(state->sideChainBuffer, nullptr);
    EXPECT_EQ(state->flags & kAudioEffectStateSideChainTarget, kAudioEffectStateSideChainTarget);

    AudioMixState& mix = AudioManager::GetMixState();
    const uint64_t clock = mix.outputClock;
    std::vector<float> in(8, 0.25f), out(8);
    // The repeated tick shows that clearing goes by block and not by tick: the refilled buffer is
    // read and cleared again though the clock stood still.
    for (const uint64_t tick : {clock + 1024, clock + 1024, clock + 2048})
    {
        mix.outputClock = tick;
        // Plays the part of the sends. It fills 16 floats while the block covers 4 samples of 2
        // channels, so indices 0 to 7 must be cleared and 8 must keep its 1.
        std::fill(state->sideChainBuffer, state->sideChainBuffer + 16, 1.0f);
        ASSERT_EQ(Process(duck, "Duck", in.data(), out.data(), 4), FMOD_OK);
        EXPECT_EQ(g_Log.sideChainSeen, 1.0f) << tick;
        EXPECT_EQ(g_Log.tickSeen, tick) << "the plugin runs at the current tick";
        EXPECT_EQ(state->sideChainBuffer[0], 0.0f) << tick;
        EXPECT_EQ(state->sideChainBuffer[7], 0.0f) << tick;
        EXPECT_EQ(state->sideChainBuffer[8], 1.0f) << "past the block's samples";
    }
    // The mix state is shared by the whole process, so the clock is put back for what runs next.
    mix.outputClock = clock;
    EXPECT_EQ(duck->release(), FMOD_OK);
    Frame();
}
} // namespace
