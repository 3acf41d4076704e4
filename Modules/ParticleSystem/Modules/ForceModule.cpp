#include "Modules/ParticleSystem/Modules/ForceModule.h"

#include "Modules/ParticleSystem/MinMaxCurveIntegrals.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

#include <algorithm>

using namespace ParticleModuleKernels;

namespace
{
enum class ForceKernel
{
    Constant,
    TwoConstants,
    TwoCurvesFast,
    CurveFast,
    Generic,
};

// By x's mode; y or z in another mode takes the generic kernel, which reads each axis in its own.
ForceKernel ChooseKernel(const MinMaxCurve* const curves[3])
{
    const uint16_t mode = curves[0]->GetMode();
    if (curves[1]->GetMode() != mode || curves[2]->GetMode() != mode)
        return ForceKernel::Generic;
    if (mode == kMinMaxCurveConstant)
        return ForceKernel::Constant;
    if (mode == kMinMaxCurveTwoConstants)
        return ForceKernel::TwoConstants;
    if (!curves[0]->IsOptimized() || !curves[1]->IsOptimized() || !curves[2]->IsOptimized())
        return ForceKernel::Generic;
    return mode == kMinMaxCurveTwoCurves ? ForceKernel::TwoCurvesFast : ForceKernel::CurveFast;
}

template <ForceKernel Kernel>
constexpr bool kDrawsPerParticle = Kernel != ForceKernel::Constant&& Kernel != ForceKernel::CurveFast;

template <ForceKernel Kernel> FloatX4 ForceOf(const MinMaxCurve& curve, FloatX4 t, FloatX4 r)
{
    if constexpr (Kernel == ForceKernel::Constant)
        return Splat(curve.scalar);
    else if constexpr (Kernel == ForceKernel::TwoConstants)
        return Splat(curve.minScalar) + r * Splat(curve.scalar - curve.minScalar);
    else if constexpr (Kernel == ForceKernel::CurveFast)
        return EvaluatePolynomial(curve.GetMaxCurve()->polynomial, t);
    else if constexpr (Kernel == ForceKernel::TwoCurvesFast)
    {
        const FloatX4 lo = EvaluatePolynomial(curve.GetMinCurve()->polynomial, t);
        return lo + r * (EvaluatePolynomial(curve.GetMaxCurve()->polynomial, t) - lo);
    }
    else
    {
        float tl[4], rl[4], out[4];
        Store(tl, t);
        Store(rl, r);
        for (int lane = 0; lane < 4; ++lane)
            out[lane] = curve.Evaluate(tl[lane], rl[lane]);
        return Load(out);
    }
}

template <ForceKernel Kernel, bool PerFrame>
void UpdateKernel(const MinMaxCurve* const curves[3], RandX4& random, const Matrix3x3f& m, ParticleStore& store,
                  size_t first, size_t end, float dt)
{
    const FloatX4 step = Splat(dt);
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        FloatX4 r[3] = {Splat(0.0f), Splat(0.0f), Splat(0.0f)};
        if constexpr (PerFrame)
        {
            // Every kernel advances the generator, so later mode changes see the same stream.
            for (FloatX4& axis : r)
                axis = RandomFloat(NextUInt(random));
        }
        else if constexpr (kDrawsPerParticle<Kernel>)
            ParticleRandom3X4(store.randomSeed.data() + i, n, ForceModule::kRandomSalt, r);
        const FloatX4 t = LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f);
        FloatX4 f[3], moved[3];
        for (int axis = 0; axis < 3; ++axis)
            f[axis] = ForceOf<Kernel>(*curves[axis], t, r[axis]);
        MultiplyVector3(m, f, moved);
        for (int axis = 0; axis < 3; ++axis)
        {
            float* v = store.velocity[axis].data() + i;
            StoreLanes(v, LoadLanes(v, n) + step * moved[axis], n);
        }
    }
}

template <bool PerFrame>
void UpdateWith(ForceKernel kernel, const MinMaxCurve* const curves[3], RandX4& random, const Matrix3x3f& m,
                ParticleStore& store, size_t first, size_t end, float dt)
{
    switch (kernel)
    {
    case ForceKernel::Constant:
        return UpdateKernel<ForceKernel::Constant, PerFrame>(curves, random, m, store, first, end, dt);
    case ForceKernel::TwoConstants:
        return UpdateKernel<ForceKernel::TwoConstants, PerFrame>(curves, random, m, store, first, end, dt);
    case ForceKernel::TwoCurvesFast:
        return UpdateKernel<ForceKernel::TwoCurvesFast, PerFrame>(curves, random, m, store, first, end, dt);
    case ForceKernel::CurveFast:
        return UpdateKernel<ForceKernel::CurveFast, PerFrame>(curves, random, m, store, first, end, dt);
    case ForceKernel::Generic:
        return UpdateKernel<ForceKernel::Generic, PerFrame>(curves, random, m, store, first, end, dt);
    }
}

// The first and second integral of one axis over normalised age, prepared once per call.
struct AxisIntegrals
{
    uint16_t mode;
    float minScalar;
    float scalar;
    bool polynomial = false;
    MinMaxPolynomialCurves once;
    MinMaxPolynomialCurves twice;
    MinMaxSegmentedCurves segmentsOnce;
    MinMaxSegmentedCurves segmentsTwice;

    void Prepare(const MinMaxCurve& curve)
    {
        mode = curve.GetMode();
        minScalar = curve.minScalar;
        scalar = curve.scalar;
        if (!curve.UsesMaxCurve())
            return;
        polynomial = curve.IsOptimized();
        if (polynomial)
        {
            once.BuildFrom(curve);
            twice = once;
            once.Integrate();
            twice.DoubleIntegrate();
        }
        else
        {
            segmentsOnce.BuildFrom(curve);
            segmentsTwice = segmentsOnce;
            segmentsOnce.Integrate();
            segmentsTwice.DoubleIntegrate();
        }
    }

    // F1 and F2 at age a with random r; mode 1 has its max curve as the min too.
    void Evaluate(const float a[4], const float r[4], float f1[4], float f2[4]) const
    {
        if (mode == kMinMaxCurveConstant || mode == kMinMaxCurveTwoConstants)
        {
            for (int lane = 0; lane < 4; ++lane)
            {
                const float k = mode == kMinMaxCurveConstant ? scalar : minScalar + r[lane] * (scalar - minScalar);
                f1[lane] = k * a[lane];
                f2[lane] = k * a[lane] * a[lane] * 0.5f;
            }
            return;
        }
        float hi1[4], lo1[4], hi2[4], lo2[4];
        if (polynomial)
        {
            for (int lane = 0; lane < 4; ++lane)
            {
                hi1[lane] = once.max.EvaluateIntegrated(a[lane]);
                lo1[lane] = once.min.EvaluateIntegrated(a[lane]);
                hi2[lane] = twice.max.EvaluateDoubleIntegrated(a[lane]);
                lo2[lane] = twice.min.EvaluateDoubleIntegrated(a[lane]);
            }
        }
        else
        {
            segmentsOnce.max.EvaluateIntegrated(a, hi1);
            segmentsOnce.min.EvaluateIntegrated(a, lo1);
            segmentsTwice.max.EvaluateDoubleIntegrated(a, hi2);
            segmentsTwice.min.EvaluateDoubleIntegrated(a, lo2);
        }
        for (int lane = 0; lane < 4; ++lane)
        {
            f1[lane] = lo1[lane] + r[lane] * (hi1[lane] - lo1[lane]);
            f2[lane] = lo2[lane] + r[lane] * (hi2[lane] - lo2[lane]);
        }
    }
};
} // namespace

void ForceModule::Reset()
{
    enabled = false;
    x.Reset(kMinMaxCurveConstant, 0.0f);
    y.Reset(kMinMaxCurveConstant, 0.0f);
    z.Reset(kMinMaxCurveConstant, 0.0f);
    inWorldSpace = false;
    randomizePerFrame = false;
}

void ForceModule::Update(const Matrix3x3f& moduleToSimulation, ParticleStore& store, size_t first, size_t end, float dt)
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    const ForceKernel kernel = ChooseKernel(curves);
    if (randomizePerFrame)
        UpdateWith<true>(kernel, curves, m_Random, moduleToSimulation, store, first, end, dt);
    else
        UpdateWith<false>(kernel, curves, m_Random, moduleToSimulation, store, first, end, dt);
}

void ForceModule::InitializeNewParticles(const Matrix3x3f& moduleToSimulation, ParticleStore& store, size_t first,
                                         size_t end) const
{
    if (first >= end)
        return;
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    AxisIntegrals integrals[3];
    for (int axis = 0; axis < 3; ++axis)
        integrals[axis].Prepare(*curves[axis]);
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        FloatX4 r[3];
        ParticleRandom3X4(store.randomSeed.data() + i, n, kRandomSalt, r);
        const FloatX4 inverse = LoadLanes(store.inverseStartLifetime.data() + i, n);
        // No lifetime to integrate over where the inverse is 0: those lanes move by nothing.
        const FloatX4 endless = Less(Abs(inverse), Splat(1e-30f));
        const FloatX4 lifetime = Select(endless, Splat(0.0f), Reciprocal(Select(endless, Splat(1.0f), inverse)));
        float a[4], lanes[3][4], f1[3][4], f2[3][4];
        Store(a, LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f));
        for (int axis = 0; axis < 3; ++axis)
        {
            Store(lanes[axis], r[axis]);
            integrals[axis].Evaluate(a, lanes[axis], f1[axis], f2[axis]);
        }
        FloatX4 dv[3], dp[3], moved[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            dv[axis] = lifetime * Load(f1[axis]);
            dp[axis] = lifetime * lifetime * Load(f2[axis]);
        }
        MultiplyVector3(moduleToSimulation, dv, moved);
        for (int axis = 0; axis < 3; ++axis)
        {
            float* v = store.velocity[axis].data() + i;
            StoreLanes(v, LoadLanes(v, n) + moved[axis], n);
        }
        MultiplyVector3(moduleToSimulation, dp, moved);
        for (int axis = 0; axis < 3; ++axis)
        {
            float* p = store.position[axis].data() + i;
            StoreLanes(p, LoadLanes(p, n) + moved[axis], n);
        }
    }
}

MinMaxAABB ForceModule::GetDisplacementBounds(const Matrix4x4f& matrix, float lifetime) const
{
    const ValueRange rx = x.GetDoubleIntegratedRange();
    const ValueRange ry = y.GetDoubleIntegratedRange();
    const ValueRange rz = z.GetDoubleIntegratedRange();
    const float t2 = lifetime * lifetime;
    const MinMaxAABB box(Vector3f(rx.minimum, ry.minimum, rz.minimum) * t2,
                         Vector3f(rx.maximum, ry.maximum, rz.maximum) * t2);
    if (!inWorldSpace)
        return box;
    Vector3f corners[8];
    box.GetCorners(corners);
    MinMaxAABB moved;
    for (const Vector3f& corner : corners)
        moved.Encapsulate(matrix.MultiplyPoint3(corner));
    return moved;
}

namespace
{
constexpr ParticlePropertyDescription kForceProperties[] = {
    {"ForceModule.enabled", true},      {"ForceModule.x.scalar", false},         {"ForceModule.x.minScalar", false},
    {"ForceModule.y.scalar", false},    {"ForceModule.y.minScalar", false},      {"ForceModule.z.scalar", false},
    {"ForceModule.z.minScalar", false}, {"ForceModule.randomizePerFrame", true},
};
constexpr uint32_t kForcePropertyCount = sizeof(kForceProperties) / sizeof(kForceProperties[0]);

MinMaxCurve& CurveOf(ForceModule& module, uint32_t index)
{
    MinMaxCurve* const curves[3] = {&module.x, &module.y, &module.z};
    return *curves[(index - 1) / 2];
}
} // namespace

void ForceModulePropertyBindings::GenerateBindings(ParticlePropertyBindingList& list)
{
    AppendPropertyBindings(list, this, kForceProperties, kForcePropertyCount);
}

float ForceModulePropertyBindings::GetFloatValue(ParticleSystem& system, uint32_t index) const
{
    ForceModule& module = system.GetModules().forceModule;
    if (index == 0)
        return ParticlePropertyFloat(module.enabled);
    if (index == 7)
        return ParticlePropertyFloat(module.randomizePerFrame);
    if (index >= kForcePropertyCount)
        return 0.0f;
    const MinMaxCurve& curve = CurveOf(module, index);
    return index % 2 == 1 ? curve.scalar : curve.minScalar;
}

void ForceModulePropertyBindings::SetFloatValue(ParticleSystem& system, uint32_t index, float value) const
{
    if (index >= kForcePropertyCount)
        return;
    system.CompletePendingJobs(true);
    ForceModule& module = system.GetModules().forceModule;
    if (index == 0)
        module.enabled = ParticlePropertyBool(value);
    else if (index == 7)
        module.randomizePerFrame = ParticlePropertyBool(value);
    else
    {
        // Force values have no clamp.
        MinMaxCurve& curve = CurveOf(module, index);
        if (index % 2 == 1)
            curve.scalar = value;
        else
            curve.minScalar = value;
        curve.UpdatePolynomialFlag();
    }
}
