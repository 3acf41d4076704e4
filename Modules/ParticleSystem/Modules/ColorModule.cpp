#include "Modules/ParticleSystem/Modules/ColorModule.h"

#include "Modules/ParticleSystem/Modules/ParticleGradientLookup.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleRandom.h"
#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

#include <algorithm>
#include <array>

namespace
{
enum class ColorKernel
{
    Gradient,
    TwoGradients,
    Generic,
};

using LookupEvaluation = void (*)(const OptimizedGradient&, const float[4], ColorRGBA32[4]);

LookupEvaluation LookupFor(const Gradient* gradient)
{
    return gradient != nullptr && gradient->m_Mode == kGradientModeFixed ? EvaluateLookupFixed4 : EvaluateLookupBlend4;
}

// One group of up to 4: times and random values per lane, the module colours into colors.
template <ColorKernel Kernel>
void ColorGroups(const MinMaxGradient& gradient, const OptimizedGradient tables[2], LookupEvaluation maxLookup,
                 LookupEvaluation minLookup, const ParticleStore& store, ColorRGBA32* colors, size_t first, size_t end)
{
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        float t[4], r[4];
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const size_t p = i + std::min(lane, n - 1);
            t[lane] = store.agePercent[p] * 0.01f;
            r[lane] = Kernel == ColorKernel::Gradient ? 0.0f
                                                      : ParticleRandom01(store.randomSeed[p], ColorModule::kRandomSalt);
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
            // Colours, two colours or a random point of the gradient: the time plays no part.
            const std::array<ColorRGBA32, 4> evaluated = gradient.Evaluate4(0.0f, r);
            std::copy(evaluated.begin(), evaluated.end(), factor);
        }
        for (size_t lane = 0; lane < n; ++lane)
            colors[i + lane] = MultiplyColors(colors[i + lane], factor[lane]);
    }
}
} // namespace

void ColorModule::Reset()
{
    enabled = false;
    gradient.Reset(kMinMaxGradientGradient);
}

void ColorModule::Update(const ParticleStore& store, ColorRGBA32* colors, size_t first, size_t end) const
{
    if (first >= end)
        return;
    OptimizedGradient tables[2];
    gradient.InitializeOptimized(tables);
    const LookupEvaluation maxLookup = LookupFor(gradient.GetMaxGradient());
    const LookupEvaluation minLookup = LookupFor(gradient.GetMinGradient());
    const bool haveMax = gradient.GetMaxGradient() != nullptr;
    const uint16_t mode = gradient.GetMode();
    if (mode == kMinMaxGradientGradient && haveMax)
        ColorGroups<ColorKernel::Gradient>(gradient, tables, maxLookup, minLookup, store, colors, first, end);
    else if (mode == kMinMaxGradientTwoGradients && haveMax && gradient.GetMinGradient() != nullptr)
        ColorGroups<ColorKernel::TwoGradients>(gradient, tables, maxLookup, minLookup, store, colors, first, end);
    else
        ColorGroups<ColorKernel::Generic>(gradient, tables, maxLookup, minLookup, store, colors, first, end);
}

void ColorModule::ModulateParticleColor(const ParticleRecord& particle, ColorRGBA32& color) const
{
    const float t = particle.startLifetime > 0.0f
                        ? (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime
                        : 0.0f;
    const float r = ParticleRandom01(particle.randomSeed, kRandomSalt);
    const float random[4] = {r, r, r, r};
    const ColorRGBA32 factor = gradient.Evaluate4(t, random)[0];
    for (int c = 0; c < 4; ++c)
        color[c] = static_cast<uint8_t>((static_cast<uint32_t>(color[c]) * (factor[c] + 1u)) >> 8);
}

namespace
{
constexpr ParticlePropertyDescription kColorProperties[] = {
    {"ColorModule.enabled", true},
    {"ColorModule.gradient.minColor.r", false},
    {"ColorModule.gradient.minColor.g", false},
    {"ColorModule.gradient.minColor.b", false},
    {"ColorModule.gradient.minColor.a", false},
    {"ColorModule.gradient.maxColor.r", false},
    {"ColorModule.gradient.maxColor.g", false},
    {"ColorModule.gradient.maxColor.b", false},
    {"ColorModule.gradient.maxColor.a", false},
};
constexpr uint32_t kColorPropertyCount = sizeof(kColorProperties) / sizeof(kColorProperties[0]);

float& ChannelOf(ColorModule& module, uint32_t index)
{
    ColorRGBAf& color = index <= 4 ? module.gradient.minColor : module.gradient.maxColor;
    return color[static_cast<int>((index - 1) % 4)];
}
} // namespace

void ColorModulePropertyBindings::GenerateBindings(ParticlePropertyBindingList& list)
{
    AppendPropertyBindings(list, this, kColorProperties, kColorPropertyCount);
}

float ColorModulePropertyBindings::GetFloatValue(ParticleSystem& system, uint32_t index) const
{
    ColorModule& module = system.GetModules().colorModule;
    if (index == 0)
        return ParticlePropertyFloat(module.enabled);
    return index < kColorPropertyCount ? ChannelOf(module, index) : 0.0f;
}

void ColorModulePropertyBindings::SetFloatValue(ParticleSystem& system, uint32_t index, float value) const
{
    if (index >= kColorPropertyCount)
        return;
    system.CompletePendingJobs(true);
    ColorModule& module = system.GetModules().colorModule;
    if (index == 0)
        module.enabled = ParticlePropertyBool(value);
    else
        ChannelOf(module, index) = value; // colours are stored unclamped
}
