#pragma once
// What the audio manager's mixer and reverb-zone hooks use of mixers and reverb zones. The
// components that own these records live elsewhere: they fill them in and add them to the
// manager's lists (AudioManager::AddMixer, AddReverbZone). Main thread, except a sink's DSP,
// which fills its sink's buffer on the kit's mixer thread.
#include "Modules/Audio/Public/mixer/AudioMixerRuntime.h"
#include "Runtime/Math/Vector3.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class AudioMixer;
class BaseAllocator;

namespace FMOD
{
class Reverb;
}

// A group of some mixer, by its GUID.
struct AudioMixerGroupReference
{
    AudioMixer* mixer = nullptr;
    AudioMixerGUID guid;
};

// Where a mixer group's signal is copied to: the buffer its owner reads (fill counts samples).
struct AudioMixerSink
{
    AudioMixerGUID targetGroup; // a group of the sink's mixer
    std::weak_ptr<void> owner;  // expired once the owner is gone
    float* buffer = nullptr;
    uint32_t capacity = 0;
    std::atomic<uint32_t> fill{0};
    FMOD::DSP* dsp = nullptr;
    std::atomic<bool> mute{false};
};

class AudioMixer
{
  public:
    virtual ~AudioMixer() = default;

    // The compiled description; null when the mixer has none. Asked once and kept.
    virtual const AudioMixerConstant* GetMixerConstant() = 0;
    virtual int GetStartSnapshotIndex() const = 0;
    // Called once the runtime exists.
    virtual void OnRuntimeCreated() {}
    virtual const char* GetMixerName() const = 0;

    const AudioMixerConstant* m_Constant = nullptr;
    AudioMixerRuntime::Instance* m_Runtime = nullptr;
    AudioMixerGroupReference m_OutputGroup;
    float m_SuspendThreshold = -80.0f; // dB
    bool m_EnableSuspend = true;
    int m_UpdateMode = 0; // 0 scaled time, otherwise real time
    std::vector<std::unique_ptr<AudioMixerSink>> m_Sinks;
    BaseAllocator* m_Allocator = nullptr;
};

// A reverb zone: a 3D reverb at a place, heard by distance.
struct AudioReverbZone
{
    static constexpr int kCustomValueCount = 13;

    Vector3f position = Vector3f::zero;
    float minDistance = 10.0f;
    float maxDistance = 15.0f;
    int reverbPreset = 1;
    // The user preset's settings in the order of the kit's reverb record.
    float customReverb[kCustomValueCount] = {};
    FMOD::Reverb* reverb = nullptr;
};

// 10^(decibels / 10) by the fast power: 2^(3.322996 x decibels x 0.1), the exponent floored at
// -127 and 2^x taken as 2^floor(x) x (1 + 0.6822701 f + 0.31772992 f^2), f = x - floor(x).
float AudioMixerFastPower(float decibels);
