/*
 * Holds the colours and gradients of a particle colour setting and evaluates them for four
 * particles at a time. The mode decides which gradients must exist: setting it creates them on
 * demand, and they then live until the object is destroyed, so changing modes loses no keys.
 * Evaluation and the optimized build only read this state and tolerate a missing gradient.
 */
#include "Modules/ParticleSystem/MinMaxGradient.h"

#include "Modules/ParticleSystem/Modules/ParticleGradientLookup.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
const ColorRGBAf kOpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr size_t kGradientAlignment = 16;

// Memory comes from the labelled allocator, so the destructor has to release it with the same
// label.
Gradient* NewGradient(MemLabelId label)
{
    return new (NewWithLabel(sizeof(Gradient), label, kGradientAlignment, "", __LINE__)) Gradient();
}
} // namespace

MinMaxGradient::MinMaxGradient(MemLabelId label)
    : m_Label(label), m_MinGradient(nullptr), m_MaxGradient(nullptr), minColor(kOpaqueWhite), maxColor(kOpaqueWhite),
      minMaxState(kMinMaxGradientColor)
{
}

MinMaxGradient::~MinMaxGradient()
{
    VORUN_DELETE(m_MinGradient, m_Label);
    VORUN_DELETE(m_MaxGradient, m_Label);
}

void MinMaxGradient::Reset(uint16_t mode)
{
    minColor = maxColor = kOpaqueWhite;
    // Existing gradients are overwritten in place, including those the new mode will not use, so
    // references handed out earlier stay valid.
    if (m_MinGradient != nullptr)
        *m_MinGradient = Gradient();
    if (m_MaxGradient != nullptr)
        *m_MaxGradient = Gradient();
    SetMode(mode);
}

void MinMaxGradient::SetMode(uint16_t mode)
{
    // The mode is stored first because both Uses checks read it.
    minMaxState = mode;
    if (UsesMaxGradient())
        GetOrCreateMaxGradient();
    if (UsesMinGradient())
        GetOrCreateMinGradient();
}

Gradient& MinMaxGradient::GetOrCreateMaxGradient()
{
    if (m_MaxGradient == nullptr)
        m_MaxGradient = NewGradient(m_Label);
    return *m_MaxGradient;
}

Gradient& MinMaxGradient::GetOrCreateMinGradient()
{
    if (m_MinGradient == nullptr)
        m_MinGradient = NewGradient(m_Label);
    return *m_MinGradient;
}

void MinMaxGradient::InitializeOptimized(OptimizedGradient out[2]) const
{
    // Entries that are not written keep the caller's contents. Without a max gradient, the min
    // gradient is skipped too, even in mode 3.
    if (!UsesMaxGradient() || m_MaxGradient == nullptr)
        return;
    m_MaxGradient->BuildOptimized(out[0]);
    if (UsesMinGradient() && m_MinGradient != nullptr)
        m_MinGradient->BuildOptimized(out[1]);
}

ColorRGBA32 MinMaxGradient::BlendColors(ColorRGBA32 a, ColorRGBA32 b, float random)
{
    // The weight tops out at 255 of 256, so random 1 stops just short of b: from 0 to 255 it gives
    // 254. Random 0.5 truncates to 127 and also gives 127.
    return BlendColorsByWeight(a, b, static_cast<int32_t>(random * 255.0f));
}

std::array<ColorRGBA32, 4> MinMaxGradient::Evaluate4(float time, const float random[4]) const
{
    // Shared by all calls and only read, so a missing gradient costs no allocation.
    static const Gradient kDefaultGradient;
    const Gradient& maxGradient = m_MaxGradient != nullptr ? *m_MaxGradient : kDefaultGradient;
    const Gradient& minGradient = m_MinGradient != nullptr ? *m_MinGradient : kDefaultGradient;
    // All four lanes share one age; only their random values differ.
    const float times[4] = {time, time, time, time};
    std::array<ColorRGBA32, 4> out;
    switch (minMaxState)
    {
    case kMinMaxGradientGradient: return maxGradient.EvaluateColor32x4(times);
    case kMinMaxGradientTwoColors:
    {
        // The colours become bytes before blending, so the blend works in whole steps.
        const ColorRGBA32 low(minColor);
        const ColorRGBA32 high(maxColor);
        for (int k = 0; k < 4; ++k)
            out[k] = BlendColors(low, high, random[k]);
        return out;
    }
    case kMinMaxGradientTwoGradients:
    {
        const std::array<ColorRGBA32, 4> low = minGradient.EvaluateColor32x4(times);
        const std::array<ColorRGBA32, 4> high = maxGradient.EvaluateColor32x4(times);
        for (int k = 0; k < 4; ++k)
            out[k] = BlendColors(low[k], high[k], random[k]);
        return out;
    }
    // The random values serve as sample times here, so 1 reaches the end of the gradient exactly.
    case kMinMaxGradientRandomColor: return maxGradient.EvaluateColor32x4(random);
    default: out.fill(ColorRGBA32(maxColor)); return out;
    }
}
