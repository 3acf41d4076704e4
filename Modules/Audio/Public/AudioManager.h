#pragma once
// The project's audio settings (context slot 3) and the owner of the audio kit's system: it
// starts, configures, reloads and closes the kit, builds the channel-group tree every sound plays
// into, and keeps the pause accounting of the output clock. Main thread, except the master DSP's
// read callback, which the kit calls on its mixer thread.
#include "Modules/Audio/Public/AudioEffectPlugin.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Platform/FMOD/FMODTypes.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <mutex>
#include <vector>

class AudioClip;
class AudioCustomFilter;
class AudioListener;
class AudioMixer;
class AudioSource;
class Behaviour;
struct AudioMixerGUID;
struct AudioReverbZone;

// An effect a native plugin registers: its kind (2 spatializer, 4 ambisonic decoder) and name.
struct AudioPluginEffectDefinition
{
    int32_t kind = 0;
    EngineString name;
};

// What every plugin effect reads of the mix; the master DSP advances the clock on the mixer
// thread, the manager's update sets the rest.
struct AudioMixState
{
    uint64_t outputClock = 0;
    uint32_t flags = 0; // bit 0: an update ran; bit 1: the player is paused
    uint32_t sampleRate = 0;
    uint32_t dspBufferLength = 0;
};

class AudioManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(AudioManager)
  public:
    static constexpr PersistentTypeID kClassID = 11;

    AudioManager(MemLabelId label, ObjectCreationMode mode);
    ~AudioManager() override;
    DECLARE_TRANSFER_FIELDS();

    void Reset() override;
    void CheckConsistency() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void CleanupOnMainThread() override;
    template <typename Transfer> void TransferSettings(Transfer& transfer);

    // Kit life cycle.
    bool InitializeSystem(FMOD_OUTPUTTYPE outputType);
    bool InitializeOutput(bool useDriverRate, FMOD_OUTPUTTYPE outputType);
    void CloseSystem();
    void ReloadSystem(FMOD_OUTPUTTYPE* previousOutputOut = nullptr);
    void RerouteReverb();

    // The module interface's entries.
    void SetPause(bool pause);
    void SetApplicationPause(bool pause);
    void FixedUpdate();
    void Update();
    uint64_t GetDSPClock() const;
    int GetOutputSampleRate() const;
    int GetDSPBufferLength() const;
    int GetNumOutputDrivers() const;
    // 16-byte driver id; null or all zero selects the default driver.
    bool SelectOutputDevice(const unsigned char* id);
    bool IsAudioPaused(bool ignoreListenerPause) const;
    int GetOutputChannelCount() const;

    // Configuration-changed notification: at most two in one chain.
    void FireConfigurationChanged();
    void MarkConfigurationChanged(bool deviceChanged);
    void RequestReset() { m_ResetRequested = true; }
    void UpdatePauseState();

    FMOD::System* GetFMODSystem() const { return m_FMODSystem; }
    FMOD::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    FMOD::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    FMOD::DSP* GetMasterDSP() const { return m_MasterDSP; }
    // The sound layer; lives while the kit runs.
    SoundManager* GetSoundManager() const { return m_SoundManager; }

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume) { m_Volume = volume; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    void SetSpeakerMode(int mode) { m_DefaultSpeakerMode = mode; }
    int GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(int rate) { m_SampleRate = rate; }
    int GetDSPBufferSize() const { return m_DSPBufferSize; }
    void SetDSPBufferSize(int frames) { m_DSPBufferSize = frames; }
    int GetVirtualVoiceCount() const { return m_VirtualVoiceCount; }
    // Taken at the next start of the kit.
    void SetVirtualVoiceCount(int count) { m_VirtualVoiceCount = count; }
    int GetRealVoiceCount() const { return m_RealVoiceCount; }
    // Taken at the next start of the kit.
    void SetRealVoiceCount(int count) { m_RealVoiceCount = count; }
    // Sources whose channels are all virtual switch their effects off.
    bool GetVirtualizeEffects() const { return m_VirtualizeEffects; }
    void SetVirtualizeEffects(bool virtualize) { m_VirtualizeEffects = virtualize; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    bool IsRunningOnEmulatedOutput() const { return m_EmulatedOutput; }
    const EngineString& GetLastErrorText() const { return m_LastErrorText; }
    int GetLastErrorCode() const { return m_LastErrorCode; }
    uint64_t GetTotalPausedClock() const { return m_PausedClockTotal; }
    int GetActiveSampleRate() const { return m_ActiveSampleRate; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    const unsigned char* GetOutputDeviceID() const { return m_OutputDeviceID; }
    // Stored for the next start-up; null stores zeros.
    void SetOutputDeviceID(const unsigned char* id);

    static AudioMixState& GetMixState();

    // Sounds that do not come from a resource, opened through the sound layer for the clip; null
    // on failure, the kit's text and code kept as the last error. The clip's data provider streams
    // through the kit's file callbacks; a movie's PCM through the clip's queue.
    SoundHandle::Instance* CreateSoundFromData(FMOD_SOUND_TYPE soundType, FMOD_SOUND_FORMAT format, int frequency,
                                               int channels, bool stream, bool compressed, AudioClip* clip);
    SoundHandle::Instance* CreateSoundFromMovie(AudioClip* clip);

    // Sources: the active ones are updated each frame and each fixed step; a scheduled one starts
    // at the next update (time > 0: at that many seconds of output, not counting pauses; < 0:
    // that many seconds after the update's clock; 0: at once) and becomes active.
    void AddActiveSource(AudioSource* source);
    void RemoveSource(AudioSource* source);
    void ScheduleSource(AudioSource* source, double time);
    // Leaves the scheduled list only.
    void UnscheduleSource(AudioSource* source);
    bool IsSourceActive(const AudioSource* source) const;
    bool IsSourceScheduled(const AudioSource* source) const;
    // Sources holding kit groups; closing the kit makes them let go of their channels and groups.
    void TrackSourceGroups(AudioSource* source, bool hasGroups);

    // Plugin effect definitions, in the order they were registered. The spatializer and the
    // ambisonic decoder are the first definitions of their kind named by the settings; the names
    // are "" when the setting is empty or names no registered effect.
    void RegisterPluginEffectDefinition(int32_t kind, const char* name);
    const AudioPluginEffectDefinition* FindSpatializerDefinition() const;
    const AudioPluginEffectDefinition* FindAmbisonicDecoderDefinition(int32_t kind) const;
    const EngineString& GetCurrentSpatializerName();
    const EngineString& GetCurrentAmbisonicDecoderName(int32_t kind);
    bool HasSpatializerPlugin() const { return !m_SpatializerPlugin.empty(); }
    void SetSpatializerPlugin(const char* name) { m_SpatializerPlugin = name; }
    void SetAmbisonicDecoderPlugin(const char* name) { m_AmbisonicDecoderPlugin = name; }

    // Listeners, in the order they were enabled; the first is the active one.
    void AddAudioListener(AudioListener* listener);
    void RemoveAudioListener(AudioListener* listener);
    AudioListener* GetActiveListener() const { return m_Listeners.empty() ? nullptr : m_Listeners.front(); }
    // The kit's listener 0 takes the attributes; the active listener's matrix is kept for
    // spatializer effects.
    void SetListenerAttributes(const FMOD_VECTOR& position, const FMOD_VECTOR& velocity, const FMOD_VECTOR& forward,
                               const FMOD_VECTOR& up);
    const Matrix4x4f& GetListenerMatrix() const { return m_PluginSpatialData.listenerMatrix; }
    // What plugin effects without spatial data of their own read: the listener matrix above.
    SpatializerData& GetPluginSpatialData() { return m_PluginSpatialData; }

    // Script callbacks' samples buffers, managed float arrays made together on the main thread
    // before the first script DSP or sound exists: the filter buffer of the block length times
    // the widest channel count, and the reader buffer of GetReaderBufferLength() floats. The
    // mixer and stream threads use each under its mutex (the reader's first when both are
    // taken). GetScriptingBuffers makes them on first use and answers whether they exist; the
    // getters show `count` elements, null when the allocation is smaller or there is none.
    bool GetScriptingBuffers();
    std::mutex& GetFilterBufferMutex() { return m_FilterBufferMutex; }
    ScriptingArrayPtr GetFilterBuffer(size_t count);
    std::mutex& GetReaderBufferMutex() { return m_ReaderBufferMutex; }
    ScriptingArrayPtr GetReaderBuffer(size_t count);
    static size_t GetReaderBufferLength();
    // Filters with a DSP; closing the kit cleans them up before their DSPs go.
    void AddCustomFilter(AudioCustomFilter* filter);
    void RemoveCustomFilter(AudioCustomFilter* filter);
    // The mixer may use a released DSP's data until the kit's next update: freed after it (or
    // when the kit closes).
    void RetireAfterMix(void (*free)(void*), void* data);

    // Mixers and reverb zones (AudioMixer.h), not owned: whoever makes them adds them and
    // removes them (after ReleaseMixer or ReleaseReverbZoneReverb). The hooks (AudioMixer.cpp) do
    // nothing while audio is disabled; those that need a mixer's runtime make it on demand and
    // log "Mixer is not initialized" when that fails.
    void AddMixer(AudioMixer* mixer);
    void RemoveMixer(AudioMixer* mixer);
    void AddReverbZone(AudioReverbZone* zone);
    void RemoveReverbZone(AudioReverbZone* zone);
    bool EnsureMixerRuntime(AudioMixer& mixer);
    void UpdateMixer(AudioMixer& mixer, float deltaTime);
    void RouteMixerOutput(AudioMixer& mixer);
    // Null: every active source and every mixer; else the mixers that output into that one.
    void RerouteIntoMixer(AudioMixer* mixer);
    void InitializeMixerRouting(AudioMixer& mixer);
    FMOD::ChannelGroup* GetMixerGroupChannelGroup(AudioMixer& mixer, const AudioMixerGUID& guid);
    void WakeMixerChain(AudioMixer& mixer);
    void ReleaseMixer(AudioMixer& mixer);
    void CreateReverbZoneReverb(AudioReverbZone& zone);
    void ReleaseReverbZoneReverb(AudioReverbZone& zone);

    // The managed notifications, installed by the module: the configuration change (device
    // changed), the per-frame update and a source that played.
    using ConfigurationChangedHook = void (*)(bool deviceWasChanged);
    using ManagerUpdateHook = void (*)();
    using SourcePlayHook = void (*)(AudioSource& source);
    static void SetManagedHooks(ConfigurationChangedHook configurationChanged, ManagerUpdateHook update,
                                SourcePlayHook sourcePlay);
    // The end of a source's play or one-shot play: the source-play hook, when installed.
    static void ReportSourcePlay(AudioSource& source);

  private:
    // A start-up step's report in the kit's form; keeps the text and code as the last error.
    bool StartupFailed(FMOD_RESULT result, const char* step);
    void ReleaseGroups();
    void ReleaseCustomFilters();
    // Calls the update on every listener.
    void UpdateListeners(void (Behaviour::*update)());
    void UpdateSources(void (AudioSource::*update)());
    void StartScheduledSources();
    void FreeRetired();
    // Makes both samples buffers anew (the mixer's callbacks see the old or the new ones).
    bool CreateScriptingBuffers();
    void DestroyScriptingBuffers();
    // Once the managed assemblies are (re)loaded the buffers are made again in their domain.
    static void RecreateScriptingBuffersAfterAssemblyLoad(const void* manager);
    bool RequireMixerRuntime(AudioMixer& mixer);
    void ApplyMixerMuteAndSolo(AudioMixer& mixer);
    // Drops the sinks whose owner is gone and gives the others their DSP.
    void PrepareMixerSinks(AudioMixer& mixer);
    // Every mixer, by the frame's delta or, in real-time mode, the real one.
    void UpdateMixers();

    // Serialized.
    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_DopplerFactor = 1.0f;
    int32_t m_DefaultSpeakerMode = 2;
    int32_t m_SampleRate = 0;
    int32_t m_DSPBufferSize = 0;
    int32_t m_VirtualVoiceCount = 512;
    int32_t m_RealVoiceCount = 32;
    EngineString m_SpatializerPlugin;
    EngineString m_AmbisonicDecoderPlugin;
    bool m_DisableAudio = false;
    bool m_VirtualizeEffects = true;

    // Run time.
    float m_AppliedVolume = 1.0f;
    bool m_IsPaused = false;
    bool m_IsPausedByApplication = false;
    FMOD::System* m_FMODSystem = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    FMOD::DSP* m_MasterDSP = nullptr;
    // Reachable through GetSoundManager while it is destroyed: its instances still call it then.
    SoundManager* m_SoundManager = nullptr;
    int m_DriverCaps = 0;
    int m_DriverSpeakerMode = 2;
    int m_ActiveSpeakerMode = 2;
    int m_ActiveSampleRate = 0;
    int m_ActiveDSPBufferSize = 0;
    int m_ActiveVirtualVoiceCount = 512;
    int m_ActiveRealVoiceCount = 32;
    EngineString m_LastErrorText;
    int m_LastErrorCode = 0;
    uint64_t m_PausedClockTotal = 0;
    uint64_t m_PauseStartClock = 0;
    int m_DefaultDSPBufferLength = 0;
    bool m_ConfigurationChangedPending = false;
    bool m_DeviceWasChanged = false;
    bool m_ResetRequested = false;
    int m_NotificationDepth = 0;
    unsigned char m_OutputDeviceID[16] = {};
    bool m_EmulatedOutput = false;
    unsigned int m_RecorderPlugin = 0;
    FMOD::OutputRecorder* m_Recorder = nullptr;
    int m_RecorderSettings[2] = {1, 1};
    std::vector<AudioListener*> m_Listeners;
    std::vector<AudioPluginEffectDefinition> m_PluginEffectDefinitions;
    EngineString m_CachedSpatializerName;
    EngineString m_CachedAmbisonicDecoderName;
    std::vector<AudioSource*> m_ActiveSources;
    // The active sources as the running sources' update found them; RemoveSource clears entries.
    std::vector<AudioSource*> m_UpdatingSources;
    std::vector<AudioSource*> m_ScheduledSources;
    std::vector<AudioSource*> m_SourcesWithGroups;
    SpatializerData m_PluginSpatialData = {kIdentitySpatialValues, 0, 0};
    std::mutex m_ReaderBufferMutex;
    ScriptingGCHandle m_ReaderBuffer;
    std::mutex m_FilterBufferMutex;
    ScriptingGCHandle m_FilterBuffer;
    size_t m_FilterBufferCapacity = 0;
    std::vector<AudioCustomFilter*> m_CustomFilters;
    struct Retired
    {
        void (*free)(void*);
        void* data;
    };
    std::vector<Retired> m_Retired;
    std::vector<AudioMixer*> m_Mixers;
    std::vector<AudioReverbZone*> m_ReverbZones;
    double m_LastMixerRealtime = -1.0;
};

// The manager of context slot 3; null when none is loaded.
AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();
