// The frame positions of the texture-sheet animation, four particles at a time. Every product
// and sum is rounded on its own: this file builds without contracted multiply-adds.
#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/Modules/UVModule.h"
#include "Modules/ParticleSystem/ParticleStore.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace ParticleModuleKernels;

// k = the value truncated to a 32-bit integer, less 1 where k is above it. Values outside the
// integer range (and NaN) truncate to -2^31, as the hardware conversion does.
FloatX4 Floor(FloatX4 v)
{
    float lanes[4];
    Store(lanes, v);
    for (float& x : lanes)
    {
        const float k = std::fabs(x) < 2147483648.0f ? static_cast<float>(static_cast<int32_t>(x)) : -2147483648.0f;
        x = k > x ? k - 1.0f : k;
    }
    return Load(lanes);
}

FloatX4 Fraction(FloatX4 v) { return v - Floor(v); }

template <CurveKernel Kernel> constexpr bool Draws(const MinMaxCurve& curve)
{
    if constexpr (Kernel == CurveKernel::Generic)
        return curve.GetMode() == kMinMaxCurveTwoCurves;
    else
        return kCurveKernelDraws<Kernel>;
}

// Lanes past the count repeat the last particle.
FloatX4 Random01(const uint32_t* seeds, size_t n, uint32_t salt) { return ParticleRandom01X4(seeds, n, salt); }

// One kind per curve: each curve takes its own kernel, unlike the shared choice of a group.
CurveKernel KindOf(const MinMaxCurve& curve)
{
    const MinMaxCurve* const curves[] = {&curve};
    return ChooseCurveKernel(curves, 1);
}

// v = s + cycles × f per lane, with f at the particle's age and s at time 0.
template <CurveKernel F, CurveKernel S> struct SheetValues
{
    const MinMaxCurve& frameOverTime;
    const MinMaxCurve& startFrame;
    FloatX4 cycles;
    bool drawsF = Draws<F>(frameOverTime);
    bool drawsS = Draws<S>(startFrame);

    FloatX4 operator()(const ParticleStore& store, size_t i, size_t n) const
    {
        const uint32_t* seeds = store.randomSeed.data() + i;
        const FloatX4 t = LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f);
        const FloatX4 rf = drawsF ? Random01(seeds, n, UVModule::kFrameOverTimeSalt) : Splat(0.0f);
        const FloatX4 rs = drawsS ? Random01(seeds, n, UVModule::kStartFrameSalt) : Splat(0.0f);
        const FloatX4 f = EvaluateCurve<F>(frameOverTime, t, rf);
        const FloatX4 s = EvaluateCurve<S>(startFrame, Splat(0.0f), rs);
        return s + cycles * f;
    }
};

template <CurveKernel F, CurveKernel S>
void ComputeFramePositions(const MinMaxCurve& frameOverTime, const MinMaxCurve& startFrame, const ParticleStore& store,
                           float* out, float cycles)
{
    const SheetValues<F, S> values{frameOverTime, startFrame, Splat(cycles)};
    const size_t count = store.GetParticleCount();
    for (size_t i = 0; i < count; i += 4)
        Store(out + i, Fraction(values(store, i, count - i)));
}

template <CurveKernel F, CurveKernel S>
void ComputeRowFramePositions(const MinMaxCurve& frameOverTime, const MinMaxCurve& startFrame,
                              const ParticleStore& store, float* out, bool randomRow, int32_t tilesX, int32_t tilesY,
                              int32_t rowIndex, float cycles)
{
    const SheetValues<F, S> values{frameOverTime, startFrame, Splat(cycles)};
    const size_t count = store.GetParticleCount();
    const float x = static_cast<float>(tilesX);
    const float y = static_cast<float>(tilesY);
    const float rowSize = x * (1.0f / (x * y));
    const FloatX4 size = Splat(rowSize);
    if (randomRow)
    {
        for (size_t i = 0; i < count; i += 4)
        {
            const FloatX4 u = Random01(store.randomSeed.data() + i, count - i, UVModule::kRowSalt);
            const FloatX4 start = Floor(Splat(y) * u) * size;
            const FloatX4 fraction = Fraction(values(store, i, count - i));
            Store(out + i, start + fraction * ((start + size) - start));
        }
        return;
    }
    const float row = rowIndex < 0 ? 0.0f : static_cast<float>(std::min(rowIndex, tilesY - 1));
    const float fixedStart = std::floor(y * (rowSize * row)) * rowSize;
    const FloatX4 start = Splat(fixedStart);
    const FloatX4 width = Splat((fixedStart + rowSize) - fixedStart);
    for (size_t i = 0; i < count; i += 4)
        Store(out + i, start + Fraction(values(store, i, count - i)) * width);
}

template <typename Run> void DispatchPair(CurveKernel f, CurveKernel s, Run&& run)
{
    DispatchCurveKernel(f, [&]<CurveKernel F>()
                        { DispatchCurveKernel(s, [&]<CurveKernel S>() { run.template operator()<F, S>(); }); });
}
} // namespace

void UVModule::Update(const ParticleStore& store, float* out) const
{
    const size_t count = store.GetParticleCount();
    const CurveKernel f = KindOf(frameOverTime);
    const CurveKernel s = KindOf(startFrame);
    if (mode != kModeSprites && animationType == kAnimationSingleRow)
    {
        DispatchPair(f, s,
                     [&]<CurveKernel F, CurveKernel S>()
                     {
                         ComputeRowFramePositions<F, S>(frameOverTime, startFrame, store, out, randomRow, tilesX,
                                                        tilesY, rowIndex, cycles);
                     });
        return;
    }
    if (f == CurveKernel::Constant && s == CurveKernel::Constant)
    {
        // One value for every particle.
        float v[4];
        Store(v, Fraction(Splat(startFrame.scalar + frameOverTime.scalar * cycles)));
        std::fill(out, out + (count + 3) / 4 * 4, v[0]);
        return;
    }
    DispatchPair(f, s,
                 [&]<CurveKernel F, CurveKernel S>()
                 { ComputeFramePositions<F, S>(frameOverTime, startFrame, store, out, cycles); });
}
