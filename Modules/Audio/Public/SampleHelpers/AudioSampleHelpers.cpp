/*
 * Approximates a power curve through fast log2 and exp2, and fades interleaved float buffers with
 * a 64-entry gain table. Both fades map frame i of k to table position i * 64 / k, so a buffer
 * shorter than 64 frames still sweeps the whole table in coarser steps. Fading in reads the table
 * from its front, fading out from its back.
 */
#include "Modules/Audio/Public/SampleHelpers/AudioSampleHelpers.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
float FastLog2(float x)
{
    // Splits x into exponent and mantissa bits: 8.0 has the exponent field 130, so the result is
    // 130 - 127 = 3 with m = 0.
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof(bits));
    float exponent = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xff) - 127);
    uint32_t mantissaBits = (bits & 0x7fffffu) | 0x3f800000u;
    float mantissa;
    std::memcpy(&mantissa, &mantissaBits, sizeof(mantissa));
    float m = mantissa - 1.0f;
    // The cubic is 0 at m = 0 and about 1 at m = 1, so neighbouring exponents join without a jump.
    return exponent + m * 1.4379071f + m * m * (m * 0.19438113f - 0.6322882f);
}

float FastExp2(float x)
{
    // Rounding down keeps f in 0..1 for negative x too: -1.5 splits into -2 and 0.5, giving about
    // 1.4206 / 4 = 0.355.
    float whole = std::floor(x);
    float f = x - whole;
    return std::ldexp(1.0f + 0.6822701f * f + 0.31772992f * f * f, SaturatingTruncate(whole));
}

// The table read at position p, between entry floor(p) and the entry step further on.
float FadeGain(const float* table, float p, int step, bool fromEnd)
{
    // With 10 frames step is 6; frame 1 has p = 6.4 and blends entries 6 and 12 with weight 0.4.
    int index = SaturatingTruncate(p);
    float weight = p - static_cast<float>(index);
    if (fromEnd)
    {
        float a = table[63 - index];
        float b = table[std::max(0, 63 - index - step)];
        return a + (b - a) * weight;
    }
    float a = table[index];
    float b = table[std::min(63, index + step)];
    return a + (b - a) * weight;
}
} // namespace

float FastPowerCurve(float a, float b)
{
    if (b <= 0.0f)
        return 1.0f;
    // For a = 0.75 and b = 2, x is 0.25, its log2 is -2, halved to -1, and the result is 1 - 0.5 =
    // 0.5.
    float x = 1.0f - a;
    // log2(0) is clamped rather than infinite.
    float log = x > 0.0f ? std::max(FastLog2(x), -127.0f) : -127.0f;
    return 1.0f - FastExp2(log / b);
}

const float* GetAudioFadeTable()
{
    static const struct Table
    {
        float values[kAudioFadeTableLength];
        Table()
        {
            for (int k = 0; k < kAudioFadeTableLength; ++k)
                values[k] = 0.5f - 0.5f * std::cos(static_cast<float>(k) * 0.049087387f);
        }
    } s_Table;
    return s_Table.values;
}

void AudioFadeIn(float* buffer, unsigned int frames, int channels)
{
    const float* table = GetAudioFadeTable();
    unsigned int k = std::min(frames, 64u);
    // An empty buffer must leave here, since k divides below.
    if (k == 0)
        return;
    int step = static_cast<int>(64u / k);
    for (unsigned int i = 0; i < k; ++i)
    {
        float gain = FadeGain(table, static_cast<float>(i) * 64.0f / static_cast<float>(k), step, false);
        for (int c = 0; c < channels; ++c)
            buffer[i * static_cast<unsigned int>(channels) + static_cast<unsigned int>(c)] *= gain;
    }
}

void AudioFadeOut(const float* buffer, unsigned int frames, int channels, float* out)
{
    const float* table = GetAudioFadeTable();
    unsigned int k = std::min(frames, 64u);
    if (k == 0)
        return;
    int step = static_cast<int>(64u / k);
    // For 1000 stereo frames this starts at frame 936, sample 1872; out receives k * channels
    // samples.
    const float* from = buffer + static_cast<size_t>(frames - k) * static_cast<size_t>(channels);
    for (unsigned int i = 0; i < k; ++i)
    {
        float gain = FadeGain(table, static_cast<float>(i) * 64.0f / static_cast<float>(k), step, true);
        for (int c = 0; c < channels; ++c)
            out[i * static_cast<unsigned int>(channels) + static_cast<unsigned int>(c)] =
                from[i * static_cast<unsigned int>(channels) + static_cast<unsigned int>(c)] * gain;
    }
}
