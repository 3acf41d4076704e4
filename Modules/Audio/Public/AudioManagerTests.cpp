/*
 * Runs the audio manager against an emulated FMOD host and checks its settings, start-up
 * fallbacks, device changes, pause clock, scripting buffers and thread checks. A test describes
 * the host through UseHost, gets its manager from Manager() and in most cases starts FMOD with
 * OnCreatedOrLoaded. Host time is a fixture field, so the mixer's clock moves on only when a test
 * changes that field and calls Update. Host settings, batch mode and the callback lists outlive a
 * single test, so tests put them back. Loops that need a fresh start-up per case destroy the
 * manager by hand and clear the fixture's pointer.
 */
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"

#include "Modules/Audio/Public/AudioClasses.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioListener.h"

#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/TestRigidbody/TestRigidbody.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/Serialize/Transfer/InMemoryTransfer.h"
#include "Runtime/TestSupport/AssertDeathTest.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
// googletest sets this up once before the tests run and tears it down after them. The audio
// classes must be registered by then, because the fixture produces its manager by class type.
class AudioObjectModel : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel(
            [](TypeRegistry& registry)
            {
                RegisterMonoScriptClass(registry);
                RegisterMonoBehaviourClass(registry);
                RegisterAudioClasses(registry);
                RegisterTestRigidbody(registry);
            });
    }
    void TearDown() override { CleanupObjectModel(); }
};
// googletest takes ownership of the environment, so it is not deleted here. Registering it from a
// namespace-scope initializer puts it in place before the tests are run from main.
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new AudioObjectModel);

// Holds at most one manager at a time. A test that wants a special host must call UseHost before
// the start-up that should see it.
class AudioManagerTest : public testing::Test
{
  protected:
    AudioManagerTest() { UseHost(FMOD::HostSettings()); }
    ~AudioManagerTest() override
    {
        // There is nothing to tear down when a test never asked for a manager, or destroyed its
        // own and cleared the pointer. The context entry goes first, so that the global lookup
        // does not lead to a manager that is being destroyed.
        if (m_Manager)
        {
            SetManagerPtrInContext(kAudioManager, nullptr);
            m_Manager->CleanupOnMainThread();
            DestroySingleObject(m_Manager);
        }
        // The clock installed by UseHost captures this fixture. Putting default settings back
        // keeps the host from calling into a fixture that no longer exists.
        FMOD::SetHostSettings(FMOD::HostSettings());
    }

    // Works on a copy and replaces its clock, so a clock set by the caller is lost. A test that
    // edits its own settings afterwards must pass them in again for the change to count.
    void UseHost(FMOD::HostSettings host)
    {
        host.clock = [this] { return m_Seconds; };
        FMOD::SetHostSettings(host);
    }

    // Makes the manager on first use and publishes it in the context, where GetAudioManager() can
    // find it. It does not start FMOD; that is left to OnCreatedOrLoaded. After a test has cleared
    // m_Manager, the next call makes a new one.
    AudioManager& Manager()
    {
        if (!m_Manager)
        {
            m_Manager =
                static_cast<AudioManager*>(Object::Produce(AudioManager::GetClassType(), AudioManager::GetClassType(),
                                                           kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
            m_Manager->Reset();
            SetManagerPtrInContext(kAudioManager, m_Manager);
        }
        return *m_Manager;
    }

    std::string GroupName(FMOD::ChannelGroup* group)
    {
        char name[64] = {};
        group->getName(name, sizeof(name));
        return name;
    }

    AudioManager* m_Manager = nullptr;
    // Host time in seconds, read by the host through the clock lambda. It stands still until a
    // test writes it.
    double m_Seconds = 0;
};

TEST_F(AudioManagerTest, TheSettingsAreSerializedInTheirOrder)
{
    TypeTree tree;
    BuildTypeTreeForObject(Manager(), tree, 0);
    std::string described = InMemoryTransfer::DescribeTypeTree(tree.Root());
    // Each search starts where the last key was found, so a key that moved ahead of its
    // predecessor is not found and the test fails. The space and colon around the key make it
    // match a whole name, as in " m_Volume:".
    size_t at = 0;
    for (const char* key : {"m_Volume", "Rolloff Scale", "Doppler Factor", "Default Speaker Mode", "m_SampleRate",
                            "m_DSPBufferSize", "m_VirtualVoiceCount", "m_RealVoiceCount", "m_SpatializerPlugin",
                            "m_AmbisonicDecoderPlugin", "m_DisableAudio", "m_VirtualizeEffects"})
    {
        size_t found = described.find(std::string(" ") + key + ":", at);
        ASSERT_NE(found, std::string::npos) << key << " in\n" << described;
        at = found;
    }
}

// Settings outside their ranges are clamped.
TEST_F(AudioManagerTest, ClampsItsSettings)
{
    // Together the rows show these ranges: speaker mode 1 to 7, sample rate 0 to 96000, buffer
    // size 0 to 8192, virtual voices 1 to 4095, real voices 1 to 255 and volume 0 to 1. In the
    // last row only the speaker mode is out of range, so the other values must come through
    // unchanged.
    struct Case
    {
        int speakerMode, sampleRate, dspBuffer, virtualVoices, realVoices;
        float volume;
        int expectSpeakerMode, expectSampleRate, expectDspBuffer, expectVirtual, expectReal;
        float expectVolume;
    } cases[] = {
        {0, 100000, 10000, 0, 300, 1.5f, 1, 96000, 8192, 1, 255, 1.0f},
        {9, -5, -1, 5000, 0, -0.5f, 7, 0, 0, 4095, 1, 0.0f},
        {-3, 44100, 512, 64, 16, 0.25f, 1, 44100, 512, 64, 16, 0.25f},
    };
    AudioManager& manager = Manager();
    for (const Case& c : cases)
    {
        manager.SetSpeakerMode(c.speakerMode);
        manager.SetSampleRate(c.sampleRate);
        manager.SetDSPBufferSize(c.dspBuffer);
        manager.SetVolume(c.volume);
        InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{manager});
        // The voice counts sit right after the buffer size.
        int32_t voices[2] = {c.virtualVoices, c.realVoices};
        // Six four-byte fields come first: volume, rolloff scale, doppler factor, speaker mode,
        // sample rate and buffer size, and 6 * 4 = 24. A field added before the voice counts would
        // shift this offset.
        std::memcpy(bytes.data() + 24, voices, sizeof(voices));
        InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{manager});
        // The voice counts came in through the raw bytes and not through a setter, so their
        // expected values are checked after this call.
        manager.CheckConsistency();
        EXPECT_EQ(manager.GetSpeakerMode(), c.expectSpeakerMode);
        EXPECT_EQ(manager.GetSampleRate(), c.expectSampleRate);
        EXPECT_EQ(manager.GetDSPBufferSize(), c.expectDspBuffer);
        EXPECT_EQ(manager.GetVirtualVoiceCount(), c.expectVirtual);
        EXPECT_EQ(manager.GetRealVoiceCount(), c.expectReal);
        EXPECT_EQ(manager.GetVolume(), c.expectVolume);
    }
}

// Without a system the queries still have to answer. Clock, rate, buffer length and driver count
// are 0, but the channel count is 2. A direct InitializeSystem call must be refused as well, not
// just the start-up on load.
TEST_F(AudioManagerTest, DisabledAudioMakesNoKitSystem)
{
    AudioManager& manager = Manager();
    manager.SetDisableAudio(true);
    manager.OnCreatedOrLoaded(0);
    EXPECT_EQ(manager.GetFMODSystem(), nullptr);
    EXPECT_FALSE(manager.InitializeSystem(FMOD_OUTPUTTYPE_AUTODETECT));
    EXPECT_EQ(manager.GetDSPClock(), 0u);
    EXPECT_EQ(manager.GetOutputSampleRate(), 0);
    EXPECT_EQ(manager.GetDSPBufferLength(), 0);
    EXPECT_EQ(manager.GetNumOutputDrivers(), 0);
    EXPECT_EQ(manager.GetOutputChannelCount(), 2);
}

// Start-up builds the four groups under the master with the master DSP at its head, keeps the
// granted buffer length, and an unchanged reload does nothing.
TEST_F(AudioManagerTest, StartsTheKitWithItsGroupTree)
{
    AudioManager& manager = Manager();
    manager.OnCreatedOrLoaded(0);
    FMOD::System* system = manager.GetFMODSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(manager.GetDSPBufferSize(), 1024) << "the kit's default length, granted";
    FMOD::ChannelGroup* master = manager.GetChannelGroup_FMODMaster();
    ASSERT_NE(master, nullptr);
    int count = 0;
    ASSERT_EQ(master->getNumGroups(&count), FMOD_OK);
    // The master has two direct children, not four, because each UseVolume group hangs below its
    // IgnoreVolume group.
    ASSERT_EQ(count, 2);
    FMOD::ChannelGroup* parent = nullptr;
    manager.GetChannelGroup_FX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager.GetChannelGroup_FX_IgnoreVolume());
    manager.GetChannelGroup_NoFX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager.GetChannelGroup_NoFX_IgnoreVolume());
    manager.GetChannelGroup_FX_IgnoreVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, master);
    EXPECT_EQ(GroupName(manager.GetChannelGroup_NoFX_IgnoreVolume()), "NoFX_IgnoreVol");
    FMOD::DSP* head = nullptr;
    ASSERT_EQ(master->getDSPHead(&head), FMOD_OK);
    char name[32] = {};
    head->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "MasterDSP");

    // The handler has no capture and so counts in a static. It is set to zero here because a
    // static keeps its value when the test is repeated in one process.
    static int s_Notifications = 0;
    s_Notifications = 0;
    auto count_ = [](bool) { ++s_Notifications; };
    GlobalCallbacks::Get().audioConfigurationChanged.Register(count_);
    manager.OnCreatedOrLoaded(0);
    EXPECT_EQ(manager.GetFMODSystem(), system);
    manager.Update();
    EXPECT_EQ(s_Notifications, 0) << "nothing changed, nothing reloaded";
    // This differs from the rate the system was started with, so the next load does reload and
    // notifies once, without waiting for an Update.
    manager.SetSampleRate(44100);
    manager.OnCreatedOrLoaded(0);
    EXPECT_EQ(manager.GetOutputSampleRate(), 44100);
    EXPECT_EQ(s_Notifications, 1);
    // The callback list is global, so a handler left in it would still be called during later
    // tests.
    GlobalCallbacks::Get().audioConfigurationChanged.Unregister(count_);

    // The master DSP counts the mixed frames into the shared clock.
    m_Seconds = 0.5;
    manager.Update();
    uint64_t reached = manager.GetDSPClock();
    EXPECT_GT(reached, 0u);
    // Host time has not moved since the last Update, so no further frames are mixed and the shared
    // clock must still hold the value read before.
    manager.Update();
    EXPECT_EQ(AudioManager::GetMixState().outputClock, reached);
}

// A refused custom rate falls back to the kit's rate with one warning; when that is refused too,
// the driver's own rate is used after two more.
TEST_F(AudioManagerTest, FallsBackThroughTheSampleRates)
{
    struct Case
    {
        std::vector<int> refused;
        int expectRate;
        size_t expectWarnings;
    } cases[] = {{{44100}, 48000, 1}, {{44100, 48000}, 32000, 3}};
    // In the first case only 44100 is refused, which gives 48000 and one warning. In the second
    // 48000 is refused too, which adds two warnings, three in all, and leaves the driver's 32000.
    for (const Case& c : cases)
    {
        FMOD::HostSettings host;
        host.refusedRates = c.refused;
        // A rate unlike both 44100 and 48000 shows that the result came from the driver and not
        // from an earlier step.
        host.drivers[0].rate = 32000;
        UseHost(host);
        LogCapture log;
        AudioManager& manager = Manager();
        manager.SetSampleRate(44100);
        manager.OnCreatedOrLoaded(0);
        ASSERT_NE(manager.GetFMODSystem(), nullptr);
        EXPECT_EQ(manager.GetOutputSampleRate(), c.expectRate);
        size_t warnings = 0;
        for (const CapturedLogEntry& entry : log.GetEntries())
            warnings += entry.type == kLogTypeWarning;
        EXPECT_EQ(warnings, c.expectWarnings);
        EXPECT_EQ(log.CountMessage("FMOD failed to set the software format to the custom sample rate 44100, trying "
                                   "software fallback rate 48000"),
                  1u);
        SetManagerPtrInContext(kAudioManager, nullptr);
        m_Manager->CleanupOnMainThread();
        DestroySingleObject(m_Manager);
        // Clearing the pointer makes the next case start with a new manager and keeps the
        // fixture's destructor from destroying this one a second time.
        m_Manager = nullptr;
    }
}

// When no output but no sound opens, the kit runs on no sound; when even that fails, audio is off
// for the run.
TEST_F(AudioManagerTest, FallsBackToNoSoundAndThenToNoAudio)
{
    FMOD::HostSettings host;
    // The mask has one bit per output type. Automatic detection is type 0, so only bit 0 is set
    // and the no-sound output can still open.
    host.failingOutputs = 1u << FMOD_OUTPUTTYPE_AUTODETECT;
    UseHost(host);
    // A batch run says so on the console; an interactive one runs on an emulated output until
    // the application resumes, which reloads.
    const bool wasBatch = IsBatchMode();
    for (bool batch : {true, false})
    {
        SetBatchMode(batch);
        LogCapture log;
        AudioManager& manager = Manager();
        manager.OnCreatedOrLoaded(0);
        ASSERT_NE(manager.GetFMODSystem(), nullptr);
        FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
        manager.GetFMODSystem()->getOutput(&output);
        EXPECT_EQ(output, FMOD_OUTPUTTYPE_NOSOUND);
        EXPECT_EQ(manager.IsRunningOnEmulatedOutput(), IsInteractiveSession());
        // The fallback worked, yet the last error still tells why the requested output was
        // refused.
        EXPECT_EQ(manager.GetLastErrorCode(), FMOD_ERR_OUTPUT_INIT);
        EXPECT_TRUE(log.Contains("FMOD was unable to select requested output: 0: \"The output could not be "
                                 "initialised.\" (60)"));
        // Resuming ends the emulated output in both modes, and a system must still exist
        // afterwards.
        manager.SetApplicationPause(true);
        manager.SetApplicationPause(false);
        EXPECT_FALSE(manager.IsRunningOnEmulatedOutput());
        EXPECT_NE(manager.GetFMODSystem(), nullptr);
        SetManagerPtrInContext(kAudioManager, nullptr);
        m_Manager->CleanupOnMainThread();
        DestroySingleObject(m_Manager);
        m_Manager = nullptr;
    }
    // Batch mode belongs to the whole process, so the value found at the start is put back for
    // later tests.
    SetBatchMode(wasBatch);
    // With every bit set the no-sound output fails too, which leaves nothing to fall back to.
    host.failingOutputs = ~0u;
    UseHost(host);
    LogCapture log;
    AudioManager& manager = Manager();
    manager.OnCreatedOrLoaded(0);
    EXPECT_EQ(manager.GetFMODSystem(), nullptr);
    EXPECT_TRUE(manager.IsAudioDisabled());
    EXPECT_TRUE(log.Contains("Unable to initalize any audio device (even FMOD nosound device), please check your "
                             "audio drivers and/or hardware for malfunction"));
}

// A configuration-changed handler that reconfigures again runs twice in one chain at most.
TEST_F(AudioManagerTest, StopsRecursiveConfigurationNotifications)
{
    // The handler cannot capture a local, so the count is static and is reset for repeated runs.
    static int s_Calls = 0;
    s_Calls = 0;
    auto reconfigure = [](bool)
    {
        ++s_Calls;
        GetAudioManager().MarkConfigurationChanged(false);
        GetAudioManager().FireConfigurationChanged();
    };
    AudioManager& manager = Manager();
    GlobalCallbacks::Get().audioConfigurationChanged.Register(reconfigure);
    LogCapture log;
    manager.MarkConfigurationChanged(true);
    // This fires call 1, whose own firing makes call 2. The firing inside call 2 is dropped with
    // the single log entry, so the count stops at 2 instead of growing without end.
    manager.FireConfigurationChanged();
    GlobalCallbacks::Get().audioConfigurationChanged.Unregister(reconfigure);
    EXPECT_EQ(s_Calls, 2);
    EXPECT_EQ(log.CountMessage("It appears that OnAudioConfigurationChanged is being called recursively and therefore "
                               "the calls have been aborted after two recursions. Use the deviceWasChanged argument "
                               "to only call AudioSettings.SetConfiguration in response to device changes."),
              1u);
}

// Pausing and unpausing adds exactly the paused span of output clock; the same value twice
// changes nothing.
TEST_F(AudioManagerTest, CountsThePausedOutputClock)
{
    AudioManager& manager = Manager();
    manager.OnCreatedOrLoaded(0);
    m_Seconds = 1.0;
    manager.Update();
    // No Update runs between this reading and SetPause, so the pause begins at exactly this clock
    // value. The end is read the same way just before unpausing, which is why the paused total can
    // be compared for equality.
    uint64_t start = manager.GetDSPClock();
    manager.SetPause(true);
    manager.SetPause(true);
    // One second of host time passes during the pause. The output clock keeps counting mixed
    // frames meanwhile, so the end lies after the start.
    m_Seconds = 2.0;
    manager.Update();
    uint64_t end = manager.GetDSPClock();
    // SetPause changes the answer for the argument false only; with true the manager still reports
    // that it is not paused.
    EXPECT_TRUE(manager.IsAudioPaused(false));
    EXPECT_FALSE(manager.IsAudioPaused(true));
    manager.SetPause(false);
    manager.SetPause(false);
    EXPECT_EQ(manager.GetTotalPausedClock(), end - start);
    EXPECT_GT(end, start);
}

// A device is named by the 16 raw bytes of its GUID, and the driver index afterwards shows which
// one is in use. The steps build on each other: the failed selections must leave driver 1 from the
// first one in place.
TEST_F(AudioManagerTest, SelectsOutputDevicesById)
{
    FMOD::HostSettings host;
    FMOD::HostDriver second = FMOD::HostSettings::DefaultDriver();
    second.name = "Second";
    second.guid.data1 = 2;
    FMOD::HostDriver broken = second;
    broken.name = "Broken";
    broken.guid.data1 = 3;
    broken.failsToOpen = true;
    host.drivers = {FMOD::HostSettings::DefaultDriver(), second, broken};
    UseHost(host);
    AudioManager& manager = Manager();
    manager.OnCreatedOrLoaded(0);
    ASSERT_NE(manager.GetFMODSystem(), nullptr);
    // Starts from a zeroed GUID and sets only data1, the one part in which the second and the
    // broken driver differ.
    auto idOf = [](unsigned int data1)
    {
        FMOD_GUID guid = {};
        guid.data1 = data1;
        std::array<unsigned char, 16> id;
        std::memcpy(id.data(), &guid, 16);
        return id;
    };
    int driver = -1;
    EXPECT_TRUE(manager.SelectOutputDevice(idOf(2).data()));
    manager.GetFMODSystem()->getDriver(&driver);
    EXPECT_EQ(driver, 1);
    // No driver has the id 9, so this fails at the lookup. The id 3 below is in the list, but its
    // driver does not open.
    EXPECT_FALSE(manager.SelectOutputDevice(idOf(9).data()));
    EXPECT_FALSE(manager.SelectOutputDevice(idOf(3).data()));
    manager.GetFMODSystem()->getDriver(&driver);
    EXPECT_EQ(driver, 1) << "a driver that fails to open gives the previous one back";
    // A null id asks for the default device, which is driver 0 here.
    EXPECT_TRUE(manager.SelectOutputDevice(nullptr));
    manager.GetFMODSystem()->getDriver(&driver);
    EXPECT_EQ(driver, 0);
}

// One entry per notification holds its argument, so comparing the whole vector checks both how
// many arrived and what they said. It lives at namespace scope because the handler is a plain
// function without state.
std::vector<bool> g_ConfigurationChanges;
void RecordConfigurationChange(bool deviceWasChanged) { g_ConfigurationChanges.push_back(deviceWasChanged); }

// A change of the host's device list selects the stored device again and reports a device change;
// when the device is gone, the kit is reset.
TEST_F(AudioManagerTest, ADeviceListChangeSelectsTheStoredDeviceAgainOrResetsTheKit)
{
    FMOD::HostSettings host;
    FMOD::HostDriver second = FMOD::HostSettings::DefaultDriver();
    second.name = "Second";
    second.guid.data1 = 2;
    host.drivers = {FMOD::HostSettings::DefaultDriver(), second};
    UseHost(host);
    AudioManager& manager = Manager();
    manager.OnCreatedOrLoaded(0);
    ASSERT_NE(manager.GetFMODSystem(), nullptr);
    FMOD_GUID guid = {};
    guid.data1 = 2;
    unsigned char id[16];
    std::memcpy(id, &guid, sizeof(id));
    // This selection is the stored device that the manager goes back to when the list changes.
    ASSERT_TRUE(manager.SelectOutputDevice(id));
    // Gives a notification still waiting from the start-up or the selection a chance to go out
    // before the recorder is registered.
    manager.Update();
    g_ConfigurationChanges.clear();
    GlobalCallbacks::Get().audioConfigurationChanged.Register(&RecordConfigurationChange);

    // The host only raises the notice here; the test looks for the manager's reaction after the
    // next Update.
    FMOD::NotifyDeviceListChanged();
    manager.Update();
    EXPECT_EQ(g_ConfigurationChanges, std::vector<bool>{true});
    int driver = -1;
    manager.GetFMODSystem()->getDriver(&driver);
    EXPECT_EQ(driver, 1);

    // The stored device is gone from the list.
    host.drivers.pop_back();
    UseHost(host);
    g_ConfigurationChanges.clear();
    LogCapture log;
    FMOD::NotifyDeviceListChanged();
    manager.Update();
    EXPECT_EQ(log.CountMessage("Default audio device was changed, but the audio system failed to initialize it. "
                               "Attempting to reset sound system."),
              1u);
    // The reset reloads the kit and reports a configuration change without a device change.
    EXPECT_EQ(g_ConfigurationChanges, std::vector<bool>{false});
    GlobalCallbacks::Get().audioConfigurationChanged.Unregister(&RecordConfigurationChange);
}
} // namespace

namespace
{
// A mode above the driver's is lowered to the driver's; the matrix mode is kept and may fall back
// to stereo with a warning.
TEST_F(AudioManagerTest, LowersTheSpeakerModeToTheDrivers)
{
    FMOD::HostSettings host;
    // The driver offers quad, so mode 5 is lowered to 4 channels, while mode 2 lies below it and
    // stays at 2. Mode 7 is the matrix mode, which is not lowered; the host refuses it, and stereo
    // with the warning follows.
    host.drivers[0].speakerMode = FMOD_SPEAKERMODE_QUAD;
    host.refusedSpeakerModes = {FMOD_SPEAKERMODE_MATRIX};
    UseHost(host);
    struct Case
    {
        int requested;
        int outputChannels;
        bool warned;
    } cases[] = {{5, 4, false}, {2, 2, false}, {7, 2, true}};
    for (const Case& c : cases)
    {
        LogCapture log;
        // Each case gets a new manager, so a speaker mode lowered by one start-up cannot affect
        // the next case.
        AudioManager& manager = Manager();
        manager.SetSpeakerMode(c.requested);
        manager.OnCreatedOrLoaded(0);
        ASSERT_NE(manager.GetFMODSystem(), nullptr);
        int channels = 0;
        manager.GetFMODSystem()->getSoftwareFormat(nullptr, nullptr, &channels, nullptr, nullptr, nullptr);
        EXPECT_EQ(channels, c.outputChannels) << c.requested;
        EXPECT_EQ(log.Contains("FMOD could not set speaker mode to the one specified "
                               "in the project settings (7). Falling back to stereo."),
                  c.warned);
        SetManagerPtrInContext(kAudioManager, nullptr);
        m_Manager->CleanupOnMainThread();
        DestroySingleObject(m_Manager);
        m_Manager = nullptr;
    }
}

// The kit keeps the length it was last given across a close, so a setting of 0 takes the length
// the kit had at the first start-up, not the one the last start-up set.
TEST_F(AudioManagerTest, ABufferSizeOfZeroAsksForTheKitsDefaultLengthOfTheFirstStartup)
{
    // One manager goes through all three start-ups, because the length of the first has to be
    // remembered across the later ones.
    AudioManager& manager = Manager();
    manager.OnCreatedOrLoaded(0);
    ASSERT_NE(manager.GetFMODSystem(), nullptr);
    const int defaultLength = manager.GetDSPBufferSize();
    // If the default were 256, the last step could not tell the remembered default from the length
    // left behind by the step before.
    ASSERT_NE(defaultLength, 256);
    // Asking for 256 must give 256. Asking for 0 after that must give the first start-up's length
    // again and not the 256 still set in the kit.
    for (const int asked : {256, 0})
    {
        manager.SetDSPBufferSize(asked);
        manager.OnCreatedOrLoaded(0);
        const int expected = asked != 0 ? asked : defaultLength;
        // The setting takes over the granted length, so after a start-up with 0 it holds the real
        // length, the same as the running system reports.
        EXPECT_EQ(manager.GetDSPBufferSize(), expected) << asked;
        EXPECT_EQ(manager.GetDSPBufferLength(), expected) << asked;
    }
}

// The samples buffers are managed arrays of the domain: when the assemblies load (again), the
// running manager makes both anew.
TEST_F(AudioManagerTest, TheScriptingBuffersAreMadeAgainWhenTheAssembliesLoad)
{
    // The buffers are managed arrays, so a scripting runtime has to exist before any can be made.
    EnsureTestScriptingRuntime();
    AudioManager& manager = Manager();
    manager.OnCreatedOrLoaded(0);
    ASSERT_NE(manager.GetFMODSystem(), nullptr);
    const size_t length = AudioManager::GetReaderBufferLength();
    ASSERT_EQ(manager.GetReaderBuffer(length), nullptr) << "made on demand or once the assemblies load";
    GlobalCallbacks::Get().didLoadScriptingAssemblies.Invoke();
    const ScriptingArrayPtr reader = manager.GetReaderBuffer(length);
    const ScriptingArrayPtr filter = manager.GetFilterBuffer(1);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(filter, nullptr);
    // The second load must replace both arrays. The old pointers are kept just to compare
    // addresses and their contents are not read.
    GlobalCallbacks::Get().didLoadScriptingAssemblies.Invoke();
    EXPECT_NE(manager.GetReaderBuffer(length), reader);
    EXPECT_NE(manager.GetFilterBuffer(1), filter);
    // A null pointer would also differ from the old filter buffer, so it is ruled out separately.
    EXPECT_NE(manager.GetFilterBuffer(1), nullptr);
}

// The manager's main-thread interface refuses a call from another thread.
using AudioManagerDeathTest = AudioManagerTest;

// The suite name ends in DeathTest so that googletest runs it ahead of the ordinary suites, before
// they can start threads. The alias keeps the same fixture under that name.
TEST_F(AudioManagerDeathTest, TheMainThreadInterfaceOffTheMainThreadAborts)
{
    VORUN_SKIP_UNLESS_ASSERTS_ENABLED();
    // In this style the child process starts the test program anew and runs up to the death
    // statement, which does not depend on forking a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AudioManager& manager = Manager();
    // Lambdas without a capture convert to plain function pointers, so calls with different
    // parameters fit in one table. A new method that must stay on the main thread needs its own
    // row here.
    const std::pair<const char*, void (*)(AudioManager&)> calls[] = {
        {"InitializeSystem", [](AudioManager& m) { m.InitializeSystem(FMOD_OUTPUTTYPE_NOSOUND); }},
        {"CloseSystem", [](AudioManager& m) { m.CloseSystem(); }},
        {"ReloadSystem", [](AudioManager& m) { m.ReloadSystem(); }},
        {"CleanupOnMainThread", [](AudioManager& m) { m.CleanupOnMainThread(); }},
        {"SetPause", [](AudioManager& m) { m.SetPause(true); }},
        {"SetApplicationPause", [](AudioManager& m) { m.SetApplicationPause(true); }},
        {"Update", [](AudioManager& m) { m.Update(); }},
        {"FixedUpdate", [](AudioManager& m) { m.FixedUpdate(); }},
        {"SelectOutputDevice", [](AudioManager& m) { m.SelectOutputDevice(nullptr); }},
        {"AddActiveSource", [](AudioManager& m) { m.AddActiveSource(nullptr); }},
        {"RemoveSource", [](AudioManager& m) { m.RemoveSource(nullptr); }},
        {"ScheduleSource", [](AudioManager& m) { m.ScheduleSource(nullptr, 0.0); }},
        {"UnscheduleSource", [](AudioManager& m) { m.UnscheduleSource(nullptr); }},
        {"AddAudioListener", [](AudioManager& m) { m.AddAudioListener(nullptr); }},
        {"RemoveAudioListener", [](AudioManager& m) { m.RemoveAudioListener(nullptr); }},
        {"GetScriptingBuffers", [](AudioManager& m) { m.GetScriptingBuffers(); }},
        {"AddCustomFilter", [](AudioManager& m) { m.AddCustomFilter(nullptr); }},
        {"RemoveCustomFilter", [](AudioManager& m) { m.RemoveCustomFilter(nullptr); }},
    };
    for (const auto& [name, call] : calls)
    {
        // Before C++20 a lambda cannot capture a structured binding, so the pointer is copied into
        // an ordinary variable first.
        void (*const body)(AudioManager&) = call;
        // The pattern accepts any source file whose name starts with AudioManager, at any line, so
        // methods can move between those files. The failed condition and its message must match,
        // which keeps a crash for another reason from passing.
        EXPECT_DEATH(RunOnAnotherThread([&] { body(manager); }),
                     "AudioManager[A-Za-z]*\\.cpp:[0-9]+: VORUN_ASSERT\\(CurrentThread::IsMainThread\\(\\)\\) failed: "
                     "called off the main thread")
            << name;
    }
}
} // namespace
