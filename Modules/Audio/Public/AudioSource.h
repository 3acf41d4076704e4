#pragma once
// The component that plays sound at its game object's position: its clip on one main channel,
// any number of one-shots, or, without a clip, the script filter of its game object. Every
// channel goes into the source's own pair of kit groups ("ASrcDryGroup" under "ASrcWetGroup",
// the wet one holding the game object's script filters) under one of the audio manager's
// default groups. Each frame the source works out its spatial parameters (AudioSourceSpatial.h)
// and pushes them to its channels. A video's audio tracks play through the source too, each on a
// channel of its own (AudioSourceVideoAudio.cpp). Main thread.
#include "Modules/Audio/Public/AudioBehaviour.h"
#include "Modules/Audio/Public/AudioEffectPlugin.h"
#include "Modules/Audio/Public/AudioExtensionProperties.h"
#include "Modules/Audio/Public/AudioSourceSpatial.h"
#include "Modules/Audio/Public/sound/SoundChannel.h"
#include "Modules/Video/AudioSampleProvider.h"
#include "Runtime/Math/AnimationCurve.h"

#include <cstdint>
#include <vector>

class AudioClip;
class AudioCustomFilter;
class AudioManager;

// A video's audio track playing through a source: a "Video Audio" DSP, played on a channel of its
// own, reads the track's sample provider on the mixer thread. The source owns it; the mixer reads
// only the provider, which is set before the DSP exists and kept until the record is freed after
// the kit's next update.
struct VideoAudioData
{
    AudioSampleProviderHandle m_SampleProvider;
    FMOD::DSP* m_Dsp = nullptr;
    SoundChannel m_Channel;
};

class AudioSource : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioSource)
  public:
    static constexpr PersistentTypeID kClassID = 82;
    // The source file its kit reports name.
    static constexpr const char* kSourceFile = "Modules/Audio/Public/AudioSource";
    static constexpr int32_t kVersion = 4;

    enum UpdateMode : uint32_t
    {
        kUpdateUndecided = 0,
        kUpdateFixed = 1,
        kUpdateFrame = 2,
    };

    AudioSource(MemLabelId label, ObjectCreationMode mode);
    ~AudioSource() override;
    // A component added beside a source may bring a script filter: the source's chain takes it.
    static void InitializeClass();
    DECLARE_TRANSFER_FIELDS();
    template <typename Transfer> friend void TransferAudioSourceLayout(AudioSource& source, Transfer& transfer);

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // time 0: at once; > 0: a start time in seconds on the audio manager's timeline; < 0: a delay
    // of -time seconds from the DSP clock at the manager's next update.
    void Play(double time = 0.0);
    void Stop(bool stopOneShots);
    void Pause();
    bool IsPlaying() const;
    void PlayOneShot(AudioClip& clip, float volumeScale);
    // A video audio track playing the sample provider of the id through this source; null while
    // audio is disabled, for an unknown provider or when the kit refuses it. The source keeps it
    // until the source goes or the kit closes.
    VideoAudioData* CreateVideoAudioTrack(uint32_t providerId);
    size_t GetVideoAudioTrackCount() const { return m_VideoAudioTracks.size(); }
    const VideoAudioData& GetVideoAudioTrack(size_t index) const { return *m_VideoAudioTracks[index]; }

    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetSpatialize(bool spatialize);
    bool GetSpatialize() const { return m_Spatialize; }
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }

    // Settings the components' tests and the data writer set; ApplyProperties takes them to the
    // channels.
    void SetMinDistance(float distance) { m_MinDistance = distance; }
    void SetMaxDistance(float distance) { m_MaxDistance = distance; }
    void SetPan2D(float pan) { m_Pan2D = pan; }
    void SetRolloffMode(int32_t mode) { m_RolloffMode = mode; }
    void SetDopplerLevel(float level) { m_DopplerLevel = level; }
    void SetBypassEffects(bool bypass) { m_BypassEffects = bypass; }
    void SetBypassListenerEffects(bool bypass) { m_BypassListenerEffects = bypass; }
    void SetMute(bool mute) { m_Mute = mute; }
    void SetPriority(int32_t priority) { m_Priority = priority; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    int32_t GetPriority() const { return m_Priority; }
    float GetDopplerLevel() const { return m_DopplerLevel; }
    float GetPan2D() const { return m_Pan2D; }
    AnimationCurve& GetCustomCurve(int index);
    const AnimationCurve& GetRolloffCurve() const { return m_RolloffCustomCurve; }
    const AnimationCurve& GetPanLevelCurve() const { return m_PanLevelCustomCurve; }
    const AnimationCurve& GetSpreadCurve() const { return m_SpreadCustomCurve; }
    const AnimationCurve& GetReverbZoneMixCurve() const { return m_ReverbZoneMixCustomCurve; }

    // The audio manager's scheduler and pause.
    const SoundChannel& GetChannel() const { return m_Channel; }
    void SetHasStartDelay(bool delayed) { m_HasStartDelay = delayed; }
    void UpdatePauseState();
    double GetScheduledTime() const { return m_ScheduledTime; }
    void SetScheduledTime(double time) { m_ScheduledTime = time; }

    FMOD::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    // The spatializer effect that Spatialize asks for and the data it reads; null without one.
    FMOD::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }
    const SpatializerData* GetSpatializerData() const { return m_SpatializerData; }
    // Made when an ambisonic clip first plays; null before.
    const AmbisonicData* GetAmbisonicData() const { return m_AmbisonicData; }
    FMOD::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    const SourceParameterCache& GetParameterCache() const { return m_Cache; }
    size_t GetOneShotCount() const { return m_OneShots.size(); }
    const SoundChannel& GetOneShot(size_t index) const { return m_OneShots[index]; }
    bool IsLegacyUpgradePending() const { return m_LegacyUpgradePending; }
    // The managed API's extension properties.
    AudioExtensionProperties& GetExtensionProperties() { return m_ExtensionProperties; }
    const AudioExtensionProperties& GetExtensionProperties() const { return m_ExtensionProperties; }

    // Recomputes the spatial parameters (position, distance, curves, attenuation, Doppler).
    void RefreshParameterCache();
    // Takes the settings within their ranges to the groups and channels.
    void ApplyProperties();
    // The game object's script filters into the wet group.
    void ApplyFilters();
    // The filter's behaviour goes: a filter played as the source's sound is taken off and
    // forgotten (releasing its DSP then stops the channel that played it).
    void DetachFilter(AudioCustomFilter& filter);
    // The kit closes: the source stops and releases its groups.
    void ReleaseKitObjects();
    // Puts the source's groups under the default group its bypass flags choose.
    void Reparent();

  private:
    static bool IsAudioRunning();
    void SetupGroups();
    // The audio manager's spatializer plugin as this source's effect; warns when there is none.
    void CreateSpatializer(AudioManager& manager);
    // The velocity of the rigid body on the game object, else of the move since the last refresh.
    Vector3f MeasureVelocity(const Vector3f& position) const;
    void ReleaseSpatializer();
    // The spatializer and the script filters run unless the source's effects are virtualized;
    // the filters not with BypassEffects either.
    void ActivateEffects();
    // The spatializer's distance rule, audibility and input gain (with a spatializer DSP).
    void ApplySpatializerGain(float& volume);
    // Both matrices of the cache to the spatializer and ambisonic data.
    void CopyMatrices();
    // The ambisonic decoder on the channel of an ambisonic clip, its parameters synchronised.
    void SetupAmbisonicDecoder(SoundChannelInstance& channel);
    void ReleaseAmbisonicData();
    // Puts the group under the parent unless it is there already.
    void PlaceGroupUnder(FMOD::ChannelGroup* group, FMOD::ChannelGroup* parent);
    // Returns whether the channel is real (not virtual).
    bool PushParameters(SoundChannelInstance& channel);
    void UpdateChannels();
    // Without channels the source goes idle: its filters leave the graph and it leaves the
    // manager's lists. Video audio tracks count unless ignored.
    void ReleaseIfIdle(bool ignoreVideoAudioTracks);
    bool StartVideoAudioTrack(VideoAudioData& track);
    // Stops the track's channel and releases its DSP; the record goes after the kit's next update.
    void DestroyVideoAudioTrack(VideoAudioData* track);
    void DestroyVideoAudioTracks();
    void StartChannel(SoundChannelInstance& channel);
    // The first script filter of the game object as the main channel's sound; false, with
    // `found` telling whether there was one, when none plays.
    bool PlayScriptFilter(bool& found);
    void ReleaseGroups();
    // Version 1 kept volumes and a rolloff factor; they become a custom rolloff curve.
    void ConvertLegacyRolloff(float minVolume, float maxVolume, float rolloffFactor);

    // Serialized (version 4).
    InstanceID m_OutputAudioMixerGroup = kInstanceIDNone;
    InstanceID m_AudioClip = kInstanceIDNone;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    bool m_SpatializePostEffects = false;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    int32_t m_RolloffMode = kRolloffLogarithmic;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

    // Run time.
    SourceParameterCache m_Cache = {};
    std::vector<SoundChannel> m_OneShots;
    double m_ScheduledTime = 0.0;
    SoundChannel m_Channel;
    FMOD::ChannelGroup* m_DryGroup = nullptr;
    FMOD::ChannelGroup* m_WetGroup = nullptr;
    AudioExtensionProperties m_ExtensionProperties;
    // Selects the member of the default group pair; 0 follows the listener volume.
    uint8_t m_Route = 0;
    bool m_PlayOnAwakePending = false;
    bool m_HasStartDelay = false;
    bool m_HasEndDelay = false;
    uint32_t m_UpdateMode = kUpdateUndecided;
    uint64_t m_PauseStartClock = 0;
    uint32_t m_StartPosition = 0;
    bool m_PausedByScript = true;
    // Every channel of the last update was virtual and the manager virtualizes effects: nothing
    // is heard, so the effects are switched off.
    bool m_EffectsVirtualized = false;
    bool m_IgnoreListenerPause = false;
    AudioCustomFilter* m_PlayedFilter = nullptr;
    FMOD::DSP* m_SpatializerDSP = nullptr;
    SpatializerData* m_SpatializerData = nullptr;
    AmbisonicData* m_AmbisonicData = nullptr;
    std::vector<VideoAudioData*> m_VideoAudioTracks;
    bool m_LegacyUpgradePending = false;
};
