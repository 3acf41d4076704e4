/*
 * Applies the project's audio settings to the kit and drives the kit once per frame. Loading the
 * settings clamps them, starts the kit if needed and reloads it when a start-up setting differs
 * from the one in use. Update then runs mixers, sources and listeners before the kit's own update,
 * and does requested resets and change notifications after it. A null m_FMODSystem means the kit
 * is not running, and the clock, format, driver and pause methods test for it first. The managed
 * hooks and the mix state are static, so they outlive a single manager.
 */
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/sound/SoundManager.h"

#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioPluginHost.h"
#include "Modules/Audio/Public/AudioSettingClamp.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr const char* kAudioManagerSource = "Modules/Audio/Public/AudioManager";

AudioManager::ConfigurationChangedHook g_ConfigurationChangedHook = nullptr;
AudioManager::ManagerUpdateHook g_ManagerUpdateHook = nullptr;
AudioManager::SourcePlayHook g_SourcePlayHook = nullptr;

template <typename Transfer> void TransferAudioManagerLayout(AudioManager& manager, Transfer& transfer)
{
    manager.TransferSettings(transfer);
}

// Compares raw bytes, so a must point to at least sizeof(FMOD_GUID) bytes.
bool SameID(const unsigned char* a, const FMOD_GUID& b) { return std::memcmp(a, &b, sizeof(FMOD_GUID)) == 0; }
} // namespace

IMPLEMENT_OBJECT_CLASS(AudioManager, GlobalGameManager, "Audio", AudioManager::kClassID, kClassFlagsNone)
IMPLEMENT_TRANSFER_FIELDS(AudioManager, GlobalGameManager, TransferAudioManagerLayout)

template <typename Transfer> void AudioManager::TransferSettings(Transfer& transfer)
{
    // These names and their order are the stored layout, so changing either changes how saved
    // settings are read. The Align calls after the strings and after the two bools pad data of
    // uneven length.
    transfer.Transfer("m_Volume", m_Volume);
    transfer.Transfer("Rolloff Scale", m_RolloffScale);
    transfer.Transfer("Doppler Factor", m_DopplerFactor);
    transfer.Transfer("Default Speaker Mode", m_DefaultSpeakerMode);
    transfer.Transfer("m_SampleRate", m_SampleRate);
    transfer.Transfer("m_DSPBufferSize", m_DSPBufferSize);
    transfer.Transfer("m_VirtualVoiceCount", m_VirtualVoiceCount);
    transfer.Transfer("m_RealVoiceCount", m_RealVoiceCount);
    transfer.Transfer("m_SpatializerPlugin", m_SpatializerPlugin);
    transfer.Align();
    transfer.Transfer("m_AmbisonicDecoderPlugin", m_AmbisonicDecoderPlugin);
    transfer.Align();
    transfer.Transfer("m_DisableAudio", m_DisableAudio);
    transfer.Transfer("m_VirtualizeEffects", m_VirtualizeEffects);
    transfer.Align();
}

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Registered with this as the callback's argument, so the same pair has to be unregistered
    // before the manager dies; CleanupOnMainThread and the destructor both do it.
    GlobalCallbacks::Get().didLoadScriptingAssemblies.Register(&RecreateScriptingBuffersAfterAssemblyLoad, this);
}

AudioManager::~AudioManager()
{
    GlobalCallbacks::Get().didLoadScriptingAssemblies.Unregister(&RecreateScriptingBuffersAfterAssemblyLoad, this);
}

void AudioManager::SetOutputDeviceID(const unsigned char* id)
{
    // Reads 16 bytes from a non-null id and does not switch the device; SelectOutputDevice does
    // that.
    if (id)
        std::memcpy(m_OutputDeviceID, id, sizeof(m_OutputDeviceID));
    else
        std::memset(m_OutputDeviceID, 0, sizeof(m_OutputDeviceID));
}

AudioMixState& AudioManager::GetMixState()
{
    // Made on first use and shared by all callers, so references to it stay valid when a manager
    // is destroyed.
    static AudioMixState s_MixState;
    return s_MixState;
}

void AudioManager::SetManagedHooks(ConfigurationChangedHook configurationChanged, ManagerUpdateHook update,
                                   SourcePlayHook sourcePlay)
{
    g_ConfigurationChangedHook = configurationChanged;
    g_ManagerUpdateHook = update;
    g_SourcePlayHook = sourcePlay;
}

void AudioManager::ReportSourcePlay(AudioSource& source)
{
    if (g_SourcePlayHook)
        g_SourcePlayHook(source);
}

void AudioManager::Reset()
{
    // Restores the serialized settings to the values of their member initializers. A running kit
    // keeps its state until OnCreatedOrLoaded applies the settings.
    GlobalGameManager::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin = "";
    m_AmbisonicDecoderPlugin = "";
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
}

void AudioManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    m_Volume = ClampAudioSetting(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = ClampAudioSetting(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = ClampAudioSetting(m_DopplerFactor, 0.0f, 10.0f);
    // Out-of-range values move to the nearest bound, so speaker mode 0 becomes 1 and 9 becomes 7.
    // Sample rate and buffer size may stay 0, their default, while both voice counts are at least
    // 1.
    m_DefaultSpeakerMode = std::clamp(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = std::clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, 255);
}

void AudioManager::OnCreatedOrLoaded(int32_t mode)
{
    GlobalGameManager::OnCreatedOrLoaded(mode);
    CheckConsistency();
    if (m_DisableAudio)
        return;
    if (!m_FMODSystem)
    {
        InitializeSystem(FMOD_OUTPUTTYPE_AUTODETECT);
        m_IsPaused = false;
        if (!m_FMODSystem)
            return;
    }
    // These five settings take effect when the kit starts, so a difference from the active values
    // calls for a reload. Volume and rolloff are applied to the running kit below.
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode || m_SampleRate != m_ActiveSampleRate ||
        m_DSPBufferSize != m_ActiveDSPBufferSize || m_VirtualVoiceCount != m_ActiveVirtualVoiceCount ||
        m_RealVoiceCount != m_ActiveRealVoiceCount)
    {
        ReloadSystem();
        // A reload can leave no system behind, so the pointer is tested again before use.
        if (!m_FMODSystem)
            return;
    }
    m_AppliedVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVolume)
        m_ChannelGroup_FX_UseVolume->setVolume(m_AppliedVolume);
    if (m_ChannelGroup_NoFX_UseVolume)
        m_ChannelGroup_NoFX_UseVolume->setVolume(m_AppliedVolume);
    // Doppler shift is the audio source's: the kit's own stays off.
    m_FMODSystem->set3DSettings(0.0f, 1.0f, m_RolloffScale);
}

void AudioManager::CleanupOnMainThread()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (m_FMODSystem)
    {
        // Closing comes before release because it still works on the system; the pointer is then
        // cleared so that later queries answer 0.
        CloseSystem();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    m_Listeners.clear();
    m_PluginEffectDefinitions.clear();
    m_PluginEffectDefinitions.shrink_to_fit();
    ClearAudioPluginList();
    // The lists hold plain pointers; clearing them forgets the sources without destroying them.
    m_ActiveSources.clear();
    m_ScheduledSources.clear();
    DestroyScriptingBuffers();
    GlobalCallbacks::Get().didLoadScriptingAssemblies.Unregister(&RecreateScriptingBuffersAfterAssemblyLoad, this);
    GlobalGameManager::CleanupOnMainThread();
}

uint64_t AudioManager::GetDSPClock() const
{
    if (!m_FMODSystem)
        return 0;
    unsigned int hi = 0, lo = 0;
    m_FMODSystem->getDSPClock(&hi, &lo);
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. With hi = 1 and
    // lo = 5 the clock is 4294967301.
    return static_cast<uint64_t>(hi) << 32 | lo;
}

int AudioManager::GetOutputSampleRate() const
{
    if (!m_FMODSystem)
        return 0;
    // Stays 0 if the kit call fails, because its result is not looked at.
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

int AudioManager::GetDSPBufferLength() const
{
    if (!m_FMODSystem)
        return 0;
    unsigned int blockSize = 0;
    VORUN_FMOD_CHECK(kAudioManagerSource, m_FMODSystem->getDSPBufferSize(&blockSize, nullptr),
                     "m_FMODSystem->getDSPBufferSize(&blockSize, NULL)");
    return static_cast<int>(blockSize);
}

int AudioManager::GetNumOutputDrivers() const
{
    if (!m_FMODSystem)
        return 0;
    int numDrivers = 0;
    VORUN_FMOD_CHECK(kAudioManagerSource, m_FMODSystem->getNumDrivers(&numDrivers),
                     "m_FMODSystem->getNumDrivers(&numDrivers)");
    return numDrivers;
}

int AudioManager::GetOutputChannelCount() const
{
    // Indexed by speaker mode minus 1: mode 4 gives 5 channels and mode 6 gives 8. Mode 7, which
    // the settings allow, falls outside the table and gives 2, as does a kit that is not running.
    static const int kChannels[] = {1, 2, 4, 5, 6, 8};
    if (!m_FMODSystem || m_ActiveSpeakerMode < 1 || m_ActiveSpeakerMode > 6)
        return 2;
    return kChannels[m_ActiveSpeakerMode - 1];
}

bool AudioManager::IsAudioPaused(bool ignoreListenerPause) const
{
    // The application's pause counts in both cases; the flag leaves out just the pause set through
    // SetPause.
    return m_IsPausedByApplication || (!ignoreListenerPause && m_IsPaused);
}

void AudioManager::SetPause(bool pause)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (pause == m_IsPaused)
        return;
    m_IsPaused = pause;
    UpdatePauseState();
}

void AudioManager::SetApplicationPause(bool pause)
{
    VORUN_ASSERT_MAIN_THREAD();
    m_IsPausedByApplication = pause;
    // Resuming while on emulated output restarts the kit first, so the pause update below reaches
    // the sources on the new system.
    if (!pause && m_EmulatedOutput && m_FMODSystem)
    {
        ReloadSystem();
        m_EmulatedOutput = false;
    }
    UpdatePauseState();
}

void AudioManager::UpdatePauseState()
{
    if (!m_FMODSystem)
        return;
    bool paused = m_IsPaused || m_IsPausedByApplication;
    // A start clock of 0 means no pause is being timed. The two pause reasons share one interval:
    // if the second begins during the first, the start is kept, and the time is added once both
    // have ended. Pausing at clock 48000 and resuming at 96000 adds 48000 samples.
    if (paused && m_PauseStartClock == 0)
        m_PauseStartClock = GetDSPClock();
    else if (!paused && m_PauseStartClock != 0)
    {
        m_PausedClockTotal += GetDSPClock() - m_PauseStartClock;
        m_PauseStartClock = 0;
    }
    UpdateSources(&AudioSource::UpdatePauseState);
}

void AudioManager::MarkConfigurationChanged(bool deviceChanged)
{
    // Marks made before the next notification merge into one, which carries the flag of the last
    // call.
    m_ConfigurationChangedPending = true;
    m_DeviceWasChanged = deviceChanged;
}

void AudioManager::FireConfigurationChanged()
{
    if (!m_ConfigurationChangedPending)
        return;
    // Copied and cleared before anyone is called, so a callback can mark a new change without it
    // being wiped afterwards.
    bool deviceWasChanged = m_DeviceWasChanged;
    m_ConfigurationChangedPending = false;
    m_DeviceWasChanged = false;
    // The depth counts nested calls: the first and the one made from inside its callbacks are
    // delivered, while a third inside that one logs the error and its change is dropped.
    if (++m_NotificationDepth <= 2)
    {
        GlobalCallbacks::Get().audioConfigurationChanged.Invoke(deviceWasChanged);
        if (g_ConfigurationChangedHook)
            g_ConfigurationChangedHook(deviceWasChanged);
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls "
                    "have been aborted after two recursions. Use the deviceWasChanged argument to only call "
                    "AudioSettings.SetConfiguration in response to device changes.");
    --m_NotificationDepth;
}

void AudioManager::Update()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (!m_FMODSystem)
        return;
    UpdateMixers();
    // Runs before the sources' update, so a source that starts here and becomes active is updated
    // in the same frame.
    StartScheduledSources();
    UpdateListeners(&Behaviour::Update);
    UpdateSources(&Behaviour::Update);
    AudioMixState& mix = GetMixState();
    mix.sampleRate = static_cast<uint32_t>(GetOutputSampleRate());
    // The flags are 1 normally and 3 while the application is paused; a pause through SetPause
    // does not show here.
    mix.flags = 1u | (m_IsPausedByApplication ? 2u : 0u);
    m_FMODSystem->update();
    // Has to follow the kit's update, since until then the mixer may still use the data of
    // released DSPs.
    FreeRetired();
    if (m_ResetRequested)
    {
        // Cleared before the reload, so a request made during it is kept for the next frame.
        m_ResetRequested = false;
        ReloadSystem();
    }
    // After the possible reload, so callbacks see the restarted kit and hear of changes marked so
    // far in this frame.
    FireConfigurationChanged();
    if (g_ManagerUpdateHook)
        g_ManagerUpdateHook();
}

bool AudioManager::SelectOutputDevice(const unsigned char* id)
{
    VORUN_ASSERT_MAIN_THREAD();
    static const unsigned char kZero[16] = {};
    if (!m_FMODSystem)
        return false;
    // Driver 0 stands for the default device. The stored id is cleared even if switching to it
    // fails.
    if (!id || std::memcmp(id, kZero, sizeof(kZero)) == 0)
    {
        std::memset(m_OutputDeviceID, 0, sizeof(m_OutputDeviceID));
        return m_FMODSystem->setDriver(0) == FMOD_OK;
    }
    int count = 0;
    int current = 0;
    if (m_FMODSystem->getNumDrivers(&count) != FMOD_OK || m_FMODSystem->getDriver(&current) != FMOD_OK)
        return false;
    char name[64];
    FMOD_GUID guid;
    // The device is already in use, so nothing is switched and no change is marked.
    if (m_FMODSystem->getDriverInfo(current, name, sizeof(name), &guid) == FMOD_OK && SameID(id, guid))
        return true;
    for (int driver = 0; driver < count; ++driver)
    {
        if (m_FMODSystem->getDriverInfo(driver, name, sizeof(name), &guid) != FMOD_OK || !SameID(id, guid))
            continue;
        FMOD_RESULT r = m_FMODSystem->setDriver(driver);
        // The output could not start on the matching driver, so the earlier one is set again and
        // the search ends. Other errors go on to the next driver.
        if (r == FMOD_ERR_OUTPUT_INIT)
        {
            m_FMODSystem->setDriver(current);
            return false;
        }
        if (r != FMOD_OK)
            continue;
        // Just marks the change; the callbacks run at the next FireConfigurationChanged, not
        // inside this call.
        MarkConfigurationChanged(true);
        // Stored after the switch has succeeded, so a failed choice leaves the earlier id in
        // place.
        std::memcpy(m_OutputDeviceID, id, sizeof(m_OutputDeviceID));
        return true;
    }
    return false;
}

AudioManager* GetAudioManagerPtr() { return static_cast<AudioManager*>(GetManagerIfExists(kAudioManager)); }

// Dereferences without a test, so callers need a loaded manager; others use GetAudioManagerPtr and
// test for null.
AudioManager& GetAudioManager() { return *GetAudioManagerPtr(); }
