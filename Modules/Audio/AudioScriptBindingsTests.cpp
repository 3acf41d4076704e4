// The audio module's internal calls, called by their full signatures as compiled managed code
// resolves them, over an audio manager on the kit's no-sound clock.
#include "Modules/Audio/AudioScriptBindings.h"

#include "Modules/Audio/RunningAudioTest.h"

#include "Managed/EngineApi/audio/AudioModuleSampleProvider.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Video/AudioSampleProvider.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Export/InternalCallTestSupport.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace Managed::AudioBindingTests
{
// The target of a sample provider's event handlers.
struct ProviderEvents : System::Object
{
    // Static because the handler runs on another thread and on an object the test does not keep.
    // Each entry is the provider's id and the frame count, as in "3 5". The test reads both
    // statics only after joining the producer.
    static inline std::vector<std::string> s_Heard;
    static inline std::thread::id s_Thread;
    // The parameters have to fit SampleFramesEventHandler, since the delegate calls this method
    // through its target and method fields.
    void OnFrames(VorunEngine::Experimental::Audio::AudioSampleProvider* provider, uint32_t count)
    {
        s_Thread = std::this_thread::get_id();
        s_Heard.push_back(std::to_string(provider->m_Id) + " " + std::to_string(count));
    }
};

// Gives the managed runtime the class and the method, which the overflow test looks up with
// TorvicClassOf and TorvicMethodOf.
TORVIC_CLASS("AudioBindingTests.dll", ProviderEvents, System::Object, "AudioBindingTests", "ProviderEvents",
             kTorvicTypePublic)
{
    Method<&ProviderEvents::OnFrames>("OnFrames");
}
} // namespace Managed::AudioBindingTests

namespace
{
// Gives each test an active game object with a transform and a source that has no clip and does
// not play by itself, plus the managed wrapper the calls take as self. The tests call the bindings
// by name and check the effect on the native objects.
class AudioScriptBindingsTest : public RunningAudioTest
{
  protected:
    // The calls are found by name, so they are registered once before the first test of the suite
    // rather than for each test.
    static void SetUpTestSuite() { RegisterAudioInternalCalls(); }
    void SetUp() override
    {
        RunningAudioTest::SetUp();
        m_GameObject = &Make<GameObject>();
        m_GameObject->OnCreatedOrLoaded(0);
        ASSERT_TRUE(AddComponent(*m_GameObject, Make<Transform>()));
        m_Source = &Make<AudioSource>();
        m_Source->Reset();
        // Play on awake goes off before the object is activated below; otherwise the activation
        // itself could start the source and disturb the playback checks.
        m_Source->SetPlayOnAwake(false);
        ASSERT_TRUE(AddComponent(*m_GameObject, *m_Source));
        m_GameObject->Activate();
        m_Wrapper = Wrap(m_Source);
    }

    // A managed object bound to the native one.
    static ScriptingObjectPtr Wrap(Object* object)
    {
        // The wrapper has the base Object class whatever the native type is. That is enough here,
        // as the bindings work on the native object behind the wrapper, not on its managed class.
        return ScriptingObjectNewForObject(GetCoreScriptingClasses()->Object, object);
    }
    static std::string Text(ScriptingStringPtr string) { return ScriptingStringToCore(string).c_str(); }

    GameObject* m_GameObject = nullptr;
    AudioSource* m_Source = nullptr;
    ScriptingObjectPtr m_Wrapper = nullptr;
};

// Ends without a closing quote's worth of space or bracket, so that a literal written after it
// joins into one full signature at compile time.
#define SOURCE "VorunEngine.AudioSource::"

TEST_F(AudioScriptBindingsTest, ANullWrapperRaisesANullReferenceException)
{
    const char* const calls[] = {SOURCE "get_volume()", SOURCE "get_pitch()", SOURCE "get_isPlaying()"};
    for (const char* call : calls)
    {
        // Stays false both when nothing is raised and when the managed exception is of another
        // class, so either case fails with the name of the call.
        bool raised = false;
        try
        {
            Icall<float(ScriptingObjectPtr)>(call)(nullptr);
        }
        catch (const TorvicManagedException& e)
        {
            raised = e.IsInstanceOf(TorvicClassOf<Managed::System::NullReferenceException>());
        }
        EXPECT_TRUE(raised) << call;
    }
    // A wrapper whose native object is gone raises too.
    ScriptingObjectPtr dead = ScriptingObjectNew(GetCoreScriptingClasses()->Object);
    // This wrapper was never bound to a native object, which stands for one that has been
    // destroyed. Stop returns nothing, so the exception is the only sign of failure.
    EXPECT_THROW(Icall<void(ScriptingObjectPtr)>(SOURCE "Stop()")(dead), TorvicManagedException);
}

TEST_F(AudioScriptBindingsTest, SettersGoThroughTheSourcesChecks)
{
    // The binding passes 1.5 on as it is; the source's setter limits it to 1.
    Icall<void(ScriptingObjectPtr, float)>(SOURCE "set_volume(System.Single)")(m_Wrapper, 1.5f);
    EXPECT_EQ(Icall<float(ScriptingObjectPtr)>(SOURCE "get_volume()")(m_Wrapper), 1.0f) << "clamped";
    struct Case
    {
        float pitch;
        float stored;
        const char* warning;
    };
    // The order matters, as the cases share one source: 0.5 is stored first, the NaN and infinite
    // values must leave that 0.5 in place, and 2 shows that a refused value does not block later
    // ones.
    const Case cases[] = {
        {0.5f, 0.5f, nullptr},
        {std::numeric_limits<float>::quiet_NaN(), 0.5f, "Attempt to set pitch to NaN value from script ignored!"},
        {std::numeric_limits<float>::infinity(), 0.5f, "Attempt to set pitch to infinite value from script ignored!"},
        {2.0f, 2.0f, nullptr},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the warning of one case out of the count of the next.
        LogCapture log;
        Icall<void(ScriptingObjectPtr, float)>(SOURCE "set_pitch(System.Single)")(m_Wrapper, c.pitch);
        EXPECT_EQ(Icall<float(ScriptingObjectPtr)>(SOURCE "get_pitch()")(m_Wrapper), c.stored) << c.pitch;
        // The exact count also catches a warning for an accepted pitch, or two for a refused one.
        EXPECT_EQ(log.GetCount(), c.warning ? 1u : 0u) << c.pitch;
        EXPECT_TRUE(c.warning == nullptr || log.Contains(c.warning)) << c.pitch;
    }
    Icall<void(ScriptingObjectPtr, bool)>(SOURCE "set_playOnAwake(System.Boolean)")(m_Wrapper, true);
    EXPECT_TRUE(m_Source->GetPlayOnAwake());
    EXPECT_FALSE(Icall<bool(ScriptingObjectPtr)>(SOURCE "get_spatializeInternal()")(m_Wrapper));

    AudioClip* clip = ProduceAudioTestObject<AudioClip>();
    clip->Reset();
    ScriptingObjectPtr clipWrapper = Wrap(clip);
    // A source without a clip gives null, not a wrapper around nothing.
    EXPECT_EQ(Icall<ScriptingObjectPtr(ScriptingObjectPtr)>(SOURCE "get_clip()")(m_Wrapper), nullptr);
    Icall<void(ScriptingObjectPtr, ScriptingObjectPtr)>(SOURCE "set_clip(VorunEngine.AudioClip)")(m_Wrapper,
                                                                                                  clipWrapper);
    EXPECT_EQ(m_Source->GetAudioClip(), clip);
    // Compares the wrappers themselves: reading the clip back returns the managed object already
    // bound to it, not a second one.
    EXPECT_EQ(Icall<ScriptingObjectPtr(ScriptingObjectPtr)>(SOURCE "get_clip()")(m_Wrapper), clipWrapper);
    // Null takes the clip off without raising. It also leaves the source with no pointer to the
    // clip that is destroyed at the end of the test.
    Icall<void(ScriptingObjectPtr, ScriptingObjectPtr)>(SOURCE "set_clip(VorunEngine.AudioClip)")(m_Wrapper, nullptr);
    EXPECT_EQ(m_Source->GetAudioClip(), nullptr);
    // No sound is loaded here; the length comes from the format alone, so 1.25 is expected back
    // exactly.
    clip->SetFormat(48000, 1, 16, 1.25f, 0);
    EXPECT_EQ(Icall<float(ScriptingObjectPtr)>("VorunEngine.AudioClip::get_length()")(clipWrapper), 1.25f);
    EXPECT_FALSE(Icall<bool(ScriptingObjectPtr)>("VorunEngine.AudioClip::get_ambisonic()")(clipWrapper));
    // A one-shot of no clip plays nothing.
    Icall<void(ScriptingObjectPtr, ScriptingObjectPtr, float)>(
        SOURCE "PlayOneShotHelper(VorunEngine.AudioClip,System.Single)")(m_Wrapper, nullptr, 1.0f);
    // The count shows that nothing was queued; the call itself returns no result to check.
    EXPECT_EQ(m_Source->GetOneShotCount(), 0u);
    DestroySingleObject(clip);
}

// Play's delay counts samples at 44100 Hz, PlayDelayed's seconds; both become the negative
// (relative) time the source schedules itself with.
TEST_F(AudioScriptBindingsTest, DelaysBecomeRelativeStartTimes)
{
    // A silent script-fed stream: channels without a resource.
    AudioClip* clip = ProduceAudioTestObject<AudioClip>();
    clip->Reset();
    clip->SetFormat(48000, 1, 32, 1.0f, 0);
    clip->InitUserSound(48000, true, nullptr, nullptr);
    ASSERT_TRUE(clip->LoadSound());
    m_Source->SetAudioClip(clip);
    // One row is one call by its full signature. The argument is a double so that the same field
    // can hold a sample count or seconds; it is converted to the binding's own type at the call.
    struct Case
    {
        const char* call;
        double argument;
        double time;
        bool warns;
    };
    // The values trace both conversions: 44100 samples / 44100 = 1 second, stored as -1 with the
    // deprecation warning; 0 samples gives 0 without it; 0.25 seconds gives -0.25; and a negative
    // delay is cut to 0.
    const Case cases[] = {
        {SOURCE "Play(System.UInt64)", 44100, -1.0, true},
        {SOURCE "Play(System.UInt64)", 0, 0.0, false},
        {SOURCE "PlayDelayed(System.Single)", 0.25, -0.25, false},
        {SOURCE "PlayDelayed(System.Single)", -1.0, 0.0, false},
    };
    for (const Case& c : cases)
    {
        // A value no case expects, so a call that failed to set the time is noticed. Without it
        // the cases that expect 0 could pass on a leftover 0.
        m_Source->SetScheduledTime(99.0);
        LogCapture log;
        // The function type has to match the native parameters, because a call through the wrong
        // one would pass the delay in the wrong form. The signature text tells which of the two it
        // is.
        if (std::string(c.call).find("UInt64") != std::string::npos)
            Icall<void(ScriptingObjectPtr, uint64_t)>(c.call)(m_Wrapper, uint64_t(c.argument));
        else
            Icall<void(ScriptingObjectPtr, float)>(c.call)(m_Wrapper, float(c.argument));
        // Counts this one message rather than the whole log, so other output of starting a source
        // does not matter.
        EXPECT_EQ(log.CountMessage("Delayed playback via the optional argument of Play is deprecated. Use "
                                   "PlayDelayed instead!"),
                  c.warns ? 1 : 0)
            << c.call << " " << c.argument;
        // A time of 0 still goes through the manager's schedule: the source is expected there in
        // all four cases, delayed or not.
        EXPECT_TRUE(m_Manager->IsSourceScheduled(m_Source)) << c.call << " " << c.argument;
        EXPECT_DOUBLE_EQ(m_Source->GetScheduledTime(), c.time) << c.call << " " << c.argument;
        // Ends the case with a stopped source, so the next one is not judged by a start left over
        // from this one.
        Icall<void(ScriptingObjectPtr)>(SOURCE "Stop()")(m_Wrapper);
        EXPECT_FALSE(Icall<bool(ScriptingObjectPtr)>(SOURCE "get_isPlaying()")(m_Wrapper));
    }
    // The source lets go of the clip before the clip is cleaned up and destroyed, so it is not
    // left with a pointer to a deleted object.
    m_Source->SetAudioClip(nullptr);
    clip->CleanupOnMainThread();
    DestroySingleObject(clip);
}

TEST_F(AudioScriptBindingsTest, ExtensionPropertiesOfSourcesAndListeners)
{
    AudioListener* listener = ProduceAudioTestObject<AudioListener>();
    ASSERT_TRUE(AddComponent(*m_GameObject, *listener));
    ScriptingObjectPtr listenerWrapper = Wrap(listener);
    // Runs the same steps on the source and the listener, whose bindings come from the same
    // templates. A table entry bound to the wrong owner type or function would show up in one of
    // the two rounds.
    for (const auto& [owner, properties] :
         {std::pair{std::string("VorunEngine.AudioSource::"), &m_Source->GetExtensionProperties()},
          std::pair{std::string("VorunEngine.AudioListener::"), &listener->GetExtensionProperties()}})
    {
        ScriptingObjectPtr self = owner == "VorunEngine.AudioSource::" ? m_Wrapper : listenerWrapper;
        // An entry is extension name, property name and value. Extension 7 is in the first and the
        // last one with 9 between them, so clearing it has to remove entries that are not
        // neighbours.
        properties->Add({7, 1, 0.5f});
        properties->Add({9, 2, 1.5f});
        properties->Add({7, 3, 2.5f});
        const std::string count = owner + "GetNumExtensionProperties()";
        // The ampersand marks a by-reference parameter, which is why the native side takes a
        // pointer to the id.
        const std::string name = owner + "INTERNAL_CALL_ReadExtensionName(System.Int32,VorunEngine.PropertyName&)";
        const std::string property =
            owner + "INTERNAL_CALL_ReadExtensionPropertyName(System.Int32,VorunEngine.PropertyName&)";
        const std::string value = owner + "ReadExtensionPropertyValue(System.Int32)";
        const std::string clear = owner + "INTERNAL_CALL_ClearExtensionProperties(VorunEngine.PropertyName&)";
        EXPECT_EQ(Icall<int32_t(ScriptingObjectPtr)>(count.c_str())(self), 3) << owner;
        int32_t id = 0;
        Icall<void(ScriptingObjectPtr, int32_t, int32_t*)>(name.c_str())(self, 1, &id);
        EXPECT_EQ(id, 9) << owner;
        // Reads index 2 into the same variable, which still holds 9 from the call before; the
        // expected 3 therefore proves that the call wrote it.
        Icall<void(ScriptingObjectPtr, int32_t, int32_t*)>(property.c_str())(self, 2, &id);
        EXPECT_EQ(id, 3) << owner;
        EXPECT_EQ(Icall<float(ScriptingObjectPtr, int32_t)>(value.c_str())(self, 1), 1.5f) << owner;
        // The indices just outside 0 to 2 are tried on both sides, and each reads 0 instead of
        // raising.
        EXPECT_EQ(Icall<float(ScriptingObjectPtr, int32_t)>(value.c_str())(self, -1), 0.0f) << owner;
        EXPECT_EQ(Icall<float(ScriptingObjectPtr, int32_t)>(value.c_str())(self, 3), 0.0f) << owner;
        const int32_t extension = 7;
        // Clearing 7 removes entries 0 and 2. What remains is {9, 2, 1.5}, which moves from index
        // 1 to index 0, so the count is 1 and the name at index 0 is 9.
        Icall<void(ScriptingObjectPtr, const int32_t*)>(clear.c_str())(self, &extension);
        EXPECT_EQ(Icall<int32_t(ScriptingObjectPtr)>(count.c_str())(self), 1) << owner;
        Icall<void(ScriptingObjectPtr, int32_t, int32_t*)>(name.c_str())(self, 0, &id);
        EXPECT_EQ(id, 9) << "the third entry alone at index 0: " << owner;
    }
    DestroySingleObject(listener);
}

TEST_F(AudioScriptBindingsTest, PluginNamesAndTheActiveListener)
{
    using NameCall = ScriptingStringPtr();
    const char* spatializer = "VorunEngine.AudioSettings::GetSpatializerPluginName()";
    const char* decoder = "VorunEngine.AudioSettings::GetAmbisonicDecoderPluginName()";
    // Nothing has been chosen yet, and the result is an empty text rather than an error.
    EXPECT_EQ(Text(Icall<NameCall>(spatializer)()), "");
    // Choosing a name is allowed before such a plugin exists. The choice is kept, and the getters
    // return it once a matching definition has been registered, without it being set again.
    m_Manager->SetSpatializerPlugin("Space");
    m_Manager->SetAmbisonicDecoderPlugin("Sphere");
    EXPECT_EQ(Text(Icall<NameCall>(spatializer)()), "") << "no such plugin";
    // The same name is registered under two kinds, the wrong one first. A search by name alone
    // would stop at kind 4, so finding kind 2 below shows that the kind is compared as well.
    m_Manager->RegisterPluginEffectDefinition(4, "Space");
    m_Manager->RegisterPluginEffectDefinition(2, "Space");
    m_Manager->RegisterPluginEffectDefinition(4, "Sphere");
    EXPECT_EQ(Text(Icall<NameCall>(spatializer)()), "Space");
    EXPECT_EQ(m_Manager->FindSpatializerDefinition()->kind, 2) << "the spatializer kind";
    EXPECT_EQ(Text(Icall<NameCall>(decoder)()), "Sphere");

    const char* listenerCall = "VorunEngine.AudioExtensionManager::GetAudioListener()";
    // The game object has no listener yet, so the call returns null.
    EXPECT_EQ(Icall<ScriptingObjectPtr()>(listenerCall)(), nullptr);
    AudioListener* listener = ProduceAudioTestObject<AudioListener>();
    ASSERT_TRUE(AddComponent(*m_GameObject, *listener));
    ScriptingObjectPtr wrapper = Wrap(listener);
    // Adding the component to an active game object is enough to make it the manager's active
    // listener. Asserted first, so that a failure of the call below can only come from the
    // binding.
    ASSERT_EQ(m_Manager->GetActiveListener(), listener);
    EXPECT_EQ(Icall<ScriptingObjectPtr()>(listenerCall)(), wrapper);
    DestroySingleObject(listener);
}
TEST_F(AudioScriptBindingsTest, SampleProvidersKeepTheirManagedObject)
{
    using SetCall = void(uint32_t, ScriptingObjectPtr);
    const char* call = "VorunEngine.Experimental.Audio.AudioSampleProvider::InternalSetScriptingPtr(System.UInt32,"
                       "VorunEngine.Experimental.Audio.AudioSampleProvider)";
    const uint32_t id = AudioSampleProvider::Create(2, 48000);
    AudioSampleProviderHandle provider;
    // The test takes its own handle to the provider, to look at the native side after each call;
    // it is released at the end.
    ASSERT_TRUE(AudioSampleProvider::Acquire(id, provider));
    ScriptingObjectPtr managed = ScriptingObjectNew(GetCoreScriptingClasses()->Object);
    Icall<SetCall>(call)(id, managed);
    EXPECT_EQ(provider->GetScriptingObject(), managed);
    // The id is taken to be unused, which the failed Acquire below confirms.
    Icall<SetCall>(call)(id + 1000, managed); // no such provider: nothing happens
    AudioSampleProviderHandle unknown;
    EXPECT_FALSE(AudioSampleProvider::Acquire(id + 1000, unknown));
    // Null is a real value for a known id: it detaches the managed object.
    Icall<SetCall>(call)(id, nullptr);
    EXPECT_EQ(provider->GetScriptingObject(), nullptr);
    AudioSampleProvider::Release(provider);
}

TEST_F(AudioScriptBindingsTest, AProvidersManagedObjectHearsItsOverflowOnTheProducerThread)
{
    using Managed::AudioBindingTests::ProviderEvents;
    using ManagedProvider = Managed::VorunEngine::Experimental::Audio::AudioSampleProvider;
    using Handler = Managed::VorunEngine::Experimental::Audio::SampleFramesEventHandler;
    // One channel makes a sample and a frame the same thing, which the buffer size and the frame
    // count below rely on.
    const uint32_t id = AudioSampleProvider::Create(1, 8000);
    AudioSampleProviderHandle provider;
    ASSERT_TRUE(AudioSampleProvider::Acquire(id, provider));
    auto* managed = reinterpret_cast<ManagedProvider*>(torvic_object_new(TorvicClassOf<ManagedProvider>()));
    // The managed object is put together by hand, so it is given the native provider's id here;
    // the handler reports this field.
    managed->m_Id = id;
    auto* handler = reinterpret_cast<Handler*>(torvic_object_new(TorvicClassOf<Handler>()));
    // The delegate is filled in by hand with the object to call and the method to call on it.
    handler->m_target = reinterpret_cast<Managed::System::Object*>(torvic_object_new(TorvicClassOf<ProviderEvents>()));
    handler->method = TorvicMethodOf<&ProviderEvents::OnFrames>();
    // The handler is in place before the object is attached to the provider, so no event can
    // arrive without a listener.
    managed->add_framesOverflow(handler);
    Icall<void(uint32_t, ScriptingObjectPtr)>(
        "VorunEngine.Experimental.Audio.AudioSampleProvider::InternalSetScriptingPtr(System.UInt32,"
        "VorunEngine.Experimental.Audio.AudioSampleProvider)")(id, reinterpret_cast<ScriptingObjectPtr>(managed));
    // The list is static and would otherwise keep entries from an earlier run of this test in the
    // same process.
    ProviderEvents::s_Heard.clear();

    // Five frames more than the provider can take, so exactly five have to be discarded whatever
    // its capacity is.
    const std::vector<float> samples(provider->GetFreeFrames() + 5, 0.5f);
    LogCapture log;
    std::thread producer(
        [&]
        {
            // Attached as the video backend's audio thread is.
            TorvicThread* attached = torvic_thread_attach(torvic_domain_get());
            // The overflow handler runs inside this call, on this thread. That is why the thread
            // is attached to the managed runtime before it and detached only after it.
            provider->QueueSampleFrames(samples.data(), uint32_t(samples.size()));
            torvic_thread_detach(attached);
        });
    // Has to be read before the join: a joined thread object no longer has an id, and the
    // comparison below would fail.
    const std::thread::id producerId = producer.get_id();
    // The join also orders the handler's writes to the static fields before the reads below, so
    // they need no lock.
    producer.join();
    // Comparing the whole list demands a single event: one overflow gives one call with the total
    // of 5, not one call per frame.
    EXPECT_EQ(ProviderEvents::s_Heard, std::vector<std::string>{std::to_string(id) + " 5"});
    EXPECT_EQ(ProviderEvents::s_Thread, producerId);
    EXPECT_TRUE(log.Contains("AudioSampleProvider buffer overflow. 5 sample frames discarded."));
    AudioSampleProvider::Release(provider);
}
#undef SOURCE
} // namespace
