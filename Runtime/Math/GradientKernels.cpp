/*
 * Evaluates a gradient at four times at once and packs the four colours into bytes, in plain
 * floats and, where available, in SSE2. Each evaluation fills the channels with 1, scales the
 * times to the keys' 16-bit range, then walks the colour keys and the alpha keys separately,
 * because each kind has its own times and count. The two walks write different channels, so
 * neither depends on the other. A change to the arithmetic or operand order in one path has to be
 * made in the other too, or their results stop matching bit for bit.
 */
#include "Runtime/Math/GradientKernels.h"

#if VORUN_GRADIENT_HAS_SSE2
#include <emmintrin.h>
#endif

namespace
{
// Key times are 16-bit fractions of 65535; evaluation works on that scale.
constexpr float kKeyTimeScale = 65535.0f;
// Shortest step between neighbouring keys; coincident keys would divide by zero.
constexpr float kMinKeyStep = 1e-6f;

// The SSE min/max rule: the second operand wins when the comparison fails, NaN included.
inline float MinLane(float a, float b) { return a < b ? a : b; }
inline float MaxLane(float a, float b) { return a > b ? a : b; }

// Corrupt data can carry counts up to 255; the key arrays hold 8.
inline int UsableKernelKeyCount(uint8_t count) { return count < Gradient::kMaxKeys ? count : Gradient::kMaxKeys; }

// One kind of key (colour: channels 0..2 of each slot; alpha: channel 3) with its times.
struct KeyKind
{
    const uint16_t* times;
    int count;
    int firstChannel;
    int channelCount;
};

KeyKind ColorKeys(const Gradient& g) { return {g.m_ColorTimes, UsableKernelKeyCount(g.m_NumColorKeys), 0, 3}; }
KeyKind AlphaKeys(const Gradient& g) { return {g.m_AlphaTimes, UsableKernelKeyCount(g.m_NumAlphaKeys), 3, 1}; }

// With sorted keys, a lane ends up with the value for the first key at or after its time. Lanes
// that lie beyond the current key are written as well, and the next key overwrites them.
void EvaluateKindScalar(const Gradient& g, const float scaled[4], const KeyKind& kind, bool fixed, float* out[4])
{
    const int n = kind.count;
    // With fewer than two keys the kind's channels keep the 1 that the caller put there.
    if (n < 2)
        return;

    const float firstTime = kind.times[0];
    const float lastTime = kind.times[n - 1];
    // The time is the first operand of the max, so a NaN fails the comparison and turns into the
    // first key's time.
    float t[4];
    for (int lane = 0; lane < 4; ++lane)
        t[lane] = MinLane(MaxLane(scaled[lane], firstTime), lastTime);

    // Blending starts at key 1 because it reads key i - 1. The search stops inside the array at
    // the latest on the last key, since no lane exceeds that key's time.
    int i = fixed ? 0 : 1;
    for (; i < n; ++i)
    {
        const float keyTime = kind.times[i];
        if (t[0] <= keyTime || t[1] <= keyTime || t[2] <= keyTime || t[3] <= keyTime)
            break;
    }

    bool done[4] = {false, false, false, false};
    for (; i < n; ++i)
    {
        if (done[0] && done[1] && done[2] && done[3])
            break;
        const float keyTime = kind.times[i];
        const float* key = g.m_Keys[i].GetPtr();
        if (fixed)
        {
            for (int lane = 0; lane < 4; ++lane)
            {
                if (done[lane])
                    continue;
                for (int c = kind.firstChannel; c < kind.firstChannel + kind.channelCount; ++c)
                    out[c][lane] = key[c];
            }
        }
        else
        {
            const float previousTime = kind.times[i - 1];
            // For two keys at 32768 and a lane at 49151.25, 16383.25 / 1e-6 is capped to 1 below,
            // so the lane takes the second key's value and the next interval blends on from there.
            const float step = MaxLane(keyTime - previousTime, kMinKeyStep);
            const float* previous = g.m_Keys[i - 1].GetPtr();
            for (int lane = 0; lane < 4; ++lane)
            {
                if (done[lane])
                    continue;
                const float f = MinLane((t[lane] - previousTime) / step, 1.0f);
                for (int c = kind.firstChannel; c < kind.firstChannel + kind.channelCount; ++c)
                    out[c][lane] = previous[c] + f * (key[c] - previous[c]);
            }
        }
        // Updated after the writes, so that a lane still receives the key that ends its search.
        // The flag is reassigned, not accumulated: with unsorted times a finished lane can open
        // again, and the SSE2 loop behaves the same way.
        for (int lane = 0; lane < 4; ++lane)
            done[lane] = keyTime >= t[lane];
    }
}

#if VORUN_GRADIENT_HAS_SSE2
// Picks bit by bit, so each mask lane has to be all ones or all zeros, as the SSE comparisons
// produce.
inline __m128 Select(__m128 mask, __m128 whenSet, __m128 whenClear)
{
    return _mm_or_ps(_mm_and_ps(mask, whenSet), _mm_andnot_ps(mask, whenClear));
}

void EvaluateKindSSE2(const Gradient& g, __m128 scaled, const KeyKind& kind, bool fixed, __m128 out[4])
{
    const int n = kind.count;
    if (n < 2)
        return;

    // Operand order matters here: both instructions return their second operand when either is
    // NaN, which is the rule MinLane and MaxLane follow.
    const __m128 t = _mm_min_ps(_mm_max_ps(scaled, _mm_set1_ps(kind.times[0])), _mm_set1_ps(kind.times[n - 1]));

    int i = fixed ? 0 : 1;
    for (; i < n; ++i)
    {
        if (_mm_movemask_ps(_mm_cmple_ps(t, _mm_set1_ps(kind.times[i]))) != 0)
            break;
    }

    __m128 done = _mm_setzero_ps();
    for (; i < n; ++i)
    {
        if (_mm_movemask_ps(done) == 0xF)
            break;
        const float keyTime = kind.times[i];
        const float* key = g.m_Keys[i].GetPtr();
        if (fixed)
        {
            for (int c = kind.firstChannel; c < kind.firstChannel + kind.channelCount; ++c)
                out[c] = Select(done, out[c], _mm_set1_ps(key[c]));
        }
        else
        {
            const float previousTime = kind.times[i - 1];
            const float step = MaxLane(keyTime - previousTime, kMinKeyStep);
            const float* previous = g.m_Keys[i - 1].GetPtr();
            const __m128 f =
                _mm_min_ps(_mm_div_ps(_mm_sub_ps(t, _mm_set1_ps(previousTime)), _mm_set1_ps(step)), _mm_set1_ps(1.0f));
            for (int c = kind.firstChannel; c < kind.firstChannel + kind.channelCount; ++c)
            {
                const __m128 value =
                    _mm_add_ps(_mm_set1_ps(previous[c]), _mm_mul_ps(f, _mm_set1_ps(key[c] - previous[c])));
                out[c] = Select(done, out[c], value);
            }
        }
        done = _mm_cmpge_ps(_mm_set1_ps(keyTime), t);
    }
}

// Clamping first turns NaN into 0 and keeps each result within 0..255, so the bytes can't overlap
// once the caller shifts them. Adding 0.5 before truncating rounds to nearest: 0.5 becomes 127.5 +
// 0.5 = 128.
inline __m128i ChannelToBytes(__m128 v)
{
    const __m128 clamped = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}
#endif
} // namespace

namespace GradientKernels
{
void Evaluate4Scalar(const Gradient& gradient, const float times[4], GradientMode mode, GradientChannels4& out)
{
    float* channels[4] = {out.r, out.g, out.b, out.a};
    for (float* channel : channels)
    {
        for (int lane = 0; lane < 4; ++lane)
            channel[lane] = 1.0f;
    }
    float scaled[4];
    for (int lane = 0; lane < 4; ++lane)
        scaled[lane] = times[lane] * kKeyTimeScale;

    // Any value other than blend steps, including ones that name no mode.
    const bool fixed = mode != kGradientModeBlend;
    EvaluateKindScalar(gradient, scaled, ColorKeys(gradient), fixed, channels);
    EvaluateKindScalar(gradient, scaled, AlphaKeys(gradient), fixed, channels);
}

void ToColor32Scalar(const GradientChannels4& channels, ColorRGBA32 out[4])
{
    for (int lane = 0; lane < 4; ++lane)
    {
        out[lane] = ColorRGBA32(NormalizedFloatToByte(channels.r[lane]), NormalizedFloatToByte(channels.g[lane]),
                                NormalizedFloatToByte(channels.b[lane]), NormalizedFloatToByte(channels.a[lane]));
    }
}

#if VORUN_GRADIENT_HAS_SSE2
void Evaluate4SSE2(const Gradient& gradient, const float times[4], GradientMode mode, GradientChannels4& out)
{
    __m128 channels[4] = {_mm_set1_ps(1.0f), _mm_set1_ps(1.0f), _mm_set1_ps(1.0f), _mm_set1_ps(1.0f)};
    const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(times), _mm_set1_ps(kKeyTimeScale));

    const bool fixed = mode != kGradientModeBlend;
    EvaluateKindSSE2(gradient, scaled, ColorKeys(gradient), fixed, channels);
    EvaluateKindSSE2(gradient, scaled, AlphaKeys(gradient), fixed, channels);

    // Aligned stores: each channel array of out has to start on a 16-byte boundary, whereas times
    // may sit at any address.
    _mm_store_ps(out.r, channels[0]);
    _mm_store_ps(out.g, channels[1]);
    _mm_store_ps(out.b, channels[2]);
    _mm_store_ps(out.a, channels[3]);
}

void ToColor32SSE2(const GradientChannels4& channels, ColorRGBA32 out[4])
{
    // Bytes r, g, b, a in memory order make the little-endian word r | g << 8 | b << 16 | a << 24.
    __m128i packed = ChannelToBytes(_mm_load_ps(channels.r));
    packed = _mm_or_si128(packed, _mm_slli_epi32(ChannelToBytes(_mm_load_ps(channels.g)), 8));
    packed = _mm_or_si128(packed, _mm_slli_epi32(ChannelToBytes(_mm_load_ps(channels.b)), 16));
    packed = _mm_or_si128(packed, _mm_slli_epi32(ChannelToBytes(_mm_load_ps(channels.a)), 24));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
}
#endif
} // namespace GradientKernels
