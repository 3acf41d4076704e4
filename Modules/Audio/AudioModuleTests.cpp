/*
 * Tests the audio module from three sides: script filters, sources and listeners on a running
 * manager, the hooks that tell managed audio settings about it, and the IAudio interface with its
 * player-loop slots when no manager exists. The first two groups share a fixture with a game
 * object and a filter behaviour; the last group starts and stops the module in each test. A global
 * environment sets up the object model for them all. The fakes record calls as counters or text,
 * so that both number and order can be compared.
 */
#include "Modules/Audio/AudioModule.h"
#include "Modules/Audio/AudioScriptingClasses.h"

#include "Modules/Audio/Public/AudioClasses.h"
#include "Modules/Audio/RunningAudioTest.h"

#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioDataProvider.h"
#include "Modules/Audio/Public/AudioFilterTestScript.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/VideoRegistry.h"
#include "Platform/FMOD/FMODChannel.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/SettableAudioClock.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassTableTestSupport.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/IAudio.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class AudioModuleObjectModel : public testing::Environment
{
  public:
    void SetUp() override
    {
        // The classes are registered once for the whole test program; the objects the tests make
        // depend on these types.
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterMonoScriptClass(registry);
                RegisterMonoBehaviourClass(registry);
                RegisterAudioClasses(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// GoogleTest owns and deletes the environment. The variable is there so that the registration
// happens during static initialisation, before the tests run.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new AudioModuleObjectModel);

bool Bypassed(FMOD::DSP* dsp)
{
    bool bypass = false;
    // A failed query is reported as a test failure, and the function then returns the initial
    // false.
    EXPECT_EQ(dsp->getBypass(&bypass), FMOD_OK);
    return bypass;
}

// A game object with a transform and a behaviour with "OnAudioFilterRead".
class RunningAudioModuleTest : public RunningAudioTest
{
  protected:
    void SetUp() override
    {
        RunningAudioTest::SetUp();
        m_GameObject = &Make<GameObject>();
        m_GameObject->OnCreatedOrLoaded(0);
        // The transform goes on first because listeners and sources require one, as the module's
        // class pair table states.
        ASSERT_TRUE(AddComponent(*m_GameObject, Make<Transform>()));
        m_Behaviour = &Make<MonoBehaviour>();
        m_Behaviour->AssignScriptClass(FilterScriptClass());
        // The game object is left inactive, so each test can add components and set them up before
        // it calls Activate.
        ASSERT_TRUE(AddComponent(*m_GameObject, *m_Behaviour));
    }
    template <typename T> T& AddToGameObject()
    {
        T& component = Make<T>();
        // An EXPECT, since the fatal ASSERT macros need a function that returns void; the
        // component is returned even when adding it failed.
        EXPECT_TRUE(AddComponent(*m_GameObject, component));
        return component;
    }
    // An active game object of its own with a transform and a source that does not play on awake.
    AudioSource& MakeSourceWithoutFilter()
    {
        GameObject& gameObject = Make<GameObject>();
        gameObject.OnCreatedOrLoaded(0);
        EXPECT_TRUE(AddComponent(gameObject, Make<Transform>()));
        AudioSource& source = Make<AudioSource>();
        EXPECT_TRUE(AddComponent(gameObject, source));
        source.Reset();
        // Set after Reset, so that defaults cannot overwrite it, and before Activate, which would
        // otherwise find play on awake in force.
        source.SetPlayOnAwake(false);
        gameObject.Activate();
        return source;
    }
    // A silent script-fed stream, so that a script filter is an effect, not the sound.
    AudioClip& MakeSilentStream()
    {
        AudioClip& clip = Make<AudioClip>();
        clip.Reset();
        clip.SetFormat(48000, 1, 32, 1.0f, 0);
        clip.InitUserSound(48000, true, nullptr, nullptr);
        EXPECT_TRUE(clip.LoadSound());
        return clip;
    }

    GameObject* m_GameObject = nullptr;
    // Holds the filter script. A test that destroys it early has to take it off the fixture's list
    // as well.
    MonoBehaviour* m_Behaviour = nullptr;
};

// A behaviour with "OnAudioFilterRead" gets its filter through the module as it is enabled; the
// filter is bypassed while the behaviour is off and goes with the behaviour.
TEST_F(RunningAudioModuleTest, ScriptFiltersFollowTheirBehaviour)
{
    AudioManager* manager = m_Manager;
    MonoBehaviour* behaviour = m_Behaviour;
    EXPECT_EQ(behaviour->GetAudioFilterDSP(), nullptr); // not while the game object is inactive

    m_GameObject->Activate();
    // The pointer is kept to show that switching the behaviour off and on changes the bypass of
    // this same DSP and does not replace it.
    FMOD::DSP* dsp = behaviour->GetAudioFilterDSP();
    ASSERT_NE(dsp, nullptr);
    EXPECT_FALSE(Bypassed(dsp));
    // With a DSP already there, the creating call returns it instead of making a second one.
    EXPECT_EQ(behaviour->GetOrCreateAudioFilterDSP(), dsp);
    behaviour->SetEnabled(false);
    EXPECT_TRUE(Bypassed(dsp));
    behaviour->SetEnabled(true);
    EXPECT_FALSE(Bypassed(dsp));

    // A listener joining routes the filter to the head of the listener effects.
    int outputs = -1;
    ASSERT_EQ(dsp->getNumOutputs(&outputs), FMOD_OK);
    // The filter exists but feeds nothing yet, as neither a source nor a listener has taken it.
    EXPECT_EQ(outputs, 0);
    AudioListener* listener = &AddToGameObject<AudioListener>();
    // Switching the listener off and on runs its enabling again, after which it has to be the
    // manager's active listener and hold the filter.
    listener->SetEnabled(false);
    listener->SetEnabled(true);
    EXPECT_EQ(manager->GetActiveListener(), listener);
    EXPECT_EQ(behaviour->GetAudioCustomFilter()->GetListener(), listener);
    ASSERT_EQ(dsp->getNumOutputs(&outputs), FMOD_OK);
    // The one output is the link the listener made; the head check below shows where in the group
    // the filter sits.
    EXPECT_EQ(outputs, 1);
    FMOD::DSP* groupTop = nullptr;
    ASSERT_EQ(manager->GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&groupTop), FMOD_OK);
    EXPECT_EQ(groupTop, dsp);
    // The kit's reload takes the DSPs away; the listener routes a new one, bypassed as the old one
    // was.
    for (const bool enabled : {true, false})
    {
        // The state is set before the reload, because it is what the new DSP has to take over:
        // enabled gives no bypass, disabled gives bypass.
        behaviour->SetEnabled(enabled);
        manager->ReloadSystem();
        // Fetched again, as the pointer from before the reload no longer refers to a live DSP.
        FMOD::DSP* reloaded = behaviour->GetAudioFilterDSP();
        ASSERT_NE(reloaded, nullptr);
        ASSERT_EQ(manager->GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&groupTop), FMOD_OK);
        EXPECT_EQ(groupTop, reloaded);
        EXPECT_EQ(Bypassed(reloaded), !enabled);
    }
}

// A source without clip plays the script filter of its game object as its sound.
TEST_F(RunningAudioModuleTest, ASourceWithoutClipPlaysItsFirstScriptFilter)
{
    AudioSource& source = AddToGameObject<AudioSource>();
    source.Reset();
    source.SetPlayOnAwake(false);
    m_GameObject->Activate();
    source.Play();
    // The source has no clip, so a channel can only come from the filter of the behaviour beside
    // it.
    ASSERT_TRUE(source.GetChannel());
    EXPECT_EQ(m_Behaviour->GetAudioCustomFilter()->GetSource(), &source);
    m_Manager->Update();
    EXPECT_TRUE(source.IsPlaying()) << "the filter plays as the channel's sound";
    source.Stop(true);
    // Stopping has to undo the link as well, so that the filter is free for another source or
    // listener.
    EXPECT_EQ(m_Behaviour->GetAudioCustomFilter()->GetSource(), nullptr);
    EXPECT_FALSE(source.IsPlaying());
    // The stopped channel's end reaches the sound layer in the kit's update.
    m_Manager->Update();
}

// A script filter added beside a playing source joins the source's chain at once.
TEST_F(RunningAudioModuleTest, AScriptFilterAddedBesideAPlayingSourceJoinsItsChain)
{
    AudioClip& clip = MakeSilentStream();
    AudioSource& source = MakeSourceWithoutFilter();
    source.SetAudioClip(&clip);
    source.Play();
    // The wet group exists once the source plays, and its head is where a script filter is
    // expected to go.
    ASSERT_NE(source.GetWetGroup(), nullptr);
    FMOD::DSP* head = nullptr;
    ASSERT_EQ(source.GetWetGroup()->getDSPHead(&head), FMOD_OK);
    // Remembered so that the later comparison shows the chain really changed when the behaviour
    // joined.
    FMOD::DSP* before = head;
    MonoBehaviour& behaviour = Make<MonoBehaviour>();
    behaviour.AssignScriptClass(FilterScriptClass());
    // The game object is already active, so adding the component enables the behaviour at once and
    // creates its filter without a further step.
    ASSERT_TRUE(AddComponent(source.GetGameObject(), behaviour));
    ASSERT_NE(behaviour.GetAudioFilterDSP(), nullptr);
    EXPECT_EQ(behaviour.GetAudioCustomFilter()->GetSource(), &source);
    ASSERT_EQ(source.GetWetGroup()->getDSPHead(&head), FMOD_OK);
    EXPECT_NE(head, before);
    EXPECT_EQ(head, behaviour.GetAudioFilterDSP()) << "at the head of the source's wet group";
    source.Stop(true);
    // The source drops the clip while both still exist, so the order in which the fixture destroys
    // them does not matter.
    source.SetAudioClip(nullptr);
    m_Manager->Update();
}

// The behaviour whose filter a source plays goes first: the source lets go of the filter, and its
// later stop and removal touch nothing of it.
TEST_F(RunningAudioModuleTest, ASourceLetsGoOfThePlayedFilterWhenItsBehaviourGoes)
{
    AudioSource& source = AddToGameObject<AudioSource>();
    source.Reset();
    source.SetPlayOnAwake(false);
    m_GameObject->Activate();
    source.Play();
    // Guards the test's premise: without this link, destroying the behaviour would prove nothing
    // about the source.
    ASSERT_EQ(m_Behaviour->GetAudioCustomFilter()->GetSource(), &source);
    // Taken off the fixture's list first, so that the list keeps no pointer to an object destroyed
    // here.
    m_Made.erase(std::find(m_Made.begin(), m_Made.end(), m_Behaviour));
    DestroySingleObject(m_Behaviour);
    m_Behaviour = nullptr;
    // The channel is still there after its filter has gone, so this update and the stop below run
    // on a source that has lost its sound.
    m_Manager->Update();
    source.Stop(true);
    EXPECT_FALSE(source.IsPlaying());
    m_Manager->Update();
}

} // namespace

namespace Managed::AudioModuleHookTests
{
// Stands in the audio settings' slots: notes what the module tells the scripts.
struct AudioSettingsHeard : System::Object
{
    // Static because the hooked methods are static. The notes outlive a test round, so the test
    // clears them before it counts anew.
    static inline std::vector<std::string> s_Heard;
    // Keeps only the latest source, so the last play of a round decides what is compared.
    static inline System::Object* s_Played = nullptr;
    static void OnUpdate() { s_Heard.push_back("update"); }
    static void OnChange(bool deviceWasChanged) { s_Heard.push_back(deviceWasChanged ? "device" : "settings"); }
    static void OnPlay(System::Object* source)
    {
        s_Heard.push_back("play");
        s_Played = source;
    }
};

TORVIC_CLASS(kModuleInvokerTestAssembly, AudioSettingsHeard, System::Object, "Tests", "AudioSettingsHeard",
             kTorvicTypePublic)
{
    // The strings are the names under which ModuleInvokerTestMethod finds these methods for the
    // slots.
    Method<&AudioSettingsHeard::OnUpdate>("OnUpdate");
    Method<&AudioSettingsHeard::OnChange>("OnChange");
    Method<&AudioSettingsHeard::OnPlay>("OnPlay");
}
} // namespace Managed::AudioModuleHookTests

namespace
{
using Managed::AudioModuleHookTests::AudioSettingsHeard;

// The manager's updates and configuration changes and a source's plays reach the scripts' audio
// settings once the script manager runs; a method the audio assembly lacks is skipped silently.
TEST_F(RunningAudioModuleTest, TheScriptsAudioSettingsHearUpdatesChangesAndPlaysWhileScriptsRun)
{
    AudioSource& source = AddToGameObject<AudioSource>();
    source.Reset();
    source.SetPlayOnAwake(false);
    m_GameObject->Activate();
    // Without clip and without a script filter nothing plays, and the play is still told.
    AudioSource& silent = MakeSourceWithoutFilter();
    auto round = [&]
    {
        // With listening scripts a round notes "device" for the change, "update" for the manager's
        // update and one "play" for each of the two sources. The stop adds nothing.
        m_Manager->MarkConfigurationChanged(true);
        m_Manager->Update();
        // The silent source goes first, so that s_Played ends up holding the other one.
        silent.Play();
        EXPECT_FALSE(silent.GetChannel());
        source.Play();
        source.Stop(true);
    };
    // The script manager enters the context when made; its destruction frees the class tables,
    // so it outlives the replaced slots.
    MonoManager* scripts = nullptr;
    {
        // The replaced slots are put back when this block ends, so the table has to be alive until
        // then.
        ScopedClassTableSlots<AudioScriptingClasses> slots(GetAudioScriptingClasses());
        slots->AudioSettings_InvokeOnAudioManagerUpdate = ModuleInvokerTestMethod("AudioSettingsHeard", "OnUpdate");
        slots->AudioSettings_InvokeOnAudioConfigurationChanged =
            ModuleInvokerTestMethod("AudioSettingsHeard", "OnChange");
        slots->AudioSettings_InvokeOnAudioSourcePlay = ModuleInvokerTestMethod("AudioSettingsHeard", "OnPlay");
        AudioSettingsHeard::s_Heard.clear();
        // The slots are filled here, so the silence can only come from the missing script manager,
        // the first condition ScriptsListen checks.
        round();
        EXPECT_EQ(AudioSettingsHeard::s_Heard, std::vector<std::string>{}) << "no script manager";

        scripts = static_cast<MonoManager*>(
            Object::Produce(nullptr, MonoManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        // Being made is enough for the manager to enter the context, and from here on the hooks
        // find it.
        ASSERT_EQ(GetMonoManagerPtr(), scripts);
        round();
        EXPECT_EQ(AudioSettingsHeard::s_Heard, (std::vector<std::string>{"device", "update", "play", "play"}));
        // The hook passes the managed wrapper and not the native source, so the wrappers are
        // compared.
        EXPECT_EQ(reinterpret_cast<ScriptingObjectPtr>(AudioSettingsHeard::s_Played),
                  ScriptingWrapperForObject(&source));

        // Manager and assembly are still present, so this round reaches the last condition of
        // ScriptsListen, the null slot.
        slots->AudioSettings_InvokeOnAudioManagerUpdate = nullptr;
        slots->AudioSettings_InvokeOnAudioConfigurationChanged = nullptr;
        slots->AudioSettings_InvokeOnAudioSourcePlay = nullptr;
        AudioSettingsHeard::s_Heard.clear();
        LogCapture log;
        round();
        EXPECT_EQ(AudioSettingsHeard::s_Heard, std::vector<std::string>{});
        // A method missing from the table must leave no log entry, as the update hook would repeat
        // it every frame.
        EXPECT_EQ(log.GetCount(), 0u);
        // Out of the context before the destruction below, so that the hooks no longer find the
        // manager.
        SetManagerPtrInContext(kMonoManager, nullptr);
    }
    // Destroyed only after the block has restored the slots, because this frees the table they
    // live in.
    DestroySingleObject(scripts);
    // One more update shows that the manager carries on after the scripts have gone.
    m_Manager->Update();
}

// A script filter routed to a source stays with it when a listener joins the same game object.
TEST_F(RunningAudioModuleTest, AFilterOfASourceIsNotTakenByAListener)
{
    AudioClip& clip = MakeSilentStream();
    AudioSource& source = AddToGameObject<AudioSource>();
    source.Reset();
    source.SetPlayOnAwake(false);
    source.SetAudioClip(&clip);
    m_GameObject->Activate();
    source.Play();
    // The source has claimed the filter before any listener exists, and this order decides who
    // keeps it.
    ASSERT_EQ(m_Behaviour->GetAudioCustomFilter()->GetSource(), &source);
    FMOD::DSP* head = nullptr;
    ASSERT_EQ(source.GetWetGroup()->getDSPHead(&head), FMOD_OK);
    EXPECT_EQ(head, m_Behaviour->GetAudioFilterDSP()) << "at the head of the source's wet group";
    // Capturing starts just before the listener is added, so the message found below comes from
    // its joining.
    LogCapture log;
    AudioListener& listener = AddToGameObject<AudioListener>();
    listener.SetEnabled(false);
    listener.SetEnabled(true);
    EXPECT_TRUE(log.Contains("GameObject has both an AudioSource and an AudioListener attached. While built-in "
                             "filters like lowpass are instantiated separately, the custom script DSP filter "
                             "components may only be used by either the AudioSource or AudioListener at a time. In "
                             "this case it was attached to the AudioSource firstly, so it remains connected to "
                             "that."));
    // The refusal has two sides: the listener does not get the filter, and the source's chain
    // below still has it at its head.
    EXPECT_EQ(m_Behaviour->GetAudioCustomFilter()->GetListener(), nullptr);
    ASSERT_EQ(source.GetWetGroup()->getDSPHead(&head), FMOD_OK);
    EXPECT_EQ(head, m_Behaviour->GetAudioFilterDSP());
    source.Stop(true);
    source.SetAudioClip(nullptr);
    m_Manager->Update();
}

TEST(AudioModule, PublishesItsInterfaceAndPlayerLoopSlotWhileItRuns)
{
    // The array belongs to the player loop's callbacks and not to the module, so this pointer can
    // still be read after the clean-up.
    PlayerLoopUpdateFunction* slots = GetPlayerLoopCallbacks().updateFunctions;
    InitializeAudioModule();
    IAudio* audio = GetIAudio();
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(slots[kPostLateUpdateUpdateAudio], nullptr);
    EXPECT_NE(slots[kFixedUpdateAudioFixedUpdate], nullptr);
    EXPECT_NE(slots[kPostLateUpdateUpdateVideoTextures], nullptr);

    // Without an audio manager the module answers as disabled and the frame hook does nothing.
    EXPECT_TRUE(audio->IsAudioDisabled());
    EXPECT_EQ(audio->GetDSPClock(), 0u);
    EXPECT_EQ(audio->GetOutputSampleRate(), 0);
    EXPECT_FALSE(audio->SelectOutputDevice(nullptr));
    audio->SetOutputDeviceId(nullptr);
    slots[kPostLateUpdateUpdateAudio]();
    slots[kFixedUpdateAudioFixedUpdate]();
    slots[kPostLateUpdateUpdateVideoTextures]();

    struct Case
    {
        const char* path;
        bool streamable;
    };
    // Upper and lower case count alike, as "voice.WAV" and "Speech.MP3" show. The dot in
    // "dir.ogg/file" belongs to the directory, so that path has no extension and is refused like a
    // null one.
    const Case cases[] = {
        {"music/theme.ogg", true}, {"voice.WAV", true},    {"loop.xm", true},       {"speech.mp3", false},
        {"Speech.MP3", false},     {"noextension", false}, {"dir.ogg/file", false}, {nullptr, false},
    };
    // A null path is printed as "null", since a null C string must not be streamed into the
    // message.
    for (const Case& c : cases)
        EXPECT_EQ(audio->IsStreamableAudioType(c.path), c.streamable) << (c.path ? c.path : "null");

    const ModuleClassPairTable& table = GetAudioModuleClassPairTable();
    // Fatal on failure, because the lines below index both pairs.
    ASSERT_EQ(table.count, 2u);
    EXPECT_EQ(table.pairs[0].type, AudioListener::GetClassType());
    EXPECT_EQ(table.pairs[0].requiredType, Transform::GetClassType());
    EXPECT_EQ(table.pairs[1].type, AudioSource::GetClassType());
    EXPECT_EQ(table.pairs[1].requiredType, Transform::GetClassType());

    CleanupAudioModule();
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(slots[kPostLateUpdateUpdateAudio], nullptr);
    EXPECT_EQ(slots[kFixedUpdateAudioFixedUpdate], nullptr);
    EXPECT_EQ(slots[kPostLateUpdateUpdateVideoTextures], nullptr);
}
// Counts the frame hooks' calls into the module.
class HookCountingAudio : public SettableAudioClock
{
  public:
    // The two counters match the two hooks with a condition: fixedUpdates needs a playing world,
    // videoTextureUpdates needs rendering and a valid device.
    int fixedUpdates = 0;
    int videoTextureUpdates = 0;
    void FixedUpdate() override { ++fixedUpdates; }
    void UpdateVideoTextures() override { ++videoTextureUpdates; }
};

TEST(AudioModule, TheFrameHooksRunOnlyWhileTheWorldPlaysAndTheDeviceCanRender)
{
    PlayerLoopUpdateFunction* slots = GetPlayerLoopCallbacks().updateFunctions;
    InitializeAudioModule();
    IAudio* module = GetIAudio();
    HookCountingAudio audio;
    // The loop functions fetch the interface on each call, so the hooks installed by the module
    // now reach the counting object.
    SetIAudio(&audio);

    // No device yet: the video textures wait.
    slots[kPostLateUpdateUpdateVideoTextures]();
    EXPECT_EQ(audio.videoTextureUpdates, 0);
    {
        ScopedMainRecordingDevice device;
        // The first row opens every gate, and each other row closes one. A stopped world costs
        // only the fixed update (0, 1); disabled rendering or an invalid device costs only the
        // texture update (1, 0).
        const struct
        {
            bool worldPlaying, renderingEnabled, deviceValid;
            int fixedUpdates, videoTextureUpdates;
        } cases[] = {
            {true, true, true, 1, 1}, {false, true, true, 0, 1}, {true, false, true, 1, 0}, {true, true, false, 1, 0}};
        for (const auto& c : cases)
        {
            // Back to 0 for each row, so the expected numbers are the calls of that row alone.
            audio.fixedUpdates = audio.videoTextureUpdates = 0;
            SetWorldPlayingThisFrame(c.worldPlaying);
            SetRenderingEnabledThisFrame(c.renderingEnabled);
            device->SetValidState(c.deviceValid);
            slots[kFixedUpdateAudioFixedUpdate]();
            slots[kPostLateUpdateUpdateVideoTextures]();
            EXPECT_EQ(audio.fixedUpdates, c.fixedUpdates) << c.worldPlaying;
            EXPECT_EQ(audio.videoTextureUpdates, c.videoTextureUpdates) << c.renderingEnabled << " " << c.deviceValid;
        }
    }
    // Both flags are global and the rows leave them changed, so they are set to true again for the
    // tests that follow.
    SetWorldPlayingThisFrame(true);
    SetRenderingEnabledThisFrame(true);
    // Takes the pointer to the local object out of the slot before that object goes out of scope.
    SetIAudio(module);
    CleanupAudioModule();
}

// A provider whose download is complete: a few bytes of an Ogg file's start are enough to be
// refused by the kit.
class ByteProvider final : public AudioDataProvider
{
  public:
    // Only counts and never deletes, so the provider can live on the test's stack.
    void AddRef() override { ++references; }
    void Release() override { --references; }
    bool IsDownloadComplete() const override { return true; }
    void Lock() override {}
    void Unlock() override {}
    const uint8_t* GetData() const override { return bytes; }
    size_t GetReceivedSize() const override { return sizeof(bytes); }
    size_t GetTotalSize() const override { return sizeof(bytes); }

    uint8_t bytes[4] = {'O', 'g', 'g', 'S'};
    // Starts at 0, so 0 after a clip has gone means that each hold taken was given back.
    int references = 0;
};

size_t CountClips()
{
    // Counts every live clip, including those of other tests, so a result is only useful compared
    // with an earlier count.
    dynamic_array<Object*> clips(kMemTempAlloc);
    Object::FindObjectsOfType(AudioClip::GetClassType(), clips, false);
    return clips.size();
}

TEST(AudioModule, ClipsFromProvidersAreCreatedOrRefused)
{
    InitializeAudioModule();
    IAudio* audio = GetIAudio();
    ByteProvider provider;
    {
        // Without an audio manager: a clip without sound.
        AudioClip* clip = audio->CreateAudioClipFromProvider(&provider, "http://host/a.ogg", true, false, 0);
        ASSERT_NE(clip, nullptr);
        EXPECT_NE(clip->GetInstanceID(), kInstanceIDNone);
        EXPECT_TRUE(clip->HasLegacyData());
        EXPECT_EQ(clip->GetSound().GetInstance(), nullptr);
        // The clip keeps the provider although no sound was made, and its destruction below has to
        // give the reference back.
        EXPECT_EQ(clip->GetDataProvider(), &provider);
        DestroySingleObject(clip);
        EXPECT_EQ(provider.references, 0);
    }
    // Taken after the first clip was destroyed, so any increase would be a refused clip left
    // behind.
    const size_t clips = CountClips();
    // Type 0 gives no format and the url has no extension, so nothing says what the bytes are.
    EXPECT_EQ(audio->CreateAudioClipFromProvider(&provider, "http://host/noextension", true, false, 0), nullptr);
    EXPECT_EQ(audio->CreateAudioClipFromProvider(&provider, "tune.mod", true, false, 0), nullptr);
    EXPECT_EQ(CountClips(), clips) << "refused clips are destroyed";
    EXPECT_EQ(provider.references, 0);
    AudioClip* typed = audio->CreateAudioClipFromProvider(&provider, "noextension", false, false, FMOD_SOUND_TYPE_WAV);
    EXPECT_NE(typed, nullptr) << "the given type needs no extension";
    // The accepted clip holds the provider, so it is destroyed while the provider still exists.
    DestroySingleObject(typed);
    CleanupAudioModule();
}

// Records the hooks the registry's visits call.
class RecordingVideo final : public VideoRegistryEntry
{
  public:
    explicit RecordingVideo(std::string& calls, Texture* texture = nullptr) : m_Calls(calls), m_Texture(texture) {}
    void PrepareFrame() override { m_Calls += "prepare "; }
    // One pointer decides both answers: an entry made without texture is never ready and is
    // skipped by the texture update.
    bool IsFrameReady() override { return m_Texture != nullptr; }
    void PresentFrame(bool ready) override { m_Calls += ready ? "present(ready) " : "present "; }
    Texture* GetTexture() const override { return m_Texture; }
    void UpdateTexture() override { m_Calls += "texture "; }
    void Pause() override { m_Calls += "pause "; }
    void Resume() override { m_Calls += "resume "; }
    void Stop() override { m_Calls += "stop "; }

  private:
    // A reference to the test's string, so several entries write into one record and the order
    // between them can be seen.
    std::string& m_Calls;
    Texture* m_Texture;
};

TEST(AudioModule, VideoOperationsVisitTheRegistryInOrder)
{
    InitializeAudioModule();
    IAudio* audio = GetIAudio();
    // Both calls run with no recording entry registered yet, so they also cover a visit that finds
    // none of them.
    audio->UpdateVideos();
    audio->UpdateVideoTextures();
    std::string calls;
    RecordingVideo plain(calls);
    // Only a non-null address is needed: the visits test the texture pointer against null, and
    // this class never dereferences it.
    RecordingVideo textured(calls, reinterpret_cast<Texture*>(&calls));
    AddVideoRegistryEntry(&plain);
    AddVideoRegistryEntry(&textured);
    // Added a second time on purpose. The expected text has one visit of it per operation, so the
    // registry ignores the duplicate.
    AddVideoRegistryEntry(&plain);
    textured.SetTextureUpdatePending(true);
    struct Case
    {
        void (IAudio::*operation)();
        const char* calls;
    };
    // The plain entry comes first and presents without a frame, the textured one follows as ready.
    // The texture update visits both but writes one word, because only one of them has a texture.
    const Case cases[] = {
        {&IAudio::UpdateVideos, "prepare present prepare present(ready) "},
        {&IAudio::UpdateVideoTextures, "texture "},
        {&IAudio::PauseVideos, "pause pause "},
        {&IAudio::ResumeVideos, "resume resume "},
        {&IAudio::StopVideos, "stop stop "},
    };
    for (const Case& c : cases)
    {
        // Emptied before each operation, so every expected text stands for one call.
        calls.clear();
        (audio->*c.operation)();
        EXPECT_EQ(calls, c.calls);
    }
    // The flag set above was cleared by UpdateVideoTextures, the only operation here that touches
    // it.
    EXPECT_FALSE(textured.IsTextureUpdatePending());
    // One removal is enough for the entry that was added twice, as the empty record below
    // confirms. Both entries are locals and have to leave the registry before they go out of
    // scope.
    RemoveVideoRegistryEntry(&plain);
    RemoveVideoRegistryEntry(&textured);
    calls.clear();
    audio->StopVideos();
    EXPECT_EQ(calls, "");
    CleanupAudioModule();
}
} // namespace
