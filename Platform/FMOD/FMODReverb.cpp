/*
 * One reverb engine serves two routes: a DSP that owns its engine and takes settings as
 * parameters, and 3D reverb objects that each own an engine but share a single unit feeding the
 * output. Setters on a 3D reverb change only its main-side fields; Sync copies them to the
 * mix-side fields that ReadUnit uses. Released objects wait in a list until Sync has replaced the
 * mixer's list, and only then are deleted. The engine adds to its output buffer, so callers must
 * fill or clear it first.
 */
#include "Platform/FMOD/FMODReverb.h"

#include "Platform/FMOD/FMODDSP.h"
#include "Platform/FMOD/FMODSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// decay, early, late, hf reference, hf ratio, diffusion, density, low shelf frequency and gain,
// high cut, early/late mix, wet, dry
const FMOD_REVERB_PROPERTIES kFMODReverbPresets[kFMODReverbPresetCount] = {
    {0, 1.0f, 0.007f, 0.011f, 5000, 1.00f, 100, 100, 250, 0, 20000, 50, -80.0f, 0},
    {0, 1.5f, 0.007f, 0.011f, 5000, 0.83f, 100, 100, 250, 0, 14500, 96, -8.0f, 0},
    {0, 0.17f, 0.001f, 0.002f, 5000, 0.10f, 100, 100, 250, 0, 160, 84, -7.8f, 0},
    {0, 0.4f, 0.002f, 0.003f, 5000, 0.83f, 100, 100, 250, 0, 6050, 88, -9.4f, 0},
    {0, 1.5f, 0.007f, 0.011f, 5000, 0.54f, 100, 60, 250, 0, 2900, 83, 0.5f, 0},
    {0, 0.5f, 0.003f, 0.004f, 5000, 0.10f, 100, 100, 250, 0, 160, 58, -19.0f, 0},
    {0, 2.3f, 0.012f, 0.017f, 5000, 0.64f, 100, 100, 250, 0, 7800, 71, -8.5f, 0},
    {0, 4.3f, 0.020f, 0.030f, 5000, 0.59f, 100, 100, 250, 0, 5850, 64, -11.7f, 0},
    {0, 3.9f, 0.020f, 0.029f, 5000, 0.70f, 100, 100, 250, 0, 5650, 80, -9.8f, 0},
    {0, 2.9f, 0.015f, 0.022f, 5000, 1.30f, 100, 100, 250, 0, 20000, 59, -11.3f, 0},
    {0, 7.2f, 0.020f, 0.030f, 5000, 0.33f, 100, 100, 250, 0, 4500, 80, -9.6f, 0},
    {0, 10.0f, 0.020f, 0.030f, 5000, 0.23f, 100, 100, 250, 0, 3400, 72, -7.4f, 0},
    {0, 0.3f, 0.002f, 0.030f, 5000, 0.10f, 100, 100, 250, 0, 500, 56, -24.0f, 0},
    {0, 1.5f, 0.007f, 0.011f, 5000, 0.59f, 100, 100, 250, 0, 7800, 87, -5.5f, 0},
    {0, 2.7f, 0.013f, 0.020f, 5000, 0.79f, 100, 100, 250, 0, 9000, 86, -6.0f, 0},
    {0, 1.5f, 0.007f, 0.011f, 5000, 0.86f, 100, 100, 250, 0, 8300, 80, -9.8f, 0},
    {0, 1.5f, 0.162f, 0.088f, 5000, 0.54f, 79, 100, 250, 0, 760, 94, -12.3f, 0},
    {0, 1.5f, 0.007f, 0.011f, 5000, 0.67f, 50, 100, 250, 0, 4050, 66, -26.0f, 0},
    {0, 1.5f, 0.300f, 0.100f, 5000, 0.21f, 27, 100, 250, 0, 1220, 82, -24.0f, 0},
    {0, 1.5f, 0.061f, 0.025f, 5000, 0.83f, 100, 100, 250, 0, 3400, 100, -5.0f, 0},
    {0, 1.5f, 0.179f, 0.100f, 5000, 0.50f, 21, 100, 250, 0, 1670, 65, -28.0f, 0},
    {0, 1.7f, 0.008f, 0.012f, 5000, 1.00f, 100, 100, 250, 0, 20000, 56, -19.5f, 0},
    {0, 2.8f, 0.014f, 0.021f, 5000, 0.14f, 80, 60, 250, 0, 3400, 66, 1.2f, 0},
    {0, 1.5f, 0.007f, 0.011f, 5000, 0.10f, 100, 100, 250, 0, 500, 92, 7.0f, 0},
    {0, 8.4f, 0.002f, 0.030f, 5000, 1.40f, 100, 100, 250, 0, 20000, 100, 0.5f, 0},
    {0, 17.2f, 0.020f, 0.030f, 5000, 0.56f, 100, 100, 250, 0, 20000, 100, -5.0f, 0},
    {0, 7.6f, 0.020f, 0.030f, 5000, 0.91f, 100, 100, 250, 0, 20000, 100, 1.0f, 0},
};

// Indexed in step with kFMODReverbPresets, so an entry added or moved in one table must be added
// or moved in the other.
const char* const kFMODReverbPresetNames[kFMODReverbPresetCount] = {
    "Off",
    "Generic",
    "Padded cell",
    "Room",
    "Bathroom",
    "Living room",
    "Stone room",
    "Auditorium",
    "Concert hall",
    "Cave",
    "Arena",
    "Hangar",
    "Carpeted hallway",
    "Hallway",
    "Stone corridor",
    "Alley",
    "Forest",
    "City",
    "Mountains",
    "Quarry",
    "Plain",
    "Parking lot",
    "Sewer pipe",
    "Underwater",
    "Drugged",
    "Dizzy",
    "Psychotic",
};

namespace
{
// Comb and all-pass lengths in frames at 44100 Hz; the right channel's are longer by the spread.
constexpr int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassLengths[4] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
// Seconds of pre-delay line: the largest early delay (0.3) plus the largest late delay (0.1), so
// the tap feeding the tail fits.
constexpr float kMaxPreDelay = 0.4f;
// Early reflections: taps of the pre-delay line at multiples of the early delay.
constexpr float kEarlyTaps[4] = {1.0f, 1.7f, 2.3f, 3.1f};
constexpr float kEarlyGains[4] = {0.8f, 0.6f, 0.45f, 0.3f};

// At -80 dB and below the gain is exactly 0, which lets Process skip its work; -20 dB gives 0.1.
float DecibelsToGain(float decibels) { return decibels <= -80.0f ? 0.0f : std::pow(10.0f, decibels / 20.0f); }

// NaN and both infinities become the low bound, because std::clamp alone would let NaN through
// into the filter state.
float Clamp(float value, float low, float high) { return std::isfinite(value) ? std::clamp(value, low, high) : low; }

// Brings each setting into the range the engine's arithmetic relies on, such as a decay time above
// 0 for the feedback division. The instance field is copied unchanged.
FMOD_REVERB_PROPERTIES Clamped(const FMOD_REVERB_PROPERTIES& p)
{
    FMOD_REVERB_PROPERTIES c = p;
    c.decayTime = Clamp(p.decayTime, 0.1f, 20.0f);
    c.earlyDelay = Clamp(p.earlyDelay, 0.0f, 0.3f);
    c.lateDelay = Clamp(p.lateDelay, 0.0f, 0.1f);
    c.hfReference = Clamp(p.hfReference, 20.0f, 20000.0f);
    c.hfDecayRatio = Clamp(p.hfDecayRatio, 0.1f, 2.0f);
    c.diffusion = Clamp(p.diffusion, 0.0f, 100.0f);
    c.density = Clamp(p.density, 0.0f, 100.0f);
    c.lowShelfFrequency = Clamp(p.lowShelfFrequency, 20.0f, 1000.0f);
    c.lowShelfGain = Clamp(p.lowShelfGain, -36.0f, 12.0f);
    c.highCut = Clamp(p.highCut, 20.0f, 20000.0f);
    c.earlyLateMix = Clamp(p.earlyLateMix, 0.0f, 100.0f);
    c.wetLevel = Clamp(p.wetLevel, -80.0f, 20.0f);
    c.dryLevel = Clamp(p.dryLevel, -80.0f, 20.0f);
    return c;
}

// Gives the share of the old value a one-pole low-pass keeps per frame. A higher cutoff gives less
// smoothing: at 48000 Hz, 20000 Hz gives about 0.07 and 20 Hz about 0.997.
float OnePole(float cutoff, int rate) { return std::exp(-2.0f * 3.14159265f * cutoff / float(rate)); }

// The "SFX Reverb" DSP type: its settings as thirteen parameters, in the order of the record.
struct ReverbDSPState
{
    // Atomic because a setter may store while the read callback loads. Values are kept as given
    // and clamped only when read.
    std::atomic<float> parameters[13];
    FMOD::ReverbEngine engine;
    int rate = 48000;
};

// Each row starts with minimum, maximum and default. Row order must match FromParameters, which
// fills the record by position. The defaults equal the "Generic" preset.
FMOD_DSP_PARAMETERDESC g_ReverbParameters[13] = {
    {0.1f, 20.0f, 1.5f, "DecayTime", "s", nullptr},       {0.0f, 0.3f, 0.007f, "EarlyDelay", "s", nullptr},
    {0.0f, 0.1f, 0.011f, "LateDelay", "s", nullptr},      {20.0f, 20000.0f, 5000.0f, "HFReference", "Hz", nullptr},
    {0.1f, 2.0f, 0.83f, "HFDecayRatio", "", nullptr},     {0.0f, 100.0f, 100.0f, "Diffusion", "%", nullptr},
    {0.0f, 100.0f, 100.0f, "Density", "%", nullptr},      {20.0f, 1000.0f, 250.0f, "LowShelfFreq", "Hz", nullptr},
    {-36.0f, 12.0f, 0.0f, "LowShelfGain", "dB", nullptr}, {20.0f, 20000.0f, 14500.0f, "HighCut", "Hz", nullptr},
    {0.0f, 100.0f, 96.0f, "EarlyLateMix", "%", nullptr},  {-80.0f, 20.0f, -8.0f, "WetLevel", "dB", nullptr},
    {-80.0f, 20.0f, 0.0f, "DryLevel", "dB", nullptr},
};

// The leading 0 is the instance field, which has no parameter. Loads are independent, so one block
// may see some settings of a group already changed and others not yet.
FMOD_REVERB_PROPERTIES FromParameters(const ReverbDSPState& state)
{
    float v[13];
    for (int i = 0; i < 13; ++i)
        v[i] = state.parameters[i].load(std::memory_order_relaxed);
    return {0, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]};
}

FMOD_RESULT ReverbDSPCreate(FMOD_DSP_STATE* dsp)
{
    auto* state = new ReverbDSPState();
    for (int i = 0; i < 13; ++i)
        state->parameters[i].store(g_ReverbParameters[i].defaultval);
    // On entry plugindata is the userdata from CreateDSP, a pointer to the system's rate. It must
    // be read before the state takes its place.
    state->rate = *static_cast<int*>(dsp->plugindata);
    state->engine.Configure(state->rate);
    dsp->plugindata = state;
    return FMOD_OK;
}

FMOD_RESULT ReverbDSPRelease(FMOD_DSP_STATE* dsp)
{
    delete static_cast<ReverbDSPState*>(dsp->plugindata);
    dsp->plugindata = nullptr;
    return FMOD_OK;
}

FMOD_RESULT ReverbDSPRead(FMOD_DSP_STATE* dsp, float* in, float* out, unsigned int length, int inchannels,
                          int outchannels)
{
    auto* state = static_cast<ReverbDSPState*>(dsp->plugindata);
    const FMOD_REVERB_PROPERTIES properties = Clamped(FromParameters(*state));
    // The dry signal is written first because Process only adds the wet part. Outputs without a
    // matching input start silent.
    const float dry = DecibelsToGain(properties.dryLevel);
    for (unsigned int f = 0; f < length; ++f)
        for (int c = 0; c < outchannels; ++c)
            out[f * unsigned(outchannels) + unsigned(c)] =
                c < inchannels ? in[f * unsigned(inchannels) + unsigned(c)] * dry : 0.0f;
    state->engine.Process(properties, in, out, length, std::min(inchannels, outchannels), 1.0f);
    return FMOD_OK;
}

FMOD_RESULT ReverbDSPSetParameter(FMOD_DSP_STATE* dsp, int index, float value)
{
    // The index must be 0..12; it is used here without a check.
    static_cast<ReverbDSPState*>(dsp->plugindata)->parameters[index].store(value, std::memory_order_relaxed);
    return FMOD_OK;
}
} // namespace

namespace FMOD
{
// Sets the rate and clears the pre-delay, but leaves the comb and all-pass lines to Process, which
// knows the density. A rate of 0 or less becomes 48000.
void ReverbEngine::Configure(int rate)
{
    m_Rate = rate > 0 ? rate : 48000;
    m_PreDelay.assign(size_t(kMaxPreDelay * float(m_Rate)) + 1, 0.0f);
    m_PreAt = 0;
    // No clamped density equals -1, so the next Process call is sure to build the lines.
    m_Density = -1.0f;
}

// Mixes the input to mono, runs it through the pre-delay, then per side through eight combs in
// parallel and four all-passes in series. All filter state lives in the members, so a tail carries
// over from one block to the next.
void ReverbEngine::Process(const FMOD_REVERB_PROPERTIES& raw, const float* in, float* out, unsigned int frames,
                           int channels, float wet)
{
    if (m_Rate == 0)
        Configure(48000);
    const FMOD_REVERB_PROPERTIES p = Clamped(raw);
    // A new density allocates fresh, zeroed lines, which cuts off the tail still sounding. It
    // happens inside the mix call, so changing density often is costly.
    if (p.density != m_Density)
    {
        // Sparser combs for lower density: from half to full length.
        m_Density = p.density;
        // At 48000 Hz and full density the scale is about 1.088, so the first left comb has 1214 +
        // 1 = 1215 frames. The added frame keeps a line from being empty, which the modulo steps
        // below need.
        const float scale = float(m_Rate) / 44100.0f * (0.5f + 0.5f * p.density / 100.0f);
        for (int side = 0; side < 2; ++side)
        {
            for (int i = 0; i < 8; ++i)
                m_Combs[side][i] = {
                    std::vector<float>(size_t(float(kCombLengths[i] + side * kStereoSpread) * scale) + 1, 0.0f), 0,
                    0.0f};
            for (int i = 0; i < 4; ++i)
                m_AllPasses[side][i] = {
                    std::vector<float>(size_t(float(kAllPassLengths[i] + side * kStereoSpread) * scale) + 1, 0.0f), 0};
        }
    }
    // With no gain the engine returns before touching its lines, so they hold their content and
    // continue from there when the level comes back.
    const float gain = wet * DecibelsToGain(p.wetLevel);
    if (gain == 0.0f || channels <= 0)
        return;
    // The high frequencies decay faster (ratio below 1) through a low-pass in each comb.
    const float damping =
        std::clamp((1.0f - p.hfDecayRatio) * (1.0f - OnePole(p.hfReference, m_Rate)) + 0.05f, 0.0f, 0.95f);
    // At most 0.7, so the all-pass feedback stays below 1 and dies away. At 0 each all-pass is a
    // plain delay.
    const float allPassGain = 0.7f * p.diffusion / 100.0f;
    const float late = p.earlyLateMix / 100.0f;
    const float highCut = OnePole(p.highCut, m_Rate);
    const float lowShelf = OnePole(p.lowShelfFrequency, m_Rate);
    // The shelf adds this multiple of the low-passed signal to the full signal, hence the minus 1:
    // 0 dB gives 0 and changes nothing, while a negative gain subtracts bass.
    const float shelfGain = DecibelsToGain(p.lowShelfGain) - 1.0f;
    const size_t lineLength = m_PreDelay.size();
    const size_t earlyFrames = size_t(p.earlyDelay * float(m_Rate));
    // Capped at the oldest frame the line still holds.
    const size_t lateFrames = std::min(lineLength - 1, earlyFrames + size_t(p.lateDelay * float(m_Rate)));
    // Each pass through a comb must lose its part of 60 dB per decay time. A 1215-frame line at
    // 48000 Hz with 1.5 s gives 10^(-3 * 1215 / 72000), about 0.89. Longer lines go round less
    // often, so they get a smaller factor.
    float feedback[2][8];
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 8; ++i)
            feedback[side][i] = std::pow(10.0f, -3.0f * float(m_Combs[side][i].line.size()) / (p.decayTime * m_Rate));

    for (unsigned int f = 0; f < frames; ++f)
    {
        float mono = 0.0f;
        for (int c = 0; c < channels; ++c)
            mono += in[f * unsigned(channels) + unsigned(c)];
        mono /= float(channels);
        // Stored before the taps are read, so a delay of 0 returns the current frame.
        m_PreDelay[m_PreAt] = mono;
        // Reads a frame from the past. Adding the line length first keeps the unsigned subtraction
        // from wrapping: length 10, position 2 and 5 back give (2 + 10 - 5) % 10 = 7.
        auto tap = [&](size_t back)
        { return m_PreDelay[(m_PreAt + lineLength - std::min(back, lineLength - 1)) % lineLength]; };
        float early = 0.0f;
        // The later taps can reach past the line, as 3.1 times 0.3 s is 0.93 s; they then read its
        // oldest frame.
        for (int t = 0; t < 4; ++t)
            early += kEarlyGains[t] * tap(std::min(lineLength - 1, size_t(float(earlyFrames) * kEarlyTaps[t])));
        const float tailIn = tap(lateFrames) * 0.015f;
        // Moves on only after every tap of this frame, since the taps count back from this
        // position.
        m_PreAt = (m_PreAt + 1) % lineLength;
        float sides[2];
        for (int side = 0; side < 2; ++side)
        {
            float tail = 0.0f;
            for (int i = 0; i < 8; ++i)
            {
                Comb& comb = m_Combs[side][i];
                const float delayed = comb.line[comb.at];
                // This low-pass sits inside the loop, so treble is lost again on each pass. At
                // 48000 Hz, a 5000 Hz reference and a ratio of 0.83 give a damping of about 0.13.
                comb.store = delayed * (1.0f - damping) + comb.store * damping;
                comb.line[comb.at] = tailIn + comb.store * feedback[side][i];
                comb.at = (comb.at + 1) % comb.line.size();
                // The sum takes the undamped value read from the line; damping and decay affect
                // only what is fed back.
                tail += delayed;
            }
            for (int i = 0; i < 4; ++i)
            {
                AllPass& pass = m_AllPasses[side][i];
                // The old frame must be read before the line is overwritten in the same slot. The
                // output becomes the next all-pass's input.
                const float delayed = pass.line[pass.at];
                const float output = delayed - tail * allPassGain;
                pass.line[pass.at] = tail + delayed * allPassGain;
                pass.at = (pass.at + 1) % pass.line.size();
                tail = output;
            }
            // The reflections are the same on both sides; the stereo width comes from the tail,
            // whose right-hand lines are longer.
            float value = early * (1.0f - late) * 0.25f + tail * late;
            m_HighCut[side] = value * (1.0f - highCut) + m_HighCut[side] * highCut;
            value = m_HighCut[side];
            m_LowShelf[side] = value * (1.0f - lowShelf) + m_LowShelf[side] * lowShelf;
            sides[side] = value + m_LowShelf[side] * shelfGain;
        }
        // Even channels take the left signal and odd ones the right. Adding rather than assigning
        // lets several reverbs share one buffer.
        for (int c = 0; c < channels; ++c)
            out[f * unsigned(channels) + unsigned(c)] += sides[c % 2] * gain;
    }
}

FMOD_RESULT Reverb::Create(System& system, Reverb** reverb)
{
    if (!reverb)
        return FMOD_ERR_INVALID_PARAM;
    if (!system.m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (!system.m_ReverbUnit)
    {
        // One unit for every 3D reverb, fed by the channels' sends, into the output.
        FMOD_DSP_DESCRIPTION description = {};
        std::snprintf(description.name, sizeof(description.name), "SFX Reverb");
        description.read = ReadUnit;
        description.userdata = &system;
        DSP* unit = nullptr;
        // Any result other than FMOD_OK is nonzero and ends the call here.
        if (FMOD_RESULT r = system.createDSP(&description, &unit))
            return r;
        if (FMOD_RESULT r = system.m_Soundcard->addInput(unit, nullptr))
        {
            unit->release();
            return r;
        }
        // Stored only once connected, so after a failure the next call tries again from the start.
        system.m_ReverbUnit = unit;
    }
    // A new reverb starts inactive with the "Off" preset, and the mixer does not see it until the
    // next Sync.
    auto* created = new Reverb(&system);
    created->m_Engine.Configure(system.m_Rate);
    system.m_Reverbs.push_back(created);
    *reverb = created;
    return FMOD_OK;
}

FMOD_RESULT Reverb::CreateDSP(System& system, DSP** dsp)
{
    FMOD_DSP_DESCRIPTION description = {};
    std::snprintf(description.name, sizeof(description.name), "SFX Reverb");
    description.create = ReverbDSPCreate;
    description.release = ReverbDSPRelease;
    description.read = ReverbDSPRead;
    description.numparameters = 13;
    description.paramdesc = g_ReverbParameters;
    description.setparameter = ReverbDSPSetParameter;
    // ReverbDSPCreate reads the rate through this pointer, so its type must stay int.
    description.userdata = &system.m_Rate;
    return system.createDSP(&description, dsp);
}

FMOD_RESULT Reverb::release()
{
    // A second release must stop here: the object is no longer in the list, and erasing the end
    // iterator is undefined.
    if (m_Released)
        return FMOD_ERR_INVALID_HANDLE;
    m_Released = true;
    auto& all = m_System->m_Reverbs;
    all.erase(std::find(all.begin(), all.end(), this));
    // Not deleted yet, because the mixer's list may still point to it. Sync frees it, and the
    // caller's pointer is invalid from then on.
    m_System->m_ReleasedReverbs.push_back(this);
    return FMOD_OK;
}

FMOD_RESULT Reverb::set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance)
{
    if (m_Released)
        return FMOD_ERR_INVALID_HANDLE;
    if (!std::isfinite(mindistance) || !std::isfinite(maxdistance) || mindistance < 0.0f || maxdistance < mindistance)
        return FMOD_ERR_INVALID_PARAM;
    // A null position keeps the old one. All checks come before the first store, so a rejected
    // call changes nothing.
    if (position)
    {
        if (!std::isfinite(position->x) || !std::isfinite(position->y) || !std::isfinite(position->z))
            return FMOD_ERR_INVALID_FLOAT;
        m_Position = *position;
    }
    m_MinDistance = mindistance;
    m_MaxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::get3DAttributes(FMOD_VECTOR* position, float* mindistance, float* maxdistance)
{
    if (position)
        *position = m_Position;
    if (mindistance)
        *mindistance = m_MinDistance;
    if (maxdistance)
        *maxdistance = m_MaxDistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    if (m_Released)
        return FMOD_ERR_INVALID_HANDLE;
    // Clamped on the way in, so getProperties returns the values in effect: a decay time of 50
    // reads back as 20.
    m_Properties = Clamped(*properties);
    return FMOD_OK;
}

FMOD_RESULT Reverb::getProperties(FMOD_REVERB_PROPERTIES* properties)
{
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    *properties = m_Properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setActive(bool active)
{
    if (m_Released)
        return FMOD_ERR_INVALID_HANDLE;
    m_Active = active;
    return FMOD_OK;
}

FMOD_RESULT Reverb::getActive(bool* active)
{
    if (!active)
        return FMOD_ERR_INVALID_PARAM;
    *active = m_Active;
    return FMOD_OK;
}

// Uses the mixer's copies only. With distances 10 and 30, a listener 15 away gets (30 - 15) / 20 =
// 0.75. When both distances are equal, the two early returns cover every case and the division by
// zero is not reached.
float Reverb::MixWeight(const FMOD_VECTOR& listener) const
{
    const float dx = listener.x - m_MixPosition.x, dy = listener.y - m_MixPosition.y, dz = listener.z - m_MixPosition.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance <= m_MixMinDistance)
        return 1.0f;
    if (distance >= m_MixMaxDistance)
        return 0.0f;
    return (m_MixMaxDistance - distance) / (m_MixMaxDistance - m_MixMinDistance);
}

FMOD_RESULT Reverb::ReadUnit(FMOD_DSP_STATE* state, float*, float* out, unsigned int length, int, int outchannels)
{
    System& system = *static_cast<System*>(state->plugindata);
    // Cleared first because the engines add to it; with no send or no active reverb the unit
    // outputs silence.
    std::fill(out, out + size_t(length) * size_t(outchannels), 0.0f);
    const float* send = system.m_Mixer.ReverbInput();
    if (!send)
        return FMOD_OK;
    for (Reverb* reverb : system.m_MixReverbs)
    {
        if (!reverb->m_MixActive)
            continue;
        const float weight = reverb->MixWeight(system.m_MixListener.position);
        // A reverb out of range is not processed, so its engine stands still until the listener
        // returns.
        if (weight > 0.0f)
            reverb->m_Engine.Process(reverb->m_MixProperties, send, out, length, outchannels, weight);
    }
    return FMOD_OK;
}

void Reverb::Sync(System& system)
{
    // Must come before the deletes below, so that the mixer's list no longer holds a released
    // reverb when it is freed.
    system.m_MixReverbs = system.m_Reverbs;
    bool any = false;
    for (Reverb* reverb : system.m_Reverbs)
    {
        reverb->m_MixProperties = reverb->m_Properties;
        reverb->m_MixPosition = reverb->m_Position;
        reverb->m_MixMinDistance = reverb->m_MinDistance;
        reverb->m_MixMaxDistance = reverb->m_MaxDistance;
        reverb->m_MixActive = reverb->m_Active;
        any = any || reverb->m_Active;
    }
    // The channels' send is needed only while at least one reverb is active.
    system.m_Mixer.SetReverbSend(any);
    for (Reverb* reverb : system.m_ReleasedReverbs)
        delete reverb;
    system.m_ReleasedReverbs.clear();
}

// The mixer must not be running, since its list points to these objects while they are deleted. A
// reverb is in one of the two lists, never both, so none is deleted twice.
void Reverb::ReleaseAll(System& system)
{
    for (Reverb* reverb : system.m_Reverbs)
        delete reverb;
    for (Reverb* reverb : system.m_ReleasedReverbs)
        delete reverb;
    system.m_Reverbs.clear();
    system.m_ReleasedReverbs.clear();
    system.m_MixReverbs.clear();
    // Only forgets the unit without releasing it; a later Create then builds a new one.
    system.m_ReverbUnit = nullptr;
    system.m_Mixer.SetReverbSend(false);
}
} // namespace FMOD

FMOD_RESULT FMOD::System::createReverb(Reverb** reverb) { return Reverb::Create(*this, reverb); }
