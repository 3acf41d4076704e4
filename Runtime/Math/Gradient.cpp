/*
 * Sets up and repairs gradient keys, evaluates four times per call, and flattens a gradient into a
 * sampling table. Evaluation runs through Evaluate4, which picks the SSE2 or scalar kernel at
 * compile time. BuildOptimized gathers the key times and then samples the gradient through
 * EvaluateColor32x4, so its colours follow the same path as direct evaluation.
 */
#include "Runtime/Math/Gradient.h"

#include "Runtime/Math/GradientKernels.h"

#include <utility>

namespace
{
// 1/65535 in single precision: one step of a 16-bit key time.
constexpr float kKeyTimeStep = 1.5259022e-05f;

// Lets const methods cope with counts that ClampKeyCounts has not limited. In BuildOptimized it
// bounds the collected times to 8 + 8, exactly the size of the local array.
int UsableKeyCount(uint8_t count) { return count < Gradient::kMaxKeys ? count : Gradient::kMaxKeys; }

GradientChannels4 Evaluate4(const Gradient& gradient, const float times[4], GradientMode mode)
{
    GradientChannels4 out;
#if VORUN_GRADIENT_HAS_SSE2
    GradientKernels::Evaluate4SSE2(gradient, times, mode, out);
#else
    GradientKernels::Evaluate4Scalar(gradient, times, mode, out);
#endif
    return out;
}
} // namespace

Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    // Time 0 for the first key was already set by the loop.
    m_Keys[0] = m_Keys[1] = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_ColorTimes[1] = kMaxKeyTime;
    m_AlphaTimes[1] = kMaxKeyTime;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
    m_Mode = kGradientModeBlend;
}

void Gradient::ClampKeyCounts()
{
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
}

void Gradient::ValidateColorKeys()
{
    if (m_NumColorKeys >= 2)
        return;
    // Only r, g and b are copied, because the alpha in slot 1 may belong to a valid alpha key. The
    // old time of a single key is dropped, which gives a constant colour over the whole range.
    m_NumColorKeys = 2;
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = kMaxKeyTime;
}

void Gradient::ValidateAlphaKeys()
{
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = kMaxKeyTime;
}

GradientChannels4 Gradient::EvaluateBlend4(const float times[4]) const
{
    return Evaluate4(*this, times, kGradientModeBlend);
}

GradientChannels4 Gradient::EvaluateFixed4(const float times[4]) const
{
    return Evaluate4(*this, times, kGradientModeFixed);
}

std::array<ColorRGBA32, 4> Gradient::EvaluateColor32x4(const float times[4]) const
{
    const GradientChannels4 channels = m_Mode != kGradientModeBlend ? EvaluateFixed4(times) : EvaluateBlend4(times);
    std::array<ColorRGBA32, 4> out;
#if VORUN_GRADIENT_HAS_SSE2
    GradientKernels::ToColor32SSE2(channels, out.data());
#else
    GradientKernels::ToColor32Scalar(channels, out.data());
#endif
    return out;
}

void Gradient::BuildOptimized(OptimizedGradient& out) const
{
    constexpr int kMaxEntries = OptimizedGradient::kMaxEntries;
    float times[kMaxEntries];
    int count = 0;

    // Colour times are scaled by the step and alpha times divided by 65535; the two can differ
    // in the last bit, and only exact duplicates merge.
    const int colorKeys = UsableKeyCount(m_NumColorKeys);
    const int alphaKeys = UsableKeyCount(m_NumAlphaKeys);
    for (int i = 0; i < colorKeys; ++i)
        times[count++] = m_ColorTimes[i] * kKeyTimeStep;
    for (int i = 0; i < alphaKeys; ++i)
        times[count++] = m_AlphaTimes[i] / 65535.0f;

    // A duplicate is overwritten by the last entry, and j stays put so that the moved entry is
    // compared too. This breaks the order, so sorting has to come later.
    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count;)
        {
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }

    if (m_Mode == kGradientModeFixed)
    {
        for (int i = 0; i < count; ++i)
            times[i] -= kKeyTimeStep;
    }

    if (count < 2)
    {
        times[count++] = 1.0f;
    }
    else
    {
        // Sorts in place by swapping neighbours and stepping back after each swap until the pair
        // is in order.
        for (int i = 1; i < count;)
        {
            if (times[i - 1] > times[i])
            {
                std::swap(times[i - 1], times[i]);
                if (i > 1)
                    --i;
            }
            else
            {
                ++i;
            }
        }
        // With 16 distinct times there is no room to append, so the largest is replaced by the end
        // time.
        if (count == kMaxEntries)
            times[kMaxEntries - 1] = 1.0f;
        else
            times[count++] = 1.0f;
    }

    // Rounds up to whole groups of four: 5 entries evaluate 8 lanes. The times must be padded
    // before the loop, since it reads them from out.times.
    const int padded = (count + 3) & ~3;
    for (int i = 0; i < kMaxEntries; ++i)
        out.times[i] = i < count ? times[i] : 1.0f;
    for (int i = 0; i < kMaxEntries; ++i)
        out.colors[i] = ColorRGBA32(0, 0, 0, 0);
    for (int k = 0; k < padded; k += 4)
    {
        const std::array<ColorRGBA32, 4> colors = EvaluateColor32x4(out.times + k);
        for (int lane = 0; lane < 4; ++lane)
            out.colors[k + lane] = colors[lane];
    }
    out.count = count;
    out.invDeltas[0] = 0.0f;
    // Entries 0.25 and 0.75 give 1 / 0.5 = 2, so a sampler can multiply instead of divide.
    for (int k = 1; k < kMaxEntries; ++k)
        out.invDeltas[k] = k < count ? 1.0f / (out.times[k] - out.times[k - 1]) : 0.0f;
}
