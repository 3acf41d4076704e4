#pragma once
// One voice of a sound. It may exist before the kit gives it a kit channel (the sound still
// loads, or playback was deferred): setters store their values and forward them only while a
// kit channel exists; the stored ones are sent once, in a fixed order, when it arrives. Volume,
// pitch and pause are factors recomputed whenever one changes. Main thread only.
#include "Modules/Audio/Public/AudioEffectPlugin.h"
#include "Modules/Audio/Public/sound/SoundManager.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class SoundChannelInstance
{
  public:
    struct ParameterBuffer
    {
        enum Bits : uint32_t
        {
            kPosition = 1u << 0,
            kVelocity = 1u << 1,
            kMinMaxDistance = 1u << 2,
            kPanLevel3D = 1u << 3,
            kSpread3D = 1u << 4,
            kChannelGroup = 1u << 5,
            kDelayHigh = 1u << 6, // 4 bits, one per delay type
            kDelayLow = 1u << 10, // 4 bits, one per delay type
            kPan = 1u << 14,
            kPositionPCM = 1u << 15,
            kPriority = 1u << 16,
            kReverbProperties = 1u << 17,
            kMute = 1u << 18,
            kLoop = 1u << 19,
            kBufferPending = 1u << 20,
        };

        // Sends what is pending, when anything is.
        void Apply(FMOD::Channel* channel);

        Vector3f position = Vector3f(0, 0, 0);
        Vector3f velocity = Vector3f(0, 0, 0);
        float minDistance = 0;
        float maxDistance = 0;
        float panLevel3D = 0;
        float spread3D = 0;
        FMOD::ChannelGroup* channelGroup = nullptr;
        uint32_t delayHigh[4] = {};
        uint32_t delayLow[4] = {};
        float pan = 0;
        uint32_t positionPCM = 0;
        int32_t priority = 0;
        FMOD_REVERB_CHANNELPROPERTIES reverbProperties = {};
        bool mute = false;
        bool loop = false;
        uint32_t pending = 0;
    };

    SoundChannelInstance(SoundHandle sound, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    void SetFMODChannel(FMOD::Channel* channel);
    void ApplyBufferedParameters();
    void Update();
    // Without kit channel the instance is destroyed here; else by the kit's end callback. The
    // spatializer effect goes first. Until that callback a stopped instance is not stopped again
    // (its sound stops every channel it still lists when it goes), since the kit no longer knows
    // a channel it was told to stop.
    void Stop();
    // The audio manager's plugin effect of the kind (kAudioEffectSpatializer or
    // kAudioEffectAmbisonicDecoder) as this channel's effect, reading the data; the effect, or null
    // without a plugin. A channel keeps the first effect it gets.
    FMOD::DSP* AttachSpatializer(uint32_t kind, SpatializerData* data);
    FMOD::DSP* GetSpatializerEffect() const { return m_SpatializerEffect; }
    // The factor the audio source folds into the source volume of an ambisonic channel.
    void SetSpatializerVolume(float factor) { m_SpatializerVolume = factor; }
    float GetSpatializerVolume() const { return m_SpatializerVolume; }
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();

    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);
    FMOD_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT set3DSpread(float angle);
    FMOD_RESULT setChannelGroup(FMOD::ChannelGroup* group);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, unsigned int high, unsigned int low);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT setReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT SetPositionPCM(unsigned int position);
    FMOD_RESULT SetLoop(bool loop);

    FMOD_RESULT getDelay(FMOD_DELAYTYPE type, unsigned int* high, unsigned int* low);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT isPlaying(bool* playing);
    FMOD_RESULT isVirtual(bool* isVirtual);

    static FMOD_RESULT FMODChannelCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* data1,
                                           void* data2);

    FMOD::Channel* GetFMODChannel() const { return m_FMODChannel; }
    const SoundHandle& GetSound() const { return m_Sound; }
    const ParameterBuffer& GetParameterBuffer() const { return m_Buffer; }
    WeakPtr<SoundChannelInstance>::SharedData* GetWeakData() const { return m_WeakData; }

    void SetSourceVolume(float volume);
    void SetOneShotScale(float scale, bool apply);
    // Whether the source that plays the channel runs it through a spatializer effect.
    void SetSpatializedBySource(bool spatialized);
    bool IsSpatializedBySource() const { return (m_Flags & kFlagSpatializedBySource) != 0; }
    void SetSpatialAttenuation(float attenuation);
    void SetPitch(float pitch);
    void SetDopplerPitch(float pitch);
    void SetPaused(bool paused);
    bool GetPaused() const { return m_Paused; }
    // Waits in its sound's list for the sound to load.
    bool IsPending() const { return m_PendingNode.IsInList(); }

  private:
    void ReleaseSpatializer();
    friend class SoundManager;
    friend class SoundHandle::Instance;
    // Stores a value's pending state: pending while no kit channel exists.
    void MarkPending(uint32_t bits);
    // Marks the value pending, or with a kit channel makes the kit call and reports it.
    template <typename Call> FMOD_RESULT Send(uint32_t bits, Call&& call, int line, const char* text);

    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    FMOD::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Sound;
    SoundListNode<SoundChannelInstance> m_InstanceChannelNode{this};
    SoundListNode<SoundChannelInstance> m_PendingNode{this};
    SoundListNode<SoundChannelInstance> m_ManagerNode{this};
    float m_SourceVolume = 1.0f;
    float m_OneShotScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_DopplerPitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    float m_SpatialAttenuation = 1.0f;
    float m_SpatializerVolume = 1.0f;
    FMOD::DSP* m_SpatializerEffect = nullptr;
    bool m_Paused = false;
    bool m_KitChannelStopped = false;
    static constexpr uint8_t kFlagApplyOneShotScale = 1u << 0;
    static constexpr uint8_t kFlagSpatializedBySource = 1u << 1;
    uint8_t m_Flags = 0;
    WeakPtr<SoundChannelInstance>::SharedData* m_WeakData = nullptr;
};

// A counted handle to a channel instance; answers null once the instance is gone.
class SoundChannel
{
  public:
    SoundChannel() = default;
    static SoundChannel Create(SoundHandle sound, bool paused);

    SoundChannelInstance* operator->() const { return m_Channel.Get(); }
    SoundChannelInstance* Get() const { return m_Channel.Get(); }
    explicit operator bool() const { return m_Channel.Get() != nullptr; }

  private:
    explicit SoundChannel(WeakPtr<SoundChannelInstance>::SharedData* data) : m_Channel(data) {}
    WeakPtr<SoundChannelInstance> m_Channel;
};
