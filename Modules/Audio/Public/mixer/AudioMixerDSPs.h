#pragma once
// The mixer's own DSPs: "Duck Volume", "Receive", "Send", "EmbeddedFader" and "VUFader". Their
// read callbacks run on the kit's mixer thread and touch only their own state, their meter
// record and side-chain buffers; what the main thread changes while they run (gains, levels,
// parameters, the countdown) is atomic.
#include "Platform/FMOD/FMODTypes.h"

#include <atomic>
#include <cstdint>

// A group's fader or VU record (256 bytes).
struct AudioMixerMeter
{
    static constexpr int kMaxChannels = 8;
    static constexpr uint32_t kApplyGain = 1;
    static constexpr uint32_t kChannelLevels = 2;
    static constexpr uint32_t kOverallLevel = 4;

    std::atomic<float> targetGain;
    float currentGain;
    float rmsCoefficient;
    float peakRelease;
    float levelDecay;
    std::atomic<float> level; // the overall level, read by the main thread for suspension
    uint32_t peakHoldLength;
    std::atomic<uint32_t> flags;
    std::atomic<int32_t> countdown; // frames; -1 while the graph is suspended
    float rms[kMaxChannels];
    float peak[kMaxChannels];
    uint32_t peakHold[kMaxChannels];
    float rmsMax[kMaxChannels];
    float peakMax[kMaxChannels];
    uint8_t reserved[60];

    // Zeroes the record.
    void Clear();
    // The metering coefficients for an output rate.
    void SetCoefficients(int sampleRate);
};
static_assert(sizeof(AudioMixerMeter) == 256);

// What the send reads of its effect: the effect's linear level, set on the main thread.
struct AudioMixerSendState
{
    float* target; // the target effect's side-chain buffer
    unsigned int capacity;
    const std::atomic<float>* level;
    float previousLevel;
};

// A side-chain buffer read by a receive or a duck.
struct AudioMixerSideChainState
{
    float* buffer; // may be null: nothing to add
    unsigned int capacity;
};

// The duck's parameters and detector.
struct AudioMixerDuckState
{
    static constexpr int kParameterCount = 7;
    AudioMixerSideChainState sideChain;
    int sampleRate;
    float envelope;
    float gain;
    float gainStep;
    std::atomic<float> parameters[kParameterCount];
    int countdown;
};

namespace AudioMixerDSPs
{
enum Duck
{
    kThreshold,
    kRatio,
    kAttackTime,
    kReleaseTime,
    kMakeUpGain,
    kKnee,
    kSidechainMix,
};
// Descriptions whose user data is the state (plugindata in the callbacks).
FMOD_DSP_DESCRIPTION DuckVolume(AudioMixerDuckState* state);
FMOD_DSP_DESCRIPTION Receive(AudioMixerSideChainState* state);
FMOD_DSP_DESCRIPTION Send(AudioMixerSendState* state);
FMOD_DSP_DESCRIPTION Fader(const char* name, AudioMixerMeter* meter);
// The duck's defaults, for a fresh state.
void ResetDuck(AudioMixerDuckState& state, int sampleRate, AudioMixerSideChainState sideChain);
// The duck's parameter texts: unit and description.
const char* DuckParameterUnit(int index);
const char* DuckParameterDescription(int index);
} // namespace AudioMixerDSPs
