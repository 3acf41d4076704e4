#include "Modules/ParticleSystem/MinMaxGradient.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
const ColorRGBAf kOpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr size_t kGradientAlignment = 16;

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
    if (m_MinGradient != nullptr)
        *m_MinGradient = Gradient();
    if (m_MaxGradient != nullptr)
        *m_MaxGradient = Gradient();
    SetMode(mode);
}

void MinMaxGradient::SetMode(uint16_t mode)
{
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
    if (!UsesMaxGradient() || m_MaxGradient == nullptr)
        return;
    m_MaxGradient->BuildOptimized(out[0]);
    if (UsesMinGradient() && m_MinGradient != nullptr)
        m_MinGradient->BuildOptimized(out[1]);
}
