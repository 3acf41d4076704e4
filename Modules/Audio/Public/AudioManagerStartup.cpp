// The audio kit's start-up with its fall-backs, its shutdown and its reload.
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioCustomFilter.h"
#include "Modules/Audio/Public/AudioKitCallbacks.h"
#include "Modules/Audio/Public/AudioKitReport.h"
#include "Modules/Audio/Public/AudioListener.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioMixer.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Platform/FMOD/FMODChannelGroup.h"
#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODHost.h"
#include "Platform/FMOD/FMODMemory.h"
#include "Platform/FMOD/FMODSystem.h"
#include "Runtime/Misc/PlayerSettings/PlayerSettings.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <cstring>

namespace
{
// Brings the FMOD system up, falling back from the requested output to the driver's own rate and
// then to silent output, and builds the channel groups the rest of the manager plays into.
// CloseSystem takes all of that down in dependency order but keeps the system object, which
// InitializeSystem then reuses. ReloadSystem runs the two in turn and has clips, sources, filters
// and reverb zones set themselves up again. The mixer thread shares the clock in the mix state
// with this code.
constexpr const char* kAudioManagerStartupSource = "Modules/Audio/Public/AudioManager";
constexpr FMOD_DEBUGLEVEL kDebugLevel = 0x09000000;

// Distance attenuation is the audio source's, applied as volume: the kit's rolloff stays at 1.
float NoRolloff(FMOD_CHANNEL*, float) { return 1.0f; }

// Mixer thread: passes the mix through and counts the frames into the shared clock.
FMOD_RESULT MasterDSPRead(FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int, int outchannels)
{
    // The length counts frames, so 1024 frames in stereo copy 2048 floats, or 8192 bytes.
    std::memcpy(out, in, sizeof(float) * length * static_cast<unsigned int>(outchannels));
    // Advances by frames, not samples, so the clock runs at the same speed whatever the channel
    // count. InitializeSystem gives it its starting value.
    AudioManager::GetMixState().outputClock += length;
    return FMOD_OK;
}

FMOD_RESULT SystemCallback(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void*, void* commanddata2)
{
    if (type == FMOD_SYSTEM_CALLBACKTYPE_BADDSPCONNECTION)
        return commanddata2 ? FMOD_ERR_INVALID_PARAM : FMOD_OK;
    if (type != FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return FMOD_OK;
    int drivers = 0;
    // With no driver left there is nothing to switch to, so the current output stays as it is.
    if (reinterpret_cast<FMOD::System*>(system)->getNumDrivers(&drivers) != FMOD_OK || drivers == 0)
        return FMOD_OK;
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager)
        return FMOD_OK;
    // Selects the same device ID again, which makes the kit take up the changed device. Success is
    // marked with true, where ReloadSystem marks its change with false.
    if (manager->SelectOutputDevice(manager->GetOutputDeviceID()))
        manager->MarkConfigurationChanged(true);
    else
    {
        WarningString("Default audio device was changed, but the audio system failed to initialize it. Attempting to "
                      "reset sound system.");
        // Asks for a reset instead of calling ReloadSystem here, since that would close the system
        // from inside its own callback.
        manager->RequestReset();
    }
    return FMOD_OK;
}

// The record the kit's init receives: session kind, force speakers, mix with other apps.
struct DriverData
{
    int32_t sessionKind;
    unsigned char forceSpeakers;
    unsigned char mixWithOthers;
    unsigned char reserved[2];
};
// The record goes to the kit's init as an untyped pointer, so its layout is a contract: 4 bytes of
// session kind, two flags of 1 byte and 2 reserved bytes make 8.
static_assert(sizeof(DriverData) == 8);
} // namespace

// Returns false whatever the error, so a failing step can report and leave its function in one
// statement. The last failure's text and code stay in the manager.
bool AudioManager::StartupFailed(FMOD_RESULT result, const char* step)
{
    m_LastErrorText = FMOD_ErrorString(result);
    m_LastErrorCode = result;
    ErrorString(FormatString("%s: \"%s\" (%d)", step, FMOD_ErrorString(result), static_cast<int>(result)).c_str());
    return false;
}

// Returns from the enclosing function, which must therefore be a bool member of the manager.
// Whatever earlier steps created stays in place. The do/while makes it one statement, so it can
// follow an if without braces.
#define VORUN_FMOD_STEP(call, step)                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        FMOD_RESULT stepResult = (call);                                                                               \
        if (stepResult != FMOD_OK)                                                                                     \
            return StartupFailed(stepResult, (step));                                                                  \
    } while (0)

bool AudioManager::InitializeSystem(FMOD_OUTPUTTYPE outputType)
{
    VORUN_ASSERT_MAIN_THREAD();
    // Set below when even silent output fails, so later calls give up here at once.
    if (m_DisableAudio)
        return false;
    // The level is written when it differs from the wanted one. An FMOD library without logging
    // answers "unsupported", which is reported but doesn't stop the start-up.
    FMOD_DEBUGLEVEL level = 0;
    if (FMOD::Debug_GetLevel(&level) == FMOD_OK && level != kDebugLevel &&
        FMOD::Debug_SetLevel(kDebugLevel) == FMOD_ERR_UNSUPPORTED)
        ErrorString("This version of FMOD does not support debug output. Please rebuild Vorun with the Debug (-D "
                    "postfixed) version of the FMOD libraries, or turn off the FMOD logging switches.");
    // After CloseSystem the object still exists, so a reload skips this block and keeps the memory
    // hooks, file callbacks and registered output.
    if (!m_FMODSystem)
    {
        // FMOD accepts its memory callbacks only before the first system object is created.
        FMOD::Memory_Initialize(nullptr, 0, AudioKitAlloc, AudioKitRealloc, AudioKitFree, FMOD_MEMORY_ALL);
        VORUN_FMOD_STEP(FMOD::System_Create(&m_FMODSystem), "FMOD failed to create System object ... ");
        m_FMODSystem->setFileSystem(AudioKitFileOpen, AudioKitFileClose, AudioKitFileRead, AudioKitFileSeek, -1);
        // 0 stands for "not registered". A new system object knows nothing of an earlier
        // registration, so the handle is reset with it.
        m_RecorderPlugin = 0;
    }
    unsigned int version = 0;
    VORUN_FMOD_CHECK(kAudioManagerStartupSource, m_FMODSystem->getVersion(&version),
                     "m_FMODSystem->getVersion(&version)");
    if (m_RecorderPlugin == 0)
        VORUN_FMOD_STEP(m_FMODSystem->registerOutput(&GetAudioRendererDescription(), &m_RecorderPlugin),
                        "FMOD failed to register internal output recorder ... ");
    // Made anew on each start, since CloseSystem drops the pointer.
    VORUN_FMOD_STEP(m_FMODSystem->createOutputRecorder(m_RecorderPlugin, m_RecorderSettings, &m_Recorder),
                    "FMOD failed to create internal output recorder ... ");
    VORUN_FMOD_STEP(m_FMODSystem->setStreamBufferSize(64000, FMOD_TIMEUNIT_RAWBYTES),
                    "FMOD failed to set stream buffer size ... ");
    VORUN_FMOD_STEP(m_FMODSystem->setCallback(SystemCallback), "FMOD failed to setup system callbacks ... ");
    VORUN_FMOD_STEP(m_FMODSystem->set3DRolloffCallback(NoRolloff), "FMOD failed to setup 3D rolloffs ... ");

    // The second attempt runs when the first fails, with the same output but the driver's own
    // sample rate. Silent output is tried after both.
    if (!InitializeOutput(false, outputType) && !InitializeOutput(true, outputType))
    {
        if (!InitializeOutput(false, FMOD_OUTPUTTYPE_NOSOUND))
        {
            ErrorString("Unable to initalize any audio device (even FMOD nosound device), please check your audio "
                        "drivers and/or hardware for malfunction");
            m_FMODSystem->close();
            m_FMODSystem->release();
            // Cleared so that the other methods' checks for a system turn them into no-ops instead
            // of using a released object.
            m_FMODSystem = nullptr;
            m_Recorder = nullptr;
            m_DisableAudio = true;
            return false;
        }
        // Silent output counts as emulated in an interactive session; elsewhere it is just noted
        // on the console.
        if (IsInteractiveSession())
        {
            PrintToConsole("FMOD failed to initialize any audio devices, running on emulated software output with no "
                           "sound. Please check your audio drivers and/or hardware for malfunction.\n");
            m_EmulatedOutput = true;
        }
        else
            PrintToConsole("FMOD initialized on nosound output\n");
    }

    VORUN_FMOD_STEP(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster),
                    "FMOD failed to setup master channel groups ... ");
    // Filled in before the master DSP is attached, because from then on the mixer thread adds to
    // outputClock and a later assignment would lose frames.
    AudioMixState& mix = GetMixState();
    mix.sampleRate = static_cast<uint32_t>(GetOutputSampleRate());
    mix.dspBufferLength = static_cast<uint32_t>(GetDSPBufferLength());
    mix.outputClock = GetDSPClock();

    FMOD_DSP_DESCRIPTION description = {};
    std::snprintf(description.name, sizeof(description.name), "%s", "MasterDSP");
    description.read = MasterDSPRead;
    // A failure to create this DSP is tolerated: start-up goes on without the pass-through
    // counter.
    if (m_FMODSystem->createDSP(&description, &m_MasterDSP) == FMOD_OK)
        VORUN_FMOD_CHECK(kAudioManagerStartupSource, m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, nullptr),
                         "m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL)");

    const char* kGroupStep = "FMOD failed to setup channel groups ... ";
    VORUN_FMOD_STEP(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume), kGroupStep);
    VORUN_FMOD_STEP(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume), kGroupStep);
    VORUN_FMOD_STEP(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume), kGroupStep);
    VORUN_FMOD_STEP(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume), kGroupStep);
    // Builds two chains under the master, one with effects and one without. Sound in FX_UseVol
    // passes through FX_IgnoreVol to the master, so a volume set on FX_UseVol leaves sound played
    // directly into FX_IgnoreVol alone.
    VORUN_FMOD_STEP(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), kGroupStep);
    VORUN_FMOD_STEP(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), kGroupStep);
    VORUN_FMOD_STEP(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), kGroupStep);
    VORUN_FMOD_STEP(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), kGroupStep);

    RerouteReverb();
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    // InitializeOutput has replaced m_DSPBufferSize with the granted length, so a setting of 0
    // that was granted 1024 is recorded as 1024 here.
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    // Created last, once every step that can fail has passed. CloseSystem deletes it.
    m_SoundManager = VORUN_NEW(SoundManager, kMemAudio)();
    return true;
}

// Sets up one output attempt and returns true once the kit's init has succeeded. FMOD takes the
// output, speaker mode, buffer size, format and voice count before init, so those calls have to
// stay above it.
bool AudioManager::InitializeOutput(bool useDriverRate, FMOD_OUTPUTTYPE outputType)
{
    CheckConsistency();
    FMOD_OUTPUTTYPE output = m_DisableAudio ? FMOD_OUTPUTTYPE_NOSOUND : outputType;
    if (FMOD_RESULT r = m_FMODSystem->setOutput(output))
        return StartupFailed(r, FormatString("FMOD was unable to select requested output: %d", output).c_str());
    int drivers = 0;
    VORUN_FMOD_STEP(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... ");
    // No driver is not logged as an error. The plain false moves the caller on to its next
    // fallback.
    if (drivers == 0)
        return false;
    int driver = 0;
    VORUN_FMOD_STEP(m_FMODSystem->getDriver(&driver), "FMOD failed to get driver the current driver ... ");
    FMOD_CAPS caps = 0;
    int driverRate = 0;
    FMOD_SPEAKERMODE driverSpeakerMode = FMOD_SPEAKERMODE_STEREO;
    VORUN_FMOD_STEP(m_FMODSystem->getDriverCaps(driver, &caps, &driverRate, &driverSpeakerMode),
                    "FMOD failed to get driver capabilities ... ");
    m_DriverCaps = static_cast<int>(caps);
    m_DriverSpeakerMode = driverSpeakerMode;

    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    // Relies on the speaker mode values rising with the number of speakers: a 5.1 setting on a
    // stereo driver becomes stereo. The matrix mode is exempt from the cap.
    if (driverSpeakerMode < m_ActiveSpeakerMode && m_ActiveSpeakerMode != FMOD_SPEAKERMODE_MATRIX)
        m_ActiveSpeakerMode = driverSpeakerMode;

    DriverData driverData = {};
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    bool recording = settings && settings->prepareIOSForRecording;
    bool muteOthers = settings && settings->muteOtherAudioSources;
    // Recording takes precedence: with both settings on the kind is 4, with muting alone 2, and
    // with neither, or without player settings, 1.
    driverData.sessionKind = recording ? 4 : muteOthers ? 2 : 1;
    driverData.forceSpeakers = settings && settings->forceIOSSpeakersWhenRecording;
    driverData.mixWithOthers = !muteOthers;

    if (m_FMODSystem->setSpeakerMode(static_cast<FMOD_SPEAKERMODE>(m_ActiveSpeakerMode)) != FMOD_OK)
    {
        WarningString(FormatString("FMOD could not set speaker mode to the one specified "
                                   "in the project settings (%d). Falling back to stereo.",
                                   m_DefaultSpeakerMode)
                          .c_str());
        VORUN_FMOD_STEP(m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO), "FMOD failed to set speaker mode ... ");
    }

    unsigned int bufferLength = 0;
    int bufferCount = 0;
    // FMOD sets length and count in one call, so the count is read here to be handed back
    // unchanged.
    VORUN_FMOD_STEP(m_FMODSystem->getDSPBufferSize(&bufferLength, &bufferCount),
                    "FMOD failed to get number of DSP buffers");
    // Stored once, before the first setDSPBufferSize, so it keeps the kit's own length and not one
    // chosen here.
    if (m_DefaultDSPBufferLength == 0)
        m_DefaultDSPBufferLength = static_cast<int>(bufferLength);
    // A setting of 0 means the default: 0 with a default of 1024 asks for 1024, while 512 asks for
    // 512.
    unsigned int wanted = static_cast<unsigned int>(m_DSPBufferSize ? m_DSPBufferSize : m_DefaultDSPBufferLength);
    VORUN_FMOD_STEP(m_FMODSystem->setDSPBufferSize(wanted, bufferCount), "FMOD failed to set DSP Buffer size ... ");

    int rate = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_LINEAR;
    VORUN_FMOD_STEP(m_FMODSystem->getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr),
                    "FMOD failed to get software format ... ");
    // Zero output channels lets FMOD follow the speaker mode. The 8 is the maximum of input
    // channels, which CreateScriptingBuffers reads back to size the filter buffer.
    auto trySetRate = [&](int r) { return m_FMODSystem->setSoftwareFormat(r, format, 0, 8, resampler) == FMOD_OK; };
    bool rateSet = false;
    // With a custom rate of 44100 and a kit rate of 48000, 44100 is tried first, then 48000, then
    // the driver's rate below. Without a custom rate the kit's comes first.
    if (!useDriverRate)
    {
        if (m_ActiveSampleRate != 0)
        {
            rateSet = trySetRate(m_ActiveSampleRate);
            if (!rateSet)
                WarningString(FormatString("FMOD failed to set the software format to the custom sample rate %d, "
                                           "trying software fallback rate %d",
                                           m_ActiveSampleRate, rate)
                                  .c_str());
        }
        if (!rateSet)
        {
            rateSet = trySetRate(rate);
            if (!rateSet)
                WarningString(FormatString("FMOD failed to set the software format to the previously acquired "
                                           "software sample rate %d, trying device driver's system output rate %d",
                                           rate, driverRate)
                                  .c_str());
        }
    }
    // Reached when the driver rate was asked for or when the other rates were refused. A refusal
    // here ends the attempt.
    if (!rateSet)
    {
        WarningString(FormatString("Forced to initialize FMOD to to the device driver's system output rate %d, this "
                                   "may impact performance and/or give inconsistent experiences compared to selected "
                                   "sample rate %d",
                                   driverRate, m_ActiveSampleRate ? m_ActiveSampleRate : rate)
                          .c_str());
        VORUN_FMOD_STEP(m_FMODSystem->setSoftwareFormat(driverRate, format, 0, 8, resampler),
                        "FMOD failed to set the software format to the device driver's system output rate");
    }

    VORUN_FMOD_STEP(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount),
                    "FMOD failed to set software channel count ... ");
    // Virtual voices set how many channels can exist, while the real voices set above limit how
    // many are mixed at a time.
    VORUN_FMOD_STEP(m_FMODSystem->init(m_VirtualVoiceCount, 0, &driverData),
                    "FMOD failed to initialize the output device.");
    unsigned int granted = 0;
    // The kit may grant another length than was asked for, so the setting is overwritten with the
    // actual one.
    m_FMODSystem->getDSPBufferSize(&granted, nullptr);
    m_DSPBufferSize = static_cast<int32_t>(granted);
    return true;
}

// Moves reverb units that feed the master head's parent to a unit below the head, so their output
// passes through the master group as well. If a needed unit is missing, it returns and leaves the
// connections as they are.
void AudioManager::RerouteReverb()
{
    if (!m_FMODSystem || !m_ChannelGroup_FMODMaster)
        return;
    // Lets FMOD apply pending changes, so the connections walked below are current after the
    // groups were added.
    m_FMODSystem->update();
    FMOD::DSP* dspMaster = nullptr;
    if (!VORUN_FMOD_CHECK(kAudioManagerStartupSource, m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster),
                          "m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster)") ||
        !dspMaster)
        return;
    FMOD::DSP* dspMasterParent = nullptr;
    if (!VORUN_FMOD_CHECK(kAudioManagerStartupSource, dspMaster->getOutput(0, &dspMasterParent, nullptr),
                          "dspMaster->getOutput(0, &dspMasterParent, NULL)") ||
        !dspMasterParent)
        return;
    FMOD::DSP* dspTarget = nullptr;
    if (!VORUN_FMOD_CHECK(kAudioManagerStartupSource, dspMaster->getInput(0, &dspTarget, nullptr),
                          "dspMaster->getInput(0, &dspTarget, NULL)") ||
        !dspTarget)
        return;
    // Steps down a second time: the target is the first input of the head's first input.
    if (!VORUN_FMOD_CHECK(kAudioManagerStartupSource, dspTarget->getInput(0, &dspTarget, nullptr),
                          "dspTarget->getInput(0, &dspTarget, NULL)") ||
        !dspTarget)
        return;
    int numInputs = 0;
    if (!VORUN_FMOD_CHECK(kAudioManagerStartupSource, dspMasterParent->getNumInputs(&numInputs),
                          "dspMasterParent->getNumInputs(&numInputs)"))
        return;
    // Runs backwards because disconnecting an input shifts the later ones down. With three inputs,
    // removing number 1 moves number 2 into its place, and that one has already been looked at.
    for (int n = numInputs - 1; n >= 0; --n)
    {
        FMOD::DSP* dspToBeRerouted = nullptr;
        if (!VORUN_FMOD_CHECK(kAudioManagerStartupSource, dspMasterParent->getInput(n, &dspToBeRerouted, nullptr),
                              "dspMasterParent->getInput(n, &dspToBeRerouted, NULL)") ||
            !dspToBeRerouted)
            return;
        char namebuf[32] = {};
        if (!VORUN_FMOD_CHECK(kAudioManagerStartupSource,
                              dspToBeRerouted->getInfo(namebuf, nullptr, nullptr, nullptr, nullptr),
                              "dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL)"))
            continue;
        if (std::strcmp(namebuf, "SFX Reverb") != 0)
            continue;
        // The flags cut the outputs and keep the inputs, so what feeds the reverb stays connected.
        // Without the cut it would reach the mix by its old path and the new one.
        VORUN_FMOD_CHECK(kAudioManagerStartupSource, dspToBeRerouted->disconnectAll(false, true),
                         "dspToBeRerouted->disconnectAll(false, true)");
        VORUN_FMOD_CHECK(kAudioManagerStartupSource, dspTarget->addInput(dspToBeRerouted, nullptr),
                         "dspTarget->addInput(dspToBeRerouted, NULL)");
    }
}

void AudioManager::ReleaseGroups()
{
    // Takes the members' addresses so the loop can clear each one after its release.
    for (FMOD::ChannelGroup** group : {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                       &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume})
    {
        if (*group)
            (*group)->release();
        *group = nullptr;
    }
    if (m_MasterDSP)
        m_MasterDSP->release();
    m_MasterDSP = nullptr;
    // The master group belongs to the system, so it is forgotten here and not released.
    m_ChannelGroup_FMODMaster = nullptr;
}

void AudioManager::CloseSystem()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (!m_FMODSystem)
        return;
    // The bypass states are saved first, while the DSPs still exist. ReleaseCustomFilters below
    // takes them away, and ReloadSystem puts the states back.
    for (AudioCustomFilter* filter : m_CustomFilters)
        if (FMOD::DSP* dsp = filter->GetDSP())
            VORUN_FMOD_CHECK(kAudioManagerStartupSource, dsp->getBypass(&filter->SavedBypassState()),
                             "dsp->getBypass(&customFilter->m_SavedBypassState)");
    // Sources let go of their channels and groups, and sounds and channels go, before the kit
    // objects they use.
    const std::vector<AudioSource*> sources = m_SourcesWithGroups;
    // Walks a copy because releasing a source's groups can take it off the list through
    // TrackSourceGroups.
    for (AudioSource* source : sources)
        source->ReleaseKitObjects();
    if (m_SoundManager)
    {
        DeleteWithLabel(m_SoundManager, kMemAudio);
        m_SoundManager = nullptr;
    }
    ReleaseCustomFilters();
    for (AudioMixer* mixer : m_Mixers)
        ReleaseMixer(*mixer);
    for (AudioReverbZone* zone : m_ReverbZones)
        ReleaseReverbZoneReverb(*zone);
    ReleaseGroups();
    // Closes without releasing, so the system object can be initialized again.
    m_FMODSystem->close();
    m_Recorder = nullptr;
    // Once the system is closed the mixer no longer runs, so the retired records and then the
    // script buffers can go.
    FreeRetired();
    DestroyScriptingBuffers();
}

void AudioManager::ReloadSystem(FMOD_OUTPUTTYPE* previousOutputOut)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (!m_FMODSystem)
        return;
    // Has to be read before the close. The caller may pass null if it has no use for it.
    if (previousOutputOut)
        VORUN_FMOD_CHECK(kAudioManagerStartupSource, m_FMODSystem->getOutput(previousOutputOut),
                         "m_FMODSystem->getOutput(previous)");
    CloseSystem();
    InitializeSystem(FMOD_OUTPUTTYPE_AUTODETECT);
    // Clips that keep their data loaded load their sounds again; sources take their settings
    // again.
    dynamic_array<Object*> objects(kMemTempAlloc);
    // Clips come before sources, so their sounds are loading again by the time the sources are set
    // up.
    Object::FindObjectsOfType(AudioClip::GetClassType(), objects, true);
    for (Object* object : objects)
        static_cast<AudioClip*>(object)->LoadSoundIfPreloading();
    // Emptied so that the cast to AudioSource below sees nothing but the second search's results.
    objects.clear();
    Object::FindObjectsOfType(AudioSource::GetClassType(), objects, true);
    for (Object* object : objects)
        static_cast<AudioSource*>(object)->OnCreatedOrLoaded(0);
    // Closing took the script filters' DSPs away; they come back with the bypass they had.
    for (AudioListener* listener : m_Listeners)
        listener->ApplyFilters();
    // Comes after the listeners and sources were set up again, since a filter without a DSP is
    // skipped and would not get its saved bypass state.
    for (AudioCustomFilter* filter : m_CustomFilters)
        if (FMOD::DSP* dsp = filter->GetDSP())
            VORUN_FMOD_CHECK(kAudioManagerStartupSource, dsp->setBypass(filter->SavedBypassState()),
                             "dsp->setBypass(customFilter->m_SavedBypassState)");
    for (AudioReverbZone* zone : m_ReverbZones)
        CreateReverbZoneReverb(*zone);
    // Marked before the notification goes out, and with false because this change came from a
    // reload and not from the device list.
    MarkConfigurationChanged(false);
    FireConfigurationChanged();
}
