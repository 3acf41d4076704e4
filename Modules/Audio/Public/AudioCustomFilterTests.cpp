/*
 * Runs a custom filter in a real mix and checks the samples that reach the master group. The
 * fixture builds an active game object with the test script and attaches a probe; a test routes
 * the filter's DSP, mixes frames and compares only the newly probed samples. The script's static
 * counters and throw flag are the channel between the test and the mixer thread. Measurements
 * follow one discarded frame, because a block may already be under way when the test changes
 * something.
 */
#include "Modules/Audio/Public/AudioCustomFilter.h"

#include "Modules/Audio/Public/AudioFilterTestScript.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundTestSupport.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Managed::AudioFilterTests::FilterScript;

class AudioCustomFilterTest : public soundtest::SoundLayerTest
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        // The statics outlive a test, so a throw flag or call count left by an earlier one is
        // cleared here.
        FilterScript::s_Throw = false;
        FilterScript::s_Calls = 0;
        // What reaches the master group's head: the filter's output, as FX_IgnoreVol feeds it.
        ASSERT_TRUE(m_Probe.Attach(Kit(), *Audio().GetChannelGroup_FMODMaster()));

        m_GameObject = static_cast<GameObject*>(Object::Produce(GameObject::GetClassType(), GameObject::GetClassType(),
                                                                kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
        m_GameObject->OnCreatedOrLoaded(0);
        m_Transform = Produce<Transform>();
        ASSERT_TRUE(AddComponent(*m_GameObject, *m_Transform));
        m_Behaviour = Produce<MonoBehaviour>();
        // The class is assigned before the component joins the object and is activated with it.
        m_Behaviour->AssignScriptClass(FilterScriptClass());
        ASSERT_TRUE(AddComponent(*m_GameObject, *m_Behaviour));
        m_GameObject->Activate();
        // Process skips an owner that is not registered, so without this check a silent mix could
        // have the wrong cause.
        ASSERT_TRUE(m_Behaviour->IsManagerRegistered());
    }
    void TearDown() override
    {
        // The filter goes before the behaviour it points to. In tests that never routed one the
        // pointer is null and the delete does nothing.
        delete m_Filter;
        m_Filter = nullptr;
        // Components first: each detaches itself from the game object.
        DestroySingleObject(m_Behaviour);
        DestroySingleObject(m_Transform);
        DestroySingleObject(m_GameObject);
        m_Probe.Release();
        Frame();
    }
    template <typename T> T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::GetClassType(), T::GetClassType(), kInstanceIDNone, kMemBaseObject,
                                               kCreateObjectDefault));
    }

    // The filter's DSP active at the head of "FX_IgnoreVol".
    FMOD::DSP* Route()
    {
        m_Filter = new AudioCustomFilter(m_Behaviour);
        FMOD::DSP* dsp = m_Filter->GetDSP();
        EXPECT_NE(dsp, nullptr);
        // Starts as the opposite of the expected value, so a query that writes nothing fails the
        // check below.
        bool bypass = false;
        dsp->getBypass(&bypass);
        EXPECT_TRUE(bypass);
        dsp->setBypass(false);
        EXPECT_EQ(Audio().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr), FMOD_OK);
        return dsp;
    }
    // Mixes one more frame's blocks and answers them: the update with the clock unchanged waits for
    // the mixer.
    std::vector<float> MixFrame()
    {
        // The probe keeps adding to one vector. The old size marks where this frame starts: with
        // 4096 samples stored before, the answer begins at index 4096.
        const size_t from = m_Probe.samples.size();
        Frame();
        Kit().update();
        return {m_Probe.samples.begin() + static_cast<std::ptrdiff_t>(from), m_Probe.samples.end()};
    }

    soundtest::MixProbe m_Probe;
    GameObject* m_GameObject = nullptr;
    Transform* m_Transform = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    AudioCustomFilter* m_Filter = nullptr;
};

// Samples are interleaved stereo, so even indices are left and odd ones right.
void ExpectEvery(const std::vector<float>& samples, float left, float right)
{
    // Without this, an empty mix would pass, as the loop would compare nothing.
    ASSERT_FALSE(samples.empty());
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], i % 2 == 0 ? left : right) << "sample " << i;
}

TEST_F(AudioCustomFilterTest, TheScriptFiltersEveryBlockOnTheMixerThread)
{
    Route();
    MixFrame(); // the block in flight when the graph changed
    // The input is silence, so the output is just what the script adds: 0.25 * 1 on the left and
    // 0.25 * 2 on the right. Both are exact in binary, which allows the comparison for equality.
    ExpectEvery(MixFrame(), 0.25f, 0.5f);
    EXPECT_GT(FilterScript::s_Calls.load(), 0);
    EXPECT_EQ(FilterScript::s_Channels.load(), 2);
    // The script sees the whole interleaved array, so its length is the frames of a block times
    // two channels.
    EXPECT_EQ(FilterScript::s_Length.load(), Audio().GetDSPBufferLength() * 2);
}

TEST_F(AudioCustomFilterTest, WithoutAnActiveOwnerOrAfterAnExceptionTheOutputIsLeftUntouched)
{
    Route();
    MixFrame();

    m_Behaviour->SetEnabled(false);
    MixFrame();
    // Read after the discarded frame, so a call already under way when the owner was disabled is
    // not counted against the next frame.
    const int32_t calls = FilterScript::s_Calls;
    ExpectEvery(MixFrame(), 0.0f, 0.0f);
    EXPECT_EQ(FilterScript::s_Calls.load(), calls);

    m_Behaviour->SetEnabled(true);
    FilterScript::s_Throw = true;
    LogCapture log;
    MixFrame();
    // The script changes the samples before it throws, so zeros here show that its partial work
    // was not copied out.
    ExpectEvery(MixFrame(), 0.0f, 0.0f);
    // Shows that the silence comes from the exception and not from a script that was never called.
    EXPECT_GT(FilterScript::s_Calls.load(), calls);
    bool logged = false;
    for (const CapturedLogEntry& entry : log.GetEntries())
        logged = logged || entry.message.find("filter failed") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(AudioCustomFilterTest, CleanupWhileMixingStopsTheCallsAndClosingTheKitCleansUpLiveFilters)
{
    FMOD::DSP* dsp = Route();
    MixFrame();
    // Done while the DSP is still in the group and unbypassed, so the mixer may be reading at this
    // moment.
    m_Filter->Cleanup();
    EXPECT_EQ(m_Filter->GetDSP(), nullptr);
    MixFrame();
    const int32_t calls = FilterScript::s_Calls;
    ExpectEvery(MixFrame(), 0.0f, 0.0f);
    EXPECT_EQ(FilterScript::s_Calls.load(), calls);
    (void)dsp;

    // A new DSP on demand; a reload of the kit takes it away through the filter.
    ASSERT_NE(m_Filter->GetOrCreateDSP(), nullptr);
    Audio().ReloadSystem();
    EXPECT_EQ(m_Filter->GetDSP(), nullptr);
    // The probe's DSP belonged to the system that the reload closed, so the pointer is dropped
    // before TearDown releases the probe.
    m_Probe.dsp = nullptr;
}

TEST_F(AudioCustomFilterTest, NoDSPWhileAudioIsDisabled)
{
    // Set before the constructor runs, since that already tries to create the DSP. The setting
    // belongs to the shared audio manager, so it is put back at the end.
    Audio().SetDisableAudio(true);
    AudioCustomFilter filter(m_Behaviour);
    EXPECT_EQ(filter.GetDSP(), nullptr);
    EXPECT_EQ(filter.GetOrCreateDSP(), nullptr);
    Audio().SetDisableAudio(false);
}
} // namespace
