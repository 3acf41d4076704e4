/*
 * Applies a per-axis acceleration curve to particles, step by step in Update and in closed form in
 * InitializeNewParticles, for new particles that already have an age. Both evaluate x, y and z in
 * the module's axes and then take the result through the caller's matrix. Both draw per-particle
 * random values from the same seeds and salt, so a particle keeps its random choice from one to
 * the other unless randomizePerFrame is set. GetDisplacementBounds gives the matching reach, and
 * the bindings expose settings by index.
 */
#include "Modules/ParticleSystem/Modules/ForceModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"

#include <algorithm>

using namespace ParticleModuleKernels;

namespace
{
// Kernel and PerFrame are compile-time choices, so the loop does not branch on them for each
// group.
template <CurveKernel Kernel, bool PerFrame>
void UpdateKernel(const MinMaxCurve* const curves[3], Rand4& random, const Matrix3x3f& m, ParticleStore& store,
                  size_t first, size_t end, const float timeStep[4])
{
    const FloatX4 step = Load(timeStep);
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        // Stays 0 for kernels that draw no random value, unless PerFrame is set.
        FloatX4 r[3] = {Splat(0.0f), Splat(0.0f), Splat(0.0f)};
        if constexpr (PerFrame)
        {
            // Every kernel advances the generator, so later mode changes see the same stream.
            for (FloatX4& axis : r)
                axis = RandomWordToFloat(NextUInt(random));
        }
        else if constexpr (kCurveKernelDraws<Kernel>)
            ParticleRandom3X4(store.randomSeed.data() + i, n, ForceModule::kRandomSalt, r);
        // Age is stored in percent: 50 becomes t = 0.5.
        const FloatX4 t = LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f);
        FloatX4 f[3], moved[3];
        for (int axis = 0; axis < 3; ++axis)
            f[axis] = EvaluateCurve<Kernel>(*curves[axis], t, r[axis]);
        MultiplyVector3(m, f, moved);
        for (int axis = 0; axis < 3; ++axis)
        {
            float* v = store.velocity[axis].data() + i;
            StoreLanes(v, LoadLanes(v, n) + step * moved[axis], n);
        }
    }
}
} // namespace

void ForceModule::ResetToDefaults()
{
    enabled = false;
    x.Reset(kMinMaxCurveConstant, 0.0f);
    y.Reset(kMinMaxCurveConstant, 0.0f);
    z.Reset(kMinMaxCurveConstant, 0.0f);
    inWorldSpace = false;
    randomizePerFrame = false;
}

void ForceModule::Update(const Matrix3x3f& moduleToSimulation, ParticleStore& store, size_t first, size_t end,
                         const float timeStep[4])
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    // One kernel is chosen for the three curves together, so it has to suit each of them.
    DispatchCurveKernel(
        ChooseCurveKernel(curves, 3),
        [&]<CurveKernel Kernel>()
        {
            if (randomizePerFrame)
                UpdateKernel<Kernel, true>(curves, m_Random, moduleToSimulation, store, first, end, timeStep);
            else
                UpdateKernel<Kernel, false>(curves, m_Random, moduleToSimulation, store, first, end, timeStep);
        });
}

// dv is lifetime × the integral of the force over normalised age, and dp is lifetime² × the double
// integral. For a constant force of 2, a lifetime of 5 s and age 20 %, the integrals are 0.4 and
// 0.04, so dv = 5 × 0.4 = 2 and dp = 25 × 0.04 = 1, the same as 2 × 1 s and ½ × 2 × (1 s)².
void ForceModule::InitializeNewParticles(const Matrix3x3f& moduleToSimulation, ParticleStore& store, size_t first,
                                         size_t end) const
{
    if (first >= end)
        return;
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    CurveIntegrals integrals[3];
    // Prepared once per axis, as the curves are the same for every particle.
    for (int axis = 0; axis < 3; ++axis)
        integrals[axis].Prepare(*curves[axis], true);
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        FloatX4 r[3];
        ParticleRandom3X4(store.randomSeed.data() + i, n, kRandomSalt, r);
        const FloatX4 lifetime = StartLifetime(LoadLanes(store.inverseStartLifetime.data() + i, n));
        // Evaluate works on plain float arrays, so the lanes are stored before the call and loaded
        // again after it.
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
        // moved is reused here, so the velocity must be written before this line.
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
    // Displacement grows with the square of time: a constant force of 2 has a double integral of 1
    // over the full age, so 5 s give 1 × 25 = 25 units.
    const float t2 = lifetime * lifetime;
    const MinMaxAABB box(Vector3f(rx.minimum, ry.minimum, rz.minimum) * t2,
                         Vector3f(rx.maximum, ry.maximum, rz.maximum) * t2);
    if (!inWorldSpace)
        return box;
    // A turned box may reach furthest at any of its corners, so all eight go through the matrix.
    Vector3f corners[8];
    box.GetCorners(corners);
    MinMaxAABB moved;
    for (const Vector3f& corner : corners)
        moved.Encapsulate(matrix.MultiplyPoint3(corner));
    return moved;
}

namespace
{
// Indices 0 to 6 are the enabled flag and the scalar pairs of x, y and z, which the base class
// serves through GetHead; index 7 goes to the tail methods.
constexpr ParticlePropertyDescription kForceProperties[] = {
    {"ForceModule.enabled", true},      {"ForceModule.x.scalar", false},         {"ForceModule.x.minScalar", false},
    {"ForceModule.y.scalar", false},    {"ForceModule.y.minScalar", false},      {"ForceModule.z.scalar", false},
    {"ForceModule.z.minScalar", false}, {"ForceModule.randomizePerFrame", true},
};
constexpr uint32_t kForcePropertyCount = sizeof(kForceProperties) / sizeof(kForceProperties[0]);

} // namespace

ForceModulePropertyBindings::ForceModulePropertyBindings()
    : ModuleCurvePropertyBindings(kForceProperties, kForcePropertyCount)
{
}

ModuleCurveProperties ForceModulePropertyBindings::GetHead(ParticleSystem& system) const
{
    ForceModule& module = system.GetModules().forceModule;
    return {module.enabled, {&module.x, &module.y, &module.z}, 3};
}

float ForceModulePropertyBindings::GetTailValue(ParticleSystem& system, uint32_t index) const
{
    // Index 7, the only one past the head.
    return index == 7 ? ParticlePropertyFloat(system.GetModules().forceModule.randomizePerFrame) : 0.0f;
}

// An index other than 7 is ignored.
void ForceModulePropertyBindings::SetTailValue(ParticleSystem& system, uint32_t index, float value) const
{
    if (index == 7)
        system.GetModules().forceModule.randomizePerFrame = ParticlePropertyBool(value);
}
