/*
 * Processes audio blocks for the mixer's own units and builds the descriptions that hand those
 * units to the kit. Each description carries a pointer to a state record, and the read callback
 * gets that record back through plugindata. A send adds its scaled signal to another effect's
 * side-chain buffer; the receive or duck that owns the buffer uses the sum and then zeroes it.
 * Faders ramp towards a target gain and meter what they put out. Values shared with the main
 * thread are atomics, so no callback takes a lock.
 */
#include "Modules/Audio/Public/mixer/AudioMixerDSPs.h"

#include "Platform/FMOD/FMODMixer.h"
#include "Runtime/Primitives/VorunAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// The read callbacks run inside a block the kit mixes, on its mixer thread.
#define VORUN_ASSERT_MIXING_BLOCK() VORUN_ASSERT(FMOD::IsMixingBlock(), "called outside a block the mixer mixes")

namespace
{
// The kit keeps the units and descriptions in its parameter records.
FMOD_DSP_PARAMETERDESC g_DuckParameters[AudioMixerDuckState::kParameterCount] = {
    {-80.0f, 0.0f, -10.0f, "Threshold", "dB", "Sidechain threshold above which ducking is applied"},
    {0.2f, 10.0f, 2.0f, "Ratio", "%", "Ducking ratio"},
    {0.0f, 10.0f, 0.1f, "Attack Time", "s", "Attack time for sidechain level detector"},
    {0.0f, 10.0f, 0.3f, "Release Time", "s", "Release time for sidechain level detector"},
    {-80.0f, 40.0f, 0.0f, "Make-up Gain", "dB", "Make-up gain"},
    {0.0f, 50.0f, 10.0f, "Knee", "dB", "Sharpness of compression curve knee"},
    {0.0f, 1.0f, 1.0f, "Sidechain Mix", "%",
     "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal."},
};

FMOD_DSP_PARAMETERDESC* DuckKitParameters() { return g_DuckParameters; }

// The cast is unchecked, so each callback must name the very type that its factory below puts in
// the description.
template <typename State> State* StateOf(FMOD_DSP_STATE* dsp) { return static_cast<State*>(dsp->plugindata); }

FMOD_DSP_DESCRIPTION Describe(const char* name, void* state, FMOD_DSP_READCALLBACK read)
{
    // Fields not set here stay null or zero: the units have no create or release callback, and the
    // state's lifetime stays with the caller.
    FMOD_DSP_DESCRIPTION description = {};
    std::snprintf(description.name, sizeof(description.name), "%s", name);
    description.version = 0x00010000;
    description.read = read;
    description.userdata = state;
    return description;
}

// 1 - 0.00999999^(1 / (time x rate x channels)): the step that reaches 99% in that time.
float DetectorCoefficient(float time, int rate, int channels)
{
    // For example, 0.1 s at 48000 with 2 channels gives a product of 9600 and a coefficient of
    // about 0.00048. A time of 0 gives 1, so the envelope follows the detector at once.
    const double product = double(time) * rate * channels;
    if (!(product > 0.0))
        return 1.0f;
    return float(1.0 - std::pow(0.00999999, 1.0 / product));
}

// The envelope is a squared amplitude, so its decibels divide by 10, while the returned gain is an
// amplitude and divides by 20. With ratio 2, p is -0.25: an envelope 20 dB over the threshold has
// x = 100 and gives 100^-0.25 = 0.316, which is 10 dB of reduction, before make-up gain.
float DuckGain(const AudioMixerDuckState& state, float envelope)
{
    const float threshold = state.parameters[AudioMixerDSPs::kThreshold].load(std::memory_order_relaxed);
    const float ratio = state.parameters[AudioMixerDSPs::kRatio].load(std::memory_order_relaxed);
    const float makeUpDb = state.parameters[AudioMixerDSPs::kMakeUpGain].load(std::memory_order_relaxed);
    const float knee = state.parameters[AudioMixerDSPs::kKnee].load(std::memory_order_relaxed);
    const double makeUp = std::pow(10.0, makeUpDb / 20.0);
    const double x = double(envelope) * std::pow(10.0, -threshold / 10.0);
    const double p = (1.0 / ratio - 1.0) * 0.5;
    if (x < std::pow(10.0, -knee / 10.0))
        return float(makeUp);
    if (x < std::pow(10.0, knee / 10.0))
    {
        // Inside the knee y runs from 0 to twice the knee, and the quadratic meets both
        // neighbours: no reduction at the lower edge, x^p at the upper. With a knee of 0 both
        // limits are 1 and this range is empty.
        const double y = 10.0 * std::log10(x) + knee;
        const double kneeDivisor = knee == 0.0f ? 1.0 : knee;
        return float(makeUp * std::pow(10.0, p * 0.025 / kneeDivisor * y * y));
    }
    return float(makeUp * std::pow(x, p));
}

// Follows the loudest channel with an attack and release envelope and scales all channels by one
// smoothed gain. Envelope, gain and countdown carry over from block to block.
FMOD_RESULT DuckRead(FMOD_DSP_STATE* dsp, float* in, float* out, unsigned int length, int inchannels, int outchannels)
{
    VORUN_ASSERT_MIXING_BLOCK();
    AudioMixerDuckState& state = *StateOf<AudioMixerDuckState>(dsp);
    const int channels = std::min(inchannels, outchannels);
    const float mix = state.parameters[AudioMixerDSPs::kSidechainMix].load(std::memory_order_relaxed);
    const float attack =
        DetectorCoefficient(state.parameters[AudioMixerDSPs::kAttackTime].load(), state.sampleRate, channels);
    const float release =
        DetectorCoefficient(state.parameters[AudioMixerDSPs::kReleaseTime].load(), state.sampleRate, channels);
    const size_t samples = size_t(length) * size_t(channels);
    // A block larger than the buffer is treated as having no side chain, which keeps the reads
    // below within capacity.
    const float* sideChain =
        state.sideChain.buffer && samples <= state.sideChain.capacity ? state.sideChain.buffer : nullptr;
    for (unsigned int f = 0; f < length; ++f)
    {
        // The floor keeps the envelope from decaying towards denormal numbers in silence.
        float detector = 1e-11f;
        for (int c = 0; c < channels; ++c)
        {
            const float x = in[f * unsigned(inchannels) + unsigned(c)];
            const float s = sideChain ? sideChain[f * unsigned(channels) + unsigned(c)] : 0.0f;
            // A mix of 1 listens to the side chain alone, 0 to the input alone. With x = 0.8, s =
            // 0.4 and a mix of 0.25, d is 0.7.
            const float d = x + (s - x) * mix;
            detector = std::max(detector, d * d);
        }
        const float coefficient = detector > state.envelope ? attack : release;
        state.envelope += (detector - state.envelope) * coefficient + 1e-16f;
        if (state.countdown <= 0)
        {
            // The curve is costly, so it is worked out once in 8 frames and the gain moves there
            // in equal steps: from 1.0 to 0.6 the step is -0.05. The countdown lives in the state,
            // so block lengths need not be multiples of 8.
            state.gainStep = (DuckGain(state, state.envelope) - state.gain) / 8.0f;
            state.countdown = 8;
        }
        --state.countdown;
        state.gain += state.gainStep;
        for (int c = 0; c < outchannels; ++c)
            out[f * unsigned(outchannels) + unsigned(c)] =
                c < inchannels ? in[f * unsigned(inchannels) + unsigned(c)] * state.gain : 0.0f;
    }
    // Sends add to this buffer, so it is emptied after use; otherwise the next block would pile up
    // on this one.
    if (state.sideChain.buffer)
        std::fill(state.sideChain.buffer, state.sideChain.buffer + state.sideChain.capacity, 0.0f);
    return FMOD_OK;
}

// The index follows the order of the Duck enum and of g_DuckParameters. Mix and times are picked
// up at the next block, the other values at the next gain step.
FMOD_RESULT DuckSetParameter(FMOD_DSP_STATE* dsp, int index, float value)
{
    if (index < 0 || index >= AudioMixerDuckState::kParameterCount)
        return FMOD_ERR_INVALID_PARAM;
    StateOf<AudioMixerDuckState>(dsp)->parameters[index].store(value, std::memory_order_relaxed);
    return FMOD_OK;
}

// Samples are interleaved, so differing channel counts need a copy frame by frame: with 2 in and 4
// out, {a, b} becomes {a, b, 0, 0}. Surplus input channels are dropped.
void CopyChannels(const float* in, float* out, unsigned int length, int inchannels, int outchannels)
{
    if (inchannels == outchannels)
    {
        std::memcpy(out, in, size_t(length) * size_t(inchannels) * sizeof(float));
        return;
    }
    for (unsigned int f = 0; f < length; ++f)
        for (int c = 0; c < outchannels; ++c)
            out[f * unsigned(outchannels) + unsigned(c)] =
                c < inchannels ? in[f * unsigned(inchannels) + unsigned(c)] : 0.0f;
}

FMOD_RESULT ReceiveRead(FMOD_DSP_STATE* dsp, float* in, float* out, unsigned int length, int inchannels,
                        int outchannels)
{
    VORUN_ASSERT_MIXING_BLOCK();
    AudioMixerSideChainState& state = *StateOf<AudioMixerSideChainState>(dsp);
    CopyChannels(in, out, length, inchannels, outchannels);
    const size_t samples = size_t(length) * size_t(outchannels);
    // Without a usable buffer the unit just passes its input through.
    if (!state.buffer || samples > state.capacity)
        return FMOD_OK;
    for (size_t i = 0; i < samples; ++i)
        out[i] += state.buffer[i];
    std::fill(state.buffer, state.buffer + state.capacity, 0.0f);
    return FMOD_OK;
}

// Passes the signal through unchanged and adds a scaled copy to the target's buffer. The target
// and level pointers must be set before the first read.
FMOD_RESULT SendRead(FMOD_DSP_STATE* dsp, float* in, float* out, unsigned int length, int inchannels, int outchannels)
{
    VORUN_ASSERT_MIXING_BLOCK();
    AudioMixerSendState& state = *StateOf<AudioMixerSendState>(dsp);
    CopyChannels(in, out, length, inchannels, outchannels);
    const float level = state.level->load(std::memory_order_relaxed);
    const size_t samples = size_t(length) * size_t(outchannels);
    if (samples <= state.capacity && length > 0)
    {
        // Ramps the level over the block to avoid a click: from 0 to 1 over 4 frames the gains are
        // 0.25, 0.5, 0.75 and 1.
        const float step = (level - state.previousLevel) / float(length);
        for (unsigned int f = 0; f < length; ++f)
        {
            const float gain = state.previousLevel + step * float(f + 1);
            for (int c = 0; c < outchannels; ++c)
                state.target[f * unsigned(outchannels) + unsigned(c)] +=
                    out[f * unsigned(outchannels) + unsigned(c)] * gain;
        }
    }
    state.previousLevel = level;
    return FMOD_OK;
}

void Meter(AudioMixerMeter& meter, const float* out, unsigned int length, int channels, uint32_t flags)
{
    // At most 8 channels are metered, but the sample index still steps by the full channel count.
    const int metered = std::min(channels, AudioMixerMeter::kMaxChannels);
    if (flags & AudioMixerMeter::kChannelLevels)
        for (unsigned int f = 0; f < length; ++f)
            for (int c = 0; c < metered; ++c)
            {
                const float x = out[f * unsigned(channels) + unsigned(c)];
                // No root is taken: rms holds a smoothed mean square.
                meter.rms[c] += (x * x - meter.rms[c]) * meter.rmsCoefficient;
                const float a = std::fabs(x);
                // A new or equal peak restarts the hold; the value decays only after the hold has
                // run out.
                if (a >= meter.peak[c])
                {
                    meter.peak[c] = a;
                    meter.peakHold[c] = meter.peakHoldLength;
                }
                else if (meter.peakHold[c] > 0)
                    --meter.peakHold[c];
                else
                    meter.peak[c] *= meter.peakRelease;
                meter.rmsMax[c] = std::max(meter.rmsMax[c], meter.rms[c]);
                meter.peakMax[c] = std::max(meter.peakMax[c], meter.peak[c]);
            }
    if (flags & AudioMixerMeter::kOverallLevel)
    {
        float level = meter.level.load(std::memory_order_relaxed);
        for (unsigned int f = 0; f < length; ++f)
        {
            float largest = 0.0f;
            for (int c = 0; c < channels; ++c)
                largest = std::max(largest, std::fabs(out[f * unsigned(channels) + unsigned(c)]));
            // The level is a squared amplitude that jumps up at once and falls by levelDecay per
            // frame.
            level = std::max(largest * largest, level * meter.levelDecay);
        }
        meter.level.store(level, std::memory_order_relaxed);
        // The main thread sets -1 (suspended) or a full second (resumed); only a running count
        // goes down here.
        int32_t count = meter.countdown.load(std::memory_order_relaxed);
        // The exchange fails if the main thread stored a new value meanwhile; count is then
        // reloaded, so a fresh -1 or full second is not overwritten.
        while (count > 0 && !meter.countdown.compare_exchange_weak(count, std::max<int32_t>(0, count - int32_t(length)),
                                                                   std::memory_order_relaxed))
        {
        }
    }
}

FMOD_RESULT FaderRead(FMOD_DSP_STATE* dsp, float* in, float* out, unsigned int length, int inchannels, int outchannels)
{
    VORUN_ASSERT_MIXING_BLOCK();
    AudioMixerMeter& meter = *StateOf<AudioMixerMeter>(dsp);
    const uint32_t flags = meter.flags.load(std::memory_order_relaxed);
    const float target = meter.targetGain.load(std::memory_order_relaxed);
    CopyChannels(in, out, length, inchannels, outchannels);
    // A target within 0.001 of unity skips the scaling, ramp included.
    if ((flags & AudioMixerMeter::kApplyGain) && std::fabs(target - 1.0f) >= 0.001f && length > 0)
    {
        const float from = meter.currentGain;
        const float step = (target - from) / float(length);
        for (unsigned int f = 0; f < length; ++f)
        {
            const float gain = from + step * float(f + 1);
            for (int c = 0; c < outchannels; ++c)
                out[f * unsigned(outchannels) + unsigned(c)] *= gain;
        }
    }
    // Recorded even when no gain was applied, so the next ramp starts from this target.
    meter.currentGain = target;
    Meter(meter, out, length, outchannels, flags);
    return FMOD_OK;
}
} // namespace

// The target gain becomes 0, not 1, so a unit that applies gain is silent until a target is
// stored. The coefficients are wiped too, so SetCoefficients has to come after this.
void AudioMixerMeter::Clear()
{
    targetGain.store(0.0f);
    currentGain = 0.0f;
    rmsCoefficient = 0.0f;
    peakRelease = 0.0f;
    levelDecay = 0.0f;
    level.store(0.0f);
    peakHoldLength = 0;
    flags.store(0);
    countdown.store(0);
    std::fill(std::begin(rms), std::end(rms), 0.0f);
    std::fill(std::begin(peak), std::end(peak), 0.0f);
    std::fill(std::begin(peakHold), std::end(peakHold), 0u);
    std::fill(std::begin(rmsMax), std::end(rmsMax), 0.0f);
    std::fill(std::begin(peakMax), std::end(peakMax), 0.0f);
    std::fill(std::begin(reserved), std::end(reserved), uint8_t(0));
}

// Per-frame factors: the mean square covers 99% of a step in 0.3 s, a released peak falls to a
// tenth in 1.7 s, and the overall level loses 5 dB a second. Peaks hold for 2 s, which is 96000
// frames at 48000.
void AudioMixerMeter::SetCoefficients(int sampleRate)
{
    const double rate = sampleRate > 0 ? sampleRate : 48000;
    rmsCoefficient = float(1.0 - std::pow(1.0 - 0.99, 1.0 / (0.3 * rate)));
    peakRelease = float(std::pow(1.0 - 0.9, 1.0 / (1.7 * rate)));
    levelDecay = float(std::pow(10.0, -0.5 / rate));
    peakHoldLength = uint32_t(2.0 * rate);
}

namespace AudioMixerDSPs
{
// The parameter table is static, so all ducks share it and it outlives the description.
FMOD_DSP_DESCRIPTION DuckVolume(AudioMixerDuckState* state)
{
    FMOD_DSP_DESCRIPTION description = Describe("Duck Volume", state, DuckRead);
    description.numparameters = AudioMixerDuckState::kParameterCount;
    description.paramdesc = DuckKitParameters();
    description.setparameter = DuckSetParameter;
    return description;
}

FMOD_DSP_DESCRIPTION Receive(AudioMixerSideChainState* state) { return Describe("Receive", state, ReceiveRead); }

FMOD_DSP_DESCRIPTION Send(AudioMixerSendState* state) { return Describe("Send", state, SendRead); }

FMOD_DSP_DESCRIPTION Fader(const char* name, AudioMixerMeter* meter) { return Describe(name, meter, FaderRead); }

// Has to run before the first read, which needs the rate and a nonzero ratio. A countdown of 0
// makes the first frame compute a gain step.
void ResetDuck(AudioMixerDuckState& state, int sampleRate, AudioMixerSideChainState sideChain)
{
    state.sideChain = sideChain;
    state.sampleRate = sampleRate;
    state.envelope = 0.0f;
    state.gain = 1.0f;
    state.gainStep = 0.0f;
    state.countdown = 0;
    for (int i = 0; i < AudioMixerDuckState::kParameterCount; ++i)
        state.parameters[i].store(g_DuckParameters[i].defaultval);
}

// The index must be from 0 to kParameterCount - 1; it is used unchecked.
const char* DuckParameterUnit(int index) { return g_DuckParameters[index].label; }

const char* DuckParameterDescription(int index) { return g_DuckParameters[index].description; }
} // namespace AudioMixerDSPs
