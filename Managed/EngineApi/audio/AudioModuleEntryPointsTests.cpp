/*
 * Exercises the audio module's entry points with delegates bound to a managed test class and with
 * fake natives. Handlers note what they receive in s_Heard, while the natives note their calls in
 * g_Calls, and the tests compare both with the exact expected sequence. The fixture sets up the
 * natives and clears s_Heard before each test, so a test sees only its own events.
 */
#include "Managed/EngineApi/audio/AudioModuleClip.h"
#include "Managed/EngineApi/audio/AudioModulePlayables.h"
#include "Managed/EngineApi/audio/AudioModuleSampleProvider.h"
#include "Managed/EngineApi/audio/AudioModuleSettings.h"
#include "Managed/EngineApi/audio/AudioModuleTestNatives.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Managed::AudioTests
{
// The targets of the entry points' delegates.
struct Handlers : System::Object
{
    // Static because Bound makes a new target object for each delegate, and all of them must
    // report to one list.
    static inline std::vector<std::string> s_Heard;
    static inline std::thread::id s_ReaderThread;

    // Writes a ramp into the first half of the buffer.
    void OnRead(TorvicArrayOf<float>* data)
    {
        s_ReaderThread = std::this_thread::get_id();
        // Only half of the array is written, so a buffer of 8 gets 0, 0.25, 0.5 and 0.75 and keeps
        // its last four values.
        for (int64_t i = 0; i < TorvicArrayLength(data) / 2; ++i)
            TorvicArrayAt(data, i) = static_cast<float>(i) * 0.25f;
    }
    void OnSeek(int32_t position) { s_Heard.push_back("seek " + std::to_string(position)); }
    void OnChanged(bool deviceWasChanged) { s_Heard.push_back(deviceWasChanged ? "changed device" : "changed"); }
    void OnFrames(VorunEngine::Experimental::Audio::AudioSampleProvider* provider, uint32_t count)
    {
        // The id is read from the provider passed in, which shows that the event hands over the
        // right sender.
        s_Heard.push_back("frames " + std::to_string(provider->m_Id) + " " + std::to_string(count));
    }
};

// The class is registered with the runtime so that Bound can create targets and look up these
// methods.
TORVIC_CLASS("AudioTests.dll", Handlers, System::Object, "AudioTests", "Handlers", kTorvicTypePublic)
{
    Method<&Handlers::OnRead>("OnRead");
    Method<&Handlers::OnSeek>("OnSeek");
    Method<&Handlers::OnChanged>("OnChanged");
    Method<&Handlers::OnFrames>("OnFrames");
}
} // namespace Managed::AudioTests

namespace
{
using namespace Managed::VorunEngine;
using namespace AudioModuleTests;
using Managed::AudioTests::Handlers;
using Managed::VorunEngine::Experimental::Audio::AudioSampleProvider;
using Managed::VorunEngine::Experimental::Audio::SampleFramesEventHandler;

// Builds a delegate by hand: it allocates the object and fills in target and method directly,
// without calling a constructor. Each call makes a fresh Handlers object as the target.
template <class Delegate, auto Method> Delegate* Bound()
{
    auto* delegate = reinterpret_cast<Delegate*>(torvic_object_new(TorvicClassOf<Delegate>()));
    delegate->m_target = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<Handlers>()));
    delegate->method = TorvicMethodOf<Method>();
    return delegate;
}

class AudioEntryPointsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        UseAudioTestNatives();
        Handlers::s_Heard.clear();
    }
};

TEST_F(AudioEntryPointsTest, PcmCallbacksRunOnTheStreamingThreadAndDoNothingWithoutAHandler)
{
    auto* clip = NewEngineObject<AudioClip>();
    clip->Construct();
    auto* data = Managed::System::Collections::Generic::TorvicNewArrayOf<float>(8);
    // The ramp never produces -1, so any sample that still holds it was not written.
    for (int64_t i = 0; i < 8; ++i)
        TorvicArrayAt(data, i) = -1.0f;
    // Without handlers: nothing is written and nothing raised.
    clip->InvokePCMReaderCallback_Internal(data);
    clip->InvokePCMSetPositionCallback_Internal(5);
    EXPECT_EQ(TorvicArrayAt(data, 0), -1.0f);

    clip->pcmReadCallback = Bound<PcmReadHandler, &Handlers::OnRead>();
    clip->pcmSeekCallback = Bound<PcmSeekHandler, &Handlers::OnSeek>();
    // The audio kit's streaming thread, attached to the runtime as the engine attaches it.
    std::thread streaming(
        [&]
        {
            // The new thread must be attached before it runs managed code, and it detaches itself
            // before it ends.
            TorvicThread* attached = torvic_thread_attach(torvic_domain_get());
            clip->InvokePCMReaderCallback_Internal(data);
            clip->InvokePCMSetPositionCallback_Internal(44100);
            torvic_thread_detach(attached);
        });
    // The id is taken before the join, because a joined std::thread only returns the empty id.
    const std::thread::id streamingId = streaming.get_id();
    // After the join the handler's statics can be read here without a lock, as the other thread
    // has finished.
    streaming.join();
    EXPECT_EQ(Handlers::s_ReaderThread, streamingId);
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f, -1.0f, -1.0f, -1.0f, -1.0f};
    for (int64_t i = 0; i < 8; ++i)
        EXPECT_EQ(TorvicArrayAt(data, i), expected[i]) << "sample " << i << ": untouched samples stay";
    // The single entry also proves that the earlier seek to 5, made without a handler, reached
    // nobody.
    EXPECT_EQ(Handlers::s_Heard, std::vector<std::string>{"seek 44100"});
}

// The event is raised four times, but the handler is subscribed only for the middle two, so
// exactly two entries are expected.
TEST_F(AudioEntryPointsTest, TheConfigurationEventReachesItsSubscribersOnly)
{
    AudioSettings::InvokeOnAudioConfigurationChanged(true);
    // Kept in a variable so that the same delegate can be removed again.
    auto* handler = Bound<ConfigurationChangedHandler, &Handlers::OnChanged>();
    AudioSettings::add_OnAudioConfigurationChanged(handler);
    AudioSettings::InvokeOnAudioConfigurationChanged(true);
    AudioSettings::InvokeOnAudioConfigurationChanged(false);
    AudioSettings::remove_OnAudioConfigurationChanged(handler);
    AudioSettings::InvokeOnAudioConfigurationChanged(true);
    EXPECT_EQ(Handlers::s_Heard, (std::vector<std::string>{"changed device", "changed"}));
    // Removing the last subscriber brings the field back to null, the state in which raising the
    // event does nothing.
    EXPECT_EQ(AudioSettings::s_OnAudioConfigurationChanged, nullptr);
}

TEST_F(AudioEntryPointsTest, TheSampleProviderRaisesItsEventsAndDisposesItsNativeSideOnce)
{
    auto* provider = reinterpret_cast<AudioSampleProvider*>(torvic_object_new(TorvicClassOf<AudioSampleProvider>()));
    // The object is allocated without running a constructor, so the id is set by hand.
    provider->m_Id = 7;
    // No handler is attached yet, so this call must leave no entry; the first one expected comes
    // from the second call with 64.
    provider->InvokeSampleFramesAvailable(64);
    provider->add_framesAvailable(Bound<SampleFramesEventHandler, &Handlers::OnFrames>());
    provider->add_framesOverflow(Bound<SampleFramesEventHandler, &Handlers::OnFrames>());
    provider->InvokeSampleFramesAvailable(64);
    provider->InvokeSampleFramesOverflow(3);
    EXPECT_EQ(Handlers::s_Heard, (std::vector<std::string>{"frames 7 64", "frames 7 3"}));

    provider->Dispose();
    // The second call must add no native call. The one recorded still names id 7, so the id is
    // passed on before it is cleared to 0.
    provider->Dispose();
    EXPECT_EQ(provider->get_id(), 0u);
    EXPECT_EQ(g_Calls, std::vector<std::string>{"InternalSetScriptingPtr 7 null"});
}

TEST_F(AudioEntryPointsTest, AOneShotPassesItsClipOnAndSkipsTheDecoderForANullClip)
{
    AudioSource* source = NewSource();
    // Without a volume argument the helper receives 1.0, and a null clip still reaches it.
    source->PlayOneShot(nullptr);
    auto* clip = NewEngineObject<AudioClip>();
    // The fake natives report this clip as ambisonic, and its shot must still pass on clip and
    // volume.
    g_AmbisonicClips[clip] = true;
    source->PlayOneShot(clip, 0.5f);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"PlayOneShotHelper null " + std::to_string(1.0f),
                                                 "PlayOneShotHelper clip " + std::to_string(0.5f)}));
}

TEST_F(AudioEntryPointsTest, AudioPlayablesCompareTheirHandles)
{
    void* node = reinterpret_cast<void*>(0x40);
    Audio::AudioClipPlayable clip{{{node, 1}}};
    Audio::AudioMixerPlayable mixer{{{node, 1}}};
    EXPECT_TRUE(clip.Equals(Audio::AudioClipPlayable{{{node, 1}}}));
    // The node is the same, so the version alone makes these two differ.
    EXPECT_FALSE(mixer.Equals(Audio::AudioMixerPlayable{{{node, 2}}}));
}
} // namespace
