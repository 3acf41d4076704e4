#pragma once
// A sound: decoded samples (sample mode), bytes decoded as played (compressed sample), or a
// stream read and decoded as played, possibly with sub-sounds (a sample bank). Non-blocking
// sounds open on the system's loader thread and end in open state ready or error.
#include "Platform/FMOD/FMODDecoder.h"
#include "Platform/FMOD/FMODMemory.h"
#include "Platform/FMOD/FMODTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace FMOD
{
class Mixer;

class Sound
{
  public:
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Stops the channels that play it; sub-sounds go with their parent. A sound still loading
    // answers 54.
    FMOD_RESULT release();
    FMOD_RESULT getSystemObject(System** system);
    FMOD_RESULT getNumSubSounds(int* count);
    FMOD_RESULT getSubSound(int index, Sound** subsound);
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT unit);
    FMOD_RESULT getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits);
    FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority);
    FMOD_RESULT getMode(FMOD_MODE* mode);
    FMOD_RESULT setMode(FMOD_MODE mode);
    FMOD_RESULT getOpenState(FMOD_OPENSTATE* state, unsigned int* percentbuffered, bool* starving, bool* diskbusy);
    FMOD_RESULT setLoopPoints(unsigned int start, FMOD_TIMEUNIT startUnit, unsigned int end, FMOD_TIMEUNIT endUnit);
    FMOD_RESULT getLoopPoints(unsigned int* start, FMOD_TIMEUNIT startUnit, unsigned int* end, FMOD_TIMEUNIT endUnit);
    FMOD_RESULT setUserData(void* userdata);
    FMOD_RESULT getUserData(void** userdata);

  private:
    friend class System;
    friend class Mixer;
    friend class Channel;
    friend class ChannelGroup;
    friend class DSP;
    Sound(System* system, FMOD_MODE mode);
    ~Sound();
    bool Ready() const { return m_OpenState.load(std::memory_order_acquire) == FMOD_OPENSTATE_READY; }
    bool IsStream() const { return (m_Mode & FMOD_CREATESTREAM) != 0; }
    bool IsCompressed() const { return (m_Mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0 && !IsStream(); }
    // A decoder of its own for a channel of a compressed sample.
    FMOD_RESULT OpenChannelDecoder(std::unique_ptr<Decoder>* out) const;

    System* m_System;
    FMOD_MODE m_Mode;
    Sound* m_Parent = nullptr;
    std::vector<Sound*> m_SubSounds;
    std::atomic<int> m_OpenState{FMOD_OPENSTATE_LOADING};
    FMOD_RESULT m_OpenResult = FMOD_OK;
    FMOD_SOUND_TYPE m_Type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT m_Format = FMOD_SOUND_FORMAT_PCMFLOAT;
    int m_Channels = 0;
    int m_Frequency = 0;
    uint32_t m_Length = 0; // frames
    uint32_t m_LoopStart = 0;
    uint32_t m_LoopEnd = 0;
    void* m_UserData = nullptr;

    // Sample mode: the decoded frames. Compressed: the bytes and how to decode them. Stream:
    // the one decoder, used by the mixer.
    SampleFloats m_Samples;
    ByteRange m_Bytes;
    FMOD_SOUND_TYPE m_DecoderType = FMOD_SOUND_TYPE_UNKNOWN;
    RawFormat m_RawFormat;
    int m_BankIndex = -1;
    std::unique_ptr<Decoder> m_StreamDecoder;
    Channel* m_StreamChannel = nullptr;
    bool m_MixStreamRead = false; // the mixer has read the stream: a new play seeks to its start
};
} // namespace FMOD
