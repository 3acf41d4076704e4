/*
 * Fills up to two four-component streams per particle, each from curves or from a colour gradient,
 * evaluated at the particle's age. Update picks the source by the stream's mode, chooses a
 * specialised loop once, and lets that loop run over the particles in groups of four. Random
 * numbers come from the particle's seed and a salt for each stream or component, so repeated
 * updates give a particle the same number. Unlike the render colour modules, this one overwrites
 * data in the store. The bindings address the curves first and the colour channels after them.
 */
#include "Modules/ParticleSystem/Modules/CustomDataModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

#include <algorithm>

using namespace ParticleModuleKernels;

namespace
{
template <CurveKernel Kernel>
void WriteComponent(const MinMaxCurve& curve, const ParticleStore& store, float* out, size_t first, size_t end,
                    uint32_t salt)
{
    for (size_t i = first; i < end; i += 4)
    {
        // The last group may be short: 7 particles from index 0 give groups of 4 and 3, and n
        // keeps loads and stores inside the range.
        const size_t n = std::min<size_t>(4, end - i);
        FloatX4 r = Splat(0.0f);
        // Kernels that use no random number skip the draw at compile time and get zeros instead.
        if constexpr (kCurveKernelDraws<Kernel>)
            r = ParticleRandom01X4(store.randomSeed.data() + i, n, salt);
        const FloatX4 t = LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f);
        StoreLanes(out + i, EvaluateCurve<Kernel>(curve, t, r), n);
    }
}

// A gradient the mode needs but lacks reads as the default one.
const Gradient& GradientOrDefault(const Gradient* gradient)
{
    // One shared constant instance, built on first use, so the returned reference stays valid for
    // the caller's whole loop.
    static const Gradient s_Default;
    return gradient != nullptr ? *gradient : s_Default;
}

// Fixed is the caller's promise about the gradient's mode; it is not checked here, so a wrong flag
// would blend a stepped gradient or step a blended one.
template <bool Fixed> GradientChannels4 EvaluateInMode(const Gradient& gradient, const float t[4])
{
    if constexpr (Fixed)
        return gradient.EvaluateFixed4(t);
    else
        return gradient.EvaluateBlend4(t);
}

// Points into c, so the result must not outlive it; channel must be 0 to 3, for r, g, b and a.
float* Channel(GradientChannels4& c, int channel)
{
    float* channels[4] = {c.r, c.g, c.b, c.a};
    return channels[channel];
}

// One instance per pair of gradient modes, so states 1 and 3 do not test the mode per group.
template <bool MinFixed, bool MaxFixed>
void WriteColor(const MinMaxGradient& g, ParticleStore& store, ParticleStreams<4>& out, size_t first, size_t end,
                uint32_t salt)
{
    const Gradient& maxGradient = GradientOrDefault(g.GetMaxGradient());
    const Gradient& minGradient = GradientOrDefault(g.GetMinGradient());
    const uint16_t state = g.GetMode();
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        float t[4], u[4];
        Store(t, LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f));
        Store(u, ParticleRandom01X4(store.randomSeed.data() + i, n, salt));
        // Starts without values, so each branch of the switch has to fill all four channels before
        // the store below.
        GradientChannels4 c;
        switch (state)
        {
        case kMinMaxGradientColor:
            for (int k = 0; k < 4; ++k)
                Store(Channel(c, k), Splat(g.maxColor[k]));
            break;
        case kMinMaxGradientTwoColors:
            // Straight interpolation by the random number: 0.2 to 0.6 at u = 0.5 gives 0.4. All
            // channels use the same u, so the colour lies on the line between the two.
            for (int k = 0; k < 4; ++k)
                Store(Channel(c, k), Splat(g.minColor[k]) + Load(u) * Splat(g.maxColor[k] - g.minColor[k]));
            break;
        case kMinMaxGradientGradient: c = EvaluateInMode<MaxFixed>(maxGradient, t); break;
        case kMinMaxGradientTwoGradients:
        {
            // Both gradients are read at the particle's age and then mixed by its random number,
            // so the colour changes over the lifetime while the mixing weight stays put.
            GradientChannels4 a = EvaluateInMode<MinFixed>(minGradient, t);
            GradientChannels4 b = EvaluateInMode<MaxFixed>(maxGradient, t);
            for (int k = 0; k < 4; ++k)
            {
                const FloatX4 lo = Load(Channel(a, k));
                Store(Channel(c, k), lo + Load(u) * (Load(Channel(b, k)) - lo));
            }
            break;
        }
        default:
            // Random colour has no case of its own and lands here. The gradient is sampled at the
            // random number instead of the age, so a particle keeps one colour for as long as it
            // keeps its seed.
            c = maxGradient.m_Mode != kGradientModeBlend ? maxGradient.EvaluateFixed4(u)
                                                         : maxGradient.EvaluateBlend4(u);
            break;
        }
        for (int k = 0; k < 4; ++k)
            StoreLanes(out[static_cast<size_t>(k)].data() + i, Load(Channel(c, k)), n);
    }
}
} // namespace

CustomDataModule::CustomDataModule(MemLabelId label)
    : vector{{MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label)},
             {MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label)}},
      color{MinMaxGradient(label), MinMaxGradient(label)}
{
    ResetToDefaults();
}

void CustomDataModule::ResetToDefaults()
{
    enabled = false;
    for (int s = 0; s < kStreamCount; ++s)
    {
        mode[s] = kCustomDataModeDisabled;
        // All components are on from the start, so switching a stream to vector mode writes all of
        // them without further setup.
        vectorComponentCount[s] = kComponentCount;
        color[s].Reset(kMinMaxGradientColor);
        for (MinMaxCurve& curve : vector[s])
            curve.Reset(kMinMaxCurveConstant, 0.0f);
    }
}

void CustomDataModule::Update(ParticleStore& store, size_t first, size_t end) const
{
    if (first >= end)
        return;
    for (int s = 0; s < kStreamCount; ++s)
    {
        // The component creates the streams before the pass; a stream it has not made is left.
        if (mode[s] == kCustomDataModeDisabled || !(s == 0 ? store.hasCustomData1 : store.hasCustomData2))
            continue;
        ParticleStreams<4>& out = store.customData[s];
        if (mode[s] == kCustomDataModeVector)
        {
            // A stored count of 0 is treated as 1 and too large a count as kComponentCount, which
            // keeps j inside the arrays. Components past the count are not written and keep their
            // previous values.
            const int count = std::clamp(vectorComponentCount[s], 1, kComponentCount);
            for (int j = 0; j < count; ++j)
            {
                const MinMaxCurve& curve = vector[s][j];
                const MinMaxCurve* const curves[1] = {&curve};
                float* component = out[static_cast<size_t>(j)].data();
                // Stream 0 uses offsets 0 to 3 and stream 1 offsets 4 to 7, so no two components
                // share a salt. Changing this formula would change the random values particles
                // get.
                const uint32_t salt = kVectorSalt + 4u * static_cast<uint32_t>(s) + static_cast<uint32_t>(j);
                // The kernel depends only on the curve, so it is chosen once per component and not
                // once per group.
                DispatchCurveKernel(ChooseCurveKernel(curves, 1), [&]<CurveKernel Kernel>()
                                    { WriteComponent<Kernel>(curve, store, component, first, end, salt); });
            }
            continue;
        }
        // A mode value that is neither vector nor colour leaves the stream untouched.
        if (mode[s] != kCustomDataModeColor)
            continue;
        const MinMaxGradient& g = color[s];
        const uint16_t state = g.GetMode();
        const bool minFixed = state == kMinMaxGradientTwoGradients && g.GetMinGradient() != nullptr &&
                              g.GetMinGradient()->m_Mode != kGradientModeBlend;
        const bool maxFixed = (state == kMinMaxGradientGradient || state == kMinMaxGradientTwoGradients ||
                               state == kMinMaxGradientRandomColor) &&
                              g.GetMaxGradient() != nullptr && g.GetMaxGradient()->m_Mode != kGradientModeBlend;
        // Stream 1 gets the next lower salt, so the two colour streams draw different numbers for
        // the same particle.
        const uint32_t salt = kColorSalt - static_cast<uint32_t>(s);
        if (minFixed)
            (maxFixed ? WriteColor<true, true> : WriteColor<true, false>)(g, store, out, first, end, salt);
        else
            (maxFixed ? WriteColor<false, true> : WriteColor<false, false>)(g, store, out, first, end, salt);
    }
}

namespace
{
// The order is a contract with GetHead and ColorChannelOf: the switch at 0, eight curves with two
// entries each at 1 to 16, then two gradients with eight channels each at 17 to 32. For example,
// vector1_2 is the seventh curve, so its scalar is at 1 + 6 × 2 = 13.
constexpr ParticlePropertyDescription kCustomDataProperties[] = {
    {"CustomDataModule.enabled", true},
    {"CustomDataModule.vector0_0.scalar", false},
    {"CustomDataModule.vector0_0.minScalar", false},
    {"CustomDataModule.vector0_1.scalar", false},
    {"CustomDataModule.vector0_1.minScalar", false},
    {"CustomDataModule.vector0_2.scalar", false},
    {"CustomDataModule.vector0_2.minScalar", false},
    {"CustomDataModule.vector0_3.scalar", false},
    {"CustomDataModule.vector0_3.minScalar", false},
    {"CustomDataModule.vector1_0.scalar", false},
    {"CustomDataModule.vector1_0.minScalar", false},
    {"CustomDataModule.vector1_1.scalar", false},
    {"CustomDataModule.vector1_1.minScalar", false},
    {"CustomDataModule.vector1_2.scalar", false},
    {"CustomDataModule.vector1_2.minScalar", false},
    {"CustomDataModule.vector1_3.scalar", false},
    {"CustomDataModule.vector1_3.minScalar", false},
    {"CustomDataModule.color0.minColor.r", false},
    {"CustomDataModule.color0.minColor.g", false},
    {"CustomDataModule.color0.minColor.b", false},
    {"CustomDataModule.color0.minColor.a", false},
    {"CustomDataModule.color0.maxColor.r", false},
    {"CustomDataModule.color0.maxColor.g", false},
    {"CustomDataModule.color0.maxColor.b", false},
    {"CustomDataModule.color0.maxColor.a", false},
    {"CustomDataModule.color1.minColor.r", false},
    {"CustomDataModule.color1.minColor.g", false},
    {"CustomDataModule.color1.minColor.b", false},
    {"CustomDataModule.color1.minColor.a", false},
    {"CustomDataModule.color1.maxColor.r", false},
    {"CustomDataModule.color1.maxColor.g", false},
    {"CustomDataModule.color1.maxColor.b", false},
    {"CustomDataModule.color1.maxColor.a", false},
};
// One switch plus 8 curves × 2 values; it has to move if entries are added before the colours.
constexpr uint32_t kFirstColorProperty = 17;

// The channel of colour index 17 .. 32, or null.
float* ColorChannelOf(CustomDataModule& module, uint32_t index)
{
    if (index < kFirstColorProperty || index >= kFirstColorProperty + 16)
        return nullptr;
    // Index 30 gives k = 13: 13 / 8 selects the second gradient, 13 % 8 = 5 its maxColor and 13 %
    // 4 = 1 the green channel, which matches color1.maxColor.g in the table.
    const uint32_t k = index - kFirstColorProperty;
    MinMaxGradient& gradient = module.color[k / 8];
    ColorRGBAf& color = (k % 8) < 4 ? gradient.minColor : gradient.maxColor;
    return &color[static_cast<int>(k % 4)];
}
} // namespace

CustomDataModulePropertyBindings::CustomDataModulePropertyBindings()
    : ModuleCurvePropertyBindings(kCustomDataProperties,
                                  sizeof(kCustomDataProperties) / sizeof(kCustomDataProperties[0]))
{
}

ModuleCurveProperties CustomDataModulePropertyBindings::GetHead(ParticleSystem& system) const
{
    CustomDataModule& m = system.GetModules().customDataModule;
    // The curves must be listed in table order, stream by stream, because their position here
    // decides which pair of indices reaches them.
    return {m.enabled,
            {&m.vector[0][0], &m.vector[0][1], &m.vector[0][2], &m.vector[0][3], &m.vector[1][0], &m.vector[1][1],
             &m.vector[1][2], &m.vector[1][3]},
            8};
}

float CustomDataModulePropertyBindings::GetTailValue(ParticleSystem& system, uint32_t index) const
{
    const float* channel = ColorChannelOf(system.GetModules().customDataModule, index);
    // An index outside the colour range reads as 0.
    return channel != nullptr ? *channel : 0.0f;
}

void CustomDataModulePropertyBindings::SetTailValue(ParticleSystem& system, uint32_t index, float value) const
{
    // Writes outside the colour range are ignored, and accepted values are stored without
    // clamping.
    if (float* channel = ColorChannelOf(system.GetModules().customDataModule, index))
        *channel = value;
}
