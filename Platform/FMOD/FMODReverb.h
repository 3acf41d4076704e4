#pragma once
// The kit's reverb, "SFX Reverb": early reflections from a delay line, then a tail of parallel
// comb filters (damped in their feedback) through series all-pass filters, shelved and cut.
// As a DSP type it processes the signal at its place in the graph. As a 3D reverb object it
// processes what the channels send (their reverb room level) and adds its tail to the output,
// weighted by the listener's distance: full within the minimum distance, none beyond the
// maximum, linear between. Settings are made on the main thread and reach the mixer at the
// next System::update.
#include "Platform/FMOD/FMODTypes.h"

#include <atomic>
#include <vector>

// The thirteen settings of a reverb (the instance field is not one of them).
struct FMOD_REVERB_PROPERTIES
{
    int instance;
    float decayTime;         // s, 0.1..20: the tail falls 60 dB in this time
    float earlyDelay;        // s, 0..0.3: before the first reflection
    float lateDelay;         // s, 0..0.1: from the first reflection to the tail
    float hfReference;       // Hz, 20..20000: where the high-frequency decay applies
    float hfDecayRatio;      // 0.1..2: the high frequencies' decay time against decayTime
    float diffusion;         // %, 0..100: the all-passes' feedback
    float density;           // %, 0..100: the spacing of the tail's combs
    float lowShelfFrequency; // Hz, 20..1000
    float lowShelfGain;      // dB, -36..12
    float highCut;           // Hz, 20..20000
    float earlyLateMix;      // %, 0..100: 0 only reflections, 100 only tail
    float wetLevel;          // dB, -80..20
    float dryLevel;          // dB, -80..20: the DSP's own input; a 3D reverb adds its tail only
};

constexpr int kFMODReverbPresetCount = 27;
// "off" first, then the named rooms and places.
extern const FMOD_REVERB_PROPERTIES kFMODReverbPresets[kFMODReverbPresetCount];
extern const char* const kFMODReverbPresetNames[kFMODReverbPresetCount];

namespace FMOD
{
class ReverbEngine
{
  public:
    void Configure(int rate);
    // Adds wet x the tail of in (frames x channels) into out.
    void Process(const FMOD_REVERB_PROPERTIES& properties, const float* in, float* out, unsigned int frames,
                 int channels, float wet);

  private:
    struct Comb
    {
        std::vector<float> line;
        size_t at = 0;
        float store = 0.0f;
    };
    struct AllPass
    {
        std::vector<float> line;
        size_t at = 0;
    };
    int m_Rate = 0;
    float m_Density = -1.0f;
    std::vector<float> m_PreDelay;
    size_t m_PreAt = 0;
    Comb m_Combs[2][8];
    AllPass m_AllPasses[2][4];
    float m_HighCut[2] = {};
    float m_LowShelf[2] = {};
};

class Reverb
{
  public:
    Reverb(const Reverb&) = delete;
    Reverb& operator=(const Reverb&) = delete;

    FMOD_RESULT release();
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, float* mindistance, float* maxdistance);
    FMOD_RESULT setProperties(const FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT getProperties(FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);

    // The system's side: reverbs and the "SFX Reverb" DSPs.
    static FMOD_RESULT Create(System& system, Reverb** reverb);
    static FMOD_RESULT CreateDSP(System& system, DSP** dsp);
    // Hands the settings to the mixer; the mixer is idle.
    static void Sync(System& system);
    static void ReleaseAll(System& system);

  private:
    explicit Reverb(System* system) : m_System(system) {}
    ~Reverb() = default;
    static FMOD_RESULT ReadUnit(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inchannels,
                                int outchannels);
    float MixWeight(const FMOD_VECTOR& listener) const;

    System* m_System;
    FMOD_REVERB_PROPERTIES m_Properties = kFMODReverbPresets[0];
    FMOD_VECTOR m_Position = {0, 0, 0};
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    bool m_Active = false;
    bool m_Released = false;

    // The mixer's copies and state.
    FMOD_REVERB_PROPERTIES m_MixProperties = kFMODReverbPresets[0];
    FMOD_VECTOR m_MixPosition = {0, 0, 0};
    float m_MixMinDistance = 0.0f;
    float m_MixMaxDistance = 0.0f;
    bool m_MixActive = false;
    ReverbEngine m_Engine;
};
} // namespace FMOD
