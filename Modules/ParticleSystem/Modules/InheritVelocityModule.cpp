/*
 * Adds a share of the emitter's velocity to particles, along one of two paths that must not
 * overlap. A constant share of the birth velocity goes into the lasting velocity once, in
 * InitializeNewParticles. A share that follows a curve, or one of the emitter's current velocity,
 * is added to the animated velocity by Update on each pass. For a curve over the birth velocity,
 * InitializeNewParticles first stores that velocity per particle and Update reads it back later.
 * The property bindings expose the enabled flag and the two scalars of the curve.
 */
#include "Modules/ParticleSystem/Modules/InheritVelocityModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"

#include <algorithm>

using namespace ParticleModuleKernels;

namespace
{
// Both InitializeNewParticles and Update ask this, so a share is applied at birth or on every
// pass, but not twice.
bool IsConstantShare(const MinMaxCurve& curve)
{
    return curve.GetMode() == kMinMaxCurveConstant || curve.GetMode() == kMinMaxCurveTwoConstants;
}

// velocity (one shared, or each particle's birth velocity) × share into the animated velocity.
template <CurveKernel Kernel, bool Shared>
void AddShare(const MinMaxCurve& curve, ParticleStore& store, size_t first, size_t end, const Vector3f& shared)
{
    // Works in groups of four; the last group may have fewer, and n keeps loads and stores inside
    // the range. For [0, 5) the groups have 4 and 1 particles.
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        FloatX4 r = Splat(0.0f);
        if constexpr (kCurveKernelDraws<Kernel>)
            r = ParticleRandom01X4(store.randomSeed.data() + i, n, InheritVelocityModule::kRandomSalt);
        // Ages are stored from 0 to 100 and curves run from 0 to 1, so 50 becomes 0.5. Constant
        // kernels leave t at 0 and do not read the age.
        FloatX4 t = Splat(0.0f);
        if constexpr (Kernel != CurveKernel::Constant && Kernel != CurveKernel::TwoConstants)
            t = LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f);
        const FloatX4 share = EvaluateCurve<Kernel>(curve, t, r);
        for (int axis = 0; axis < 3; ++axis)
        {
            FloatX4 source;
            if constexpr (Shared)
                source = Splat(shared[axis]);
            else
                source = LoadLanes(store.initialVelocity[axis].data() + i, n);
            float* v = store.animatedVelocity[axis].data() + i;
            // This adds to what is already there, so the animated velocity has to be cleared
            // earlier in the pass, as InitialModule::Update does.
            StoreLanes(v, LoadLanes(v, n) + source * share, n);
        }
    }
}
} // namespace

void InheritVelocityModule::ResetToDefaults()
{
    enabled = false;
    m_Mode = kModeInitial;
    m_Curve.Reset(kMinMaxCurveConstant, 0.0f);
}

bool InheritVelocityModule::NeedsBirthVelocity() const
{
    return enabled && m_Mode == kModeInitial && m_Curve.UsesMaxCurve();
}

void InheritVelocityModule::InitializeNewParticles(const ParticleSystemMainSettings& settings, ParticleStore& store,
                                                   size_t first, size_t end, const Vector3f& emitterVelocity) const
{
    if (!enabled || m_Mode != kModeInitial || settings.moveWithTransform != kParticleSimulationSpaceWorld)
        return;
    if (IsConstantShare(m_Curve))
    {
        for (size_t i = first; i < end; ++i)
        {
            // A constant does not depend on age, so 0 serves as the time. The random value comes
            // from the particle's seed and stays the same whenever it is worked out again.
            const float share = m_Curve.Evaluate(0.0f, ParticleRandom01(store.randomSeed[i], kRandomSalt));
            for (int axis = 0; axis < 3; ++axis)
                store.velocity[axis][i] += emitterVelocity[axis] * share;
        }
        return;
    }
    // The stream exists once the module asks for it (ParticleStreamSelection); a curve set since
    // then takes effect at the next step.
    if (!store.hasInitialVelocity)
        return;
    for (int axis = 0; axis < 3; ++axis)
        std::fill(store.initialVelocity[axis].data() + first, store.initialVelocity[axis].data() + end,
                  emitterVelocity[axis]);
}

void InheritVelocityModule::Update(const ParticleSystemMainSettings& settings, const ParticlePlaybackState& state,
                                   ParticleStore& store, size_t first, size_t end) const
{
    // The enabled flag is not tested here; that is left to the caller.
    if (settings.moveWithTransform != kParticleSimulationSpaceWorld || first >= end)
        return;
    const bool current = m_Mode == kModeCurrent;
    // Constant shares of the birth velocity went into the velocity at emission.
    if (!current && IsConstantShare(m_Curve))
        return;
    // Without the stream there is no birth velocity to scale, and reading it would go outside its
    // storage.
    if (!current && !store.hasInitialVelocity)
        return;
    const MinMaxCurve* const curves[1] = {&m_Curve};
    const Vector3f source = state.emitterVelocity;
    // The kernel is chosen once per call, so the loop has no test of the curve mode. The second
    // template argument picks one shared velocity or the stream per particle.
    DispatchCurveKernel(ChooseCurveKernel(curves, 1),
                        [&]<CurveKernel Kernel>()
                        {
                            if (current)
                                AddShare<Kernel, true>(m_Curve, store, first, end, source);
                            else
                                AddShare<Kernel, false>(m_Curve, store, first, end, source);
                        });
}

namespace
{
// The order must match GetHead: the flag first, then the scalar and minScalar of its one curve.
constexpr ParticlePropertyDescription kInheritVelocityProperties[] = {
    {"InheritVelocityModule.enabled", true},
    {"InheritVelocityModule.m_Curve.scalar", false},
    {"InheritVelocityModule.m_Curve.minScalar", false},
};
} // namespace

InheritVelocityModulePropertyBindings::InheritVelocityModulePropertyBindings()
    : ModuleCurvePropertyBindings(kInheritVelocityProperties,
                                  sizeof(kInheritVelocityProperties) / sizeof(kInheritVelocityProperties[0]))
{
}

ModuleCurveProperties InheritVelocityModulePropertyBindings::GetHead(ParticleSystem& system) const
{
    InheritVelocityModule& module = system.GetModules().inheritVelocityModule;
    return {module.enabled, {&module.m_Curve}, 1};
}

// A written scalar passes the same signed clamp as a transferred one, so 5e5 ends as 100000.
void InheritVelocityModulePropertyBindings::AfterWrite(ParticleSystem& system) const
{
    ClampMinMaxCurveSigned(system.GetModules().inheritVelocityModule.m_Curve);
}
