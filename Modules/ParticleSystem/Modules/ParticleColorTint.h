#pragma once
// The shared kernel of the two colour modules: render colours times a gradient taken at a
// per-particle time, with the lookup tables built once per call and the kernel chosen by the
// gradient's mode before the particle loop; and the one-particle form.
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleGradientLookup.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ShapeTextureSampler.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace ParticleColorTintDetail
{
enum class ColorKernel
{
    Gradient,
    TwoGradients,
    Generic,
};

using LookupEvaluation = void (*)(const OptimizedGradient&, const float[4], ColorRGBA32[4]);

inline LookupEvaluation LookupFor(const Gradient* gradient)
{
    return gradient != nullptr && gradient->m_Mode == kGradientModeFixed ? EvaluateLookupFixed4 : EvaluateLookupBlend4;
}

template <ColorKernel Kernel, typename TimeOf>
void TintGroups(const MinMaxGradient& gradient, const OptimizedGradient tables[2], const ParticleStore& store,
                ColorRGBA32* colors, size_t first, size_t end, uint32_t salt, TimeOf timeOf)
{
    const LookupEvaluation maxLookup = LookupFor(gradient.GetMaxGradient());
    const LookupEvaluation minLookup = LookupFor(gradient.GetMinGradient());
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        float t[4], r[4];
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const size_t p = i + std::min(lane, n - 1);
            t[lane] = timeOf(p);
            r[lane] = Kernel == ColorKernel::Gradient ? 0.0f : ParticleRandom01(store.randomSeed[p], salt);
        }
        ColorRGBA32 factor[4];
        if constexpr (Kernel == ColorKernel::Gradient)
            maxLookup(tables[0], t, factor);
        else if constexpr (Kernel == ColorKernel::TwoGradients)
        {
            ColorRGBA32 low[4];
            minLookup(tables[1], t, low);
            maxLookup(tables[0], t, factor);
            for (int lane = 0; lane < 4; ++lane)
                factor[lane] = MinMaxGradient::BlendColors(low[lane], factor[lane], r[lane]);
        }
        else
        {
            // A colour, two colours or a random point of the gradient: the time plays no part.
            const std::array<ColorRGBA32, 4> evaluated = gradient.Evaluate4(0.0f, r);
            std::copy(evaluated.begin(), evaluated.end(), factor);
        }
        for (size_t lane = 0; lane < n; ++lane)
            colors[i + lane] = MultiplyColors(colors[i + lane], factor[lane]);
    }
}
} // namespace ParticleColorTintDetail

// colors[p] × the gradient at timeOf(p) with the particle's random value for salt, for
// [first, end).
template <typename TimeOf>
void TintColors(const MinMaxGradient& gradient, const ParticleStore& store, ColorRGBA32* colors, size_t first,
                size_t end, uint32_t salt, TimeOf timeOf)
{
    using namespace ParticleColorTintDetail;
    if (first >= end)
        return;
    OptimizedGradient tables[2];
    gradient.InitializeOptimized(tables);
    const bool haveMax = gradient.GetMaxGradient() != nullptr;
    const uint16_t mode = gradient.GetMode();
    if (mode == kMinMaxGradientGradient && haveMax)
        TintGroups<ColorKernel::Gradient>(gradient, tables, store, colors, first, end, salt, timeOf);
    else if (mode == kMinMaxGradientTwoGradients && haveMax && gradient.GetMinGradient() != nullptr)
        TintGroups<ColorKernel::TwoGradients>(gradient, tables, store, colors, first, end, salt, timeOf);
    else
        TintGroups<ColorKernel::Generic>(gradient, tables, store, colors, first, end, salt, timeOf);
}

// One colour × the gradient at t with random r: (v × (f + 1)) >> 8 per channel.
inline void ModulateColor(const MinMaxGradient& gradient, float t, float r, ColorRGBA32& color)
{
    const float random[4] = {r, r, r, r};
    const ColorRGBA32 factor = gradient.Evaluate4(t, random)[0];
    for (int c = 0; c < 4; ++c)
        color[c] = static_cast<uint8_t>((static_cast<uint32_t>(color[c]) * (factor[c] + 1u)) >> 8);
}
