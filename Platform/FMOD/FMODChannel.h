#pragma once
// A voice playing a sound or a DSP. The system owns a fixed pool of channels (the virtual voice
// count given to init); playing takes a free one. Settings are kept here on the main thread and
// reach the mixer at the next System::update; what the mixer did (position, end, virtual state)
// comes back at the same point. A channel stays taken until its end callback has run.
#include "Platform/FMOD/FMODDecoder.h"
#include "Platform/FMOD/FMODTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace FMOD
{
class Mixer;

struct ChannelParams
{
    Sound* sound = nullptr;
    DSP* sourceDSP = nullptr;
    ChannelGroup* group = nullptr;
    bool paused = false;
    bool mute = false;
    float volume = 1.0f;
    float frequency = 48000.0f;
    float pan = 0.0f;
    int priority = 128;
    FMOD_MODE mode = FMOD_LOOP_OFF | FMOD_2D;
    FMOD_VECTOR position = {0, 0, 0};
    FMOD_VECTOR velocity = {0, 0, 0};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    float coneInsideAngle = 360.0f;
    float coneOutsideAngle = 360.0f;
    float coneOutsideVolume = 1.0f;
    FMOD_VECTOR coneOrientation = {0, 0, 1};
    uint64_t delayStart = 0;
    uint64_t delayEnd = 0;
    uint64_t delayPause = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    FMOD_REVERB_CHANNELPROPERTIES reverb = {};
    // Seeks asked since the last update: the mixer applies the last one.
    uint32_t seekSerial = 0;
    uint32_t seekFrame = 0;
};

class Channel
{
  public:
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    FMOD_RESULT stop();
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setFrequency(float frequency);
    FMOD_RESULT getFrequency(float* frequency);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT getPan(float* pan);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, unsigned int hi, unsigned int lo);
    FMOD_RESULT getDelay(FMOD_DELAYTYPE type, unsigned int* hi, unsigned int* lo);
    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT getMute(bool* mute);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT getPriority(int* priority);
    FMOD_RESULT setPosition(unsigned int position, FMOD_TIMEUNIT unit);
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT unit);
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setLoopPoints(unsigned int start, FMOD_TIMEUNIT startUnit, unsigned int end, FMOD_TIMEUNIT endUnit);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT setChannelGroup(ChannelGroup* group);
    FMOD_RESULT getChannelGroup(ChannelGroup** group);
    FMOD_RESULT setCallback(FMOD_CHANNEL_CALLBACK callback);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity);
    FMOD_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    FMOD_RESULT set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    FMOD_RESULT set3DConeOrientation(FMOD_VECTOR* orientation);
    FMOD_RESULT set3DSpread(float angle);
    FMOD_RESULT set3DPanLevel(float level);
    // Puts the unit at the channel's head: the channel's signal passes through it.
    FMOD_RESULT addDSP(DSP* dsp, DSPConnection** connection);
    FMOD_RESULT getDSPHead(DSP** dsp);
    FMOD_RESULT isPlaying(bool* playing);
    FMOD_RESULT isVirtual(bool* isVirtual);
    FMOD_RESULT getCurrentSound(Sound** sound);
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

  private:
    friend class System;
    friend class Mixer;
    friend class Sound;
    friend class ChannelGroup;
    friend class DSP;
    Channel(System* system, int index);
    ~Channel();
    FMOD_RESULT CheckInUse() const;
    void Start(Sound* sound, DSP* sourceDSP, bool paused, ChannelGroup* group);
    void JoinGroup(ChannelGroup* group);
    uint32_t SoundLength() const;

    System* m_System;
    int m_Index;
    DSP* m_Head; // the channel's own unit
    DSP* m_Top;  // the unit that connects to the group: m_Head or the last added DSP
    bool m_InUse = false;
    bool m_Stopped = false; // stop() was called; ends at the next update
    bool m_Ended = false;   // the mixer reported the end
    uint32_t m_Serial = 0;  // which play this is: a new play resets the mixer's state
    uint32_t m_PlaySeekSerial = 0;
    ChannelParams m_Params;
    FMOD_CHANNEL_CALLBACK m_Callback = nullptr;
    void* m_UserData = nullptr;
    double m_ReportedPosition = 0;
    bool m_ReportedVirtual = false;

    // The mixer's copy and its own playing state.
    ChannelParams m_Mix;
    uint32_t m_MixSerial = ~uint32_t(0);
    uint32_t m_MixSeekSerial = 0;
    bool m_MixPlaying = false;
    bool m_MixRestart = false;
    bool m_MixChanged = true; // settings came at the last update: gains and step are due
    bool m_MixStopped = false;
    bool m_MixVirtual = false;
    bool m_MixRendered = false;
    double m_MixPosition = 0;              // in source frames, loops unrolled for decoders
    std::unique_ptr<Decoder> m_MixDecoder; // compressed samples: the channel's own
    std::vector<float> m_MixFifo;          // decoded frames from m_MixFifoStart
    uint64_t m_MixFifoStart = 0;
    uint64_t m_MixDecodedTo = 0; // unrolled frame the decoder stands at
    bool m_MixSourceEnded = false;
    uint64_t m_MixEndFrame = 0;
    float m_MixAudibility = 0;
    float m_MixGroupPitch = 1.0f;
    float m_MixGroupAudibility = 1.0f;
    bool m_MixGroupPaused = false;
    std::unique_ptr<Decoder> m_PendingDecoder; // a compressed sample's decoder for the next play
    float m_MixGains[kMaxSoundChannels][8] = {};
    double m_MixStep = 1.0;
};
} // namespace FMOD
