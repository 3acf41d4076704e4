/*
 * Turns velocity curves into per-particle motion, evaluating them at each particle's age and
 * writing the results into the particle store. Update is the per-pass path: speed modifiers first,
 * then the linear velocity through ApplyLinear, then an orbital kernel that takes the matrices
 * BuildOrbitalTransforms prepares. New particles go through InitializeNewParticles instead, and
 * CalculateProceduralBounds estimates the reach of the same linear curves without touching
 * particles. These passes leave the curves unchanged, while the property bindings at the end hand
 * out pointers through which they can be changed by name.
 */
#include "Modules/ParticleSystem/Modules/VelocityModule.h"

#include "Modules/ParticleSystem/ParticleModuleSpace.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Geometry/AABBTransform.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
const MemLabelId kParticlesLabel(kMemParticles);
}

VelocityModule::VelocityModule(MemLabelId label)
    : x(label), y(label), z(label), orbitalX(kParticlesLabel), orbitalY(kParticlesLabel), orbitalZ(kParticlesLabel),
      orbitalOffsetX(kParticlesLabel), orbitalOffsetY(kParticlesLabel), orbitalOffsetZ(kParticlesLabel),
      radial(kParticlesLabel), speedModifier(label)
{
    ResetToDefaults();
}

void VelocityModule::ResetToDefaults()
{
    enabled = false;
    inWorldSpace = false;
    for (MinMaxCurve* curve :
         {&x, &y, &z, &orbitalX, &orbitalY, &orbitalZ, &orbitalOffsetX, &orbitalOffsetY, &orbitalOffsetZ, &radial})
        curve->Reset(kMinMaxCurveConstant, 0.0f);
    // The modifier is a factor on velocity, so its neutral value is 1; the 0 used for the other
    // curves would stop the particles.
    speedModifier.Reset(kMinMaxCurveConstant, 1.0f);
}

OrbitalTransforms BuildOrbitalTransforms(bool simulatesInWorld, const Matrix4x4f& localToWorld,
                                         const Matrix4x4f& worldToLocal)
{
    // The orbit's values are never in world space: only a world simulation converts.
    Matrix4x4f forward, back;
    GetModuleSpaceMatrixPair4x4(forward, back, simulatesInWorld, false, worldToLocal, localToWorld);
    OrbitalTransforms orbit = {};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
        {
            // Forward keeps its fourth column, the translation, because it has to carry positions
            // relative to the orbit's centre. Back keeps three columns, since it turns velocities,
            // which a translation must not shift. The bottom row is dropped from both.
            orbit.forward[column][row] = forward.Get(row, column);
            if (column < 3)
                orbit.back[column][row] = back.Get(row, column);
        }
    return orbit;
}

void VelocityModule::Update(const Matrix3x3f& moduleToSimulation, const OrbitalTransforms& orbit, ParticleStore& store,
                            size_t first, size_t end, const float timeStep[4]) const
{
    using namespace ParticleModuleKernels;
    // Checked before anything is written, so a mismatch leaves the store untouched. The test for
    // linear motion below relies on it too: it reads the mode of x alone and takes it for all
    // three axes.
    if (!AxesShareMode())
    {
        ErrorString("Particle Velocity curves must all be in the same mode");
        return;
    }
    if (store.hasSpeedModifier)
    {
        const MinMaxCurve* modifier = &speedModifier;
        // The kernel is picked once for the whole range and reaches the lambda as a template
        // argument, so the loop doesn't test the curve mode again for each group.
        DispatchCurveKernel(ChooseCurveKernel(&modifier, 1),
                            [&]<CurveKernel Kernel>()
                            {
                                for (size_t i = first; i < end; i += 4)
                                {
                                    // The last group may be short: with first 0 and end 10 the
                                    // groups hold 4, 4 and 2 particles. The subtraction can't
                                    // wrap, because the loop condition keeps i below end.
                                    const size_t n = std::min<size_t>(4, end - i);
                                    FloatX4 r = Splat(0.0f);
                                    if constexpr (kCurveKernelDraws<Kernel>)
                                        r = ParticleRandom01X4(store.randomSeed.data() + i, n, kSpeedModifierSalt);
                                    // Ages are stored in percent and curves are evaluated over 0
                                    // to 1, so an age of 25 becomes 0.25.
                                    const FloatX4 t = LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f);
                                    StoreLanes(store.speedModifier.data() + i,
                                               EvaluateCurve<Kernel>(speedModifier, t, r), n);
                                }
                            });
    }
    // A NaN scalar counts as non-zero.
    const bool linear = !(x.scalar == 0.0f && y.scalar == 0.0f && z.scalar == 0.0f) ||
                        x.GetMode() == kMinMaxCurveTwoCurves || x.GetMode() == kMinMaxCurveTwoConstants;
    // Zero scalars don't prove zero velocity in the two-value modes: a scalar of 0 with a
    // minScalar of -2 still moves particles, so those modes always take the linear pass.
    if (linear)
        ApplyLinear(moduleToSimulation, store, first, end);
    // The offsets alone move nothing.
    const bool orbital =
        !(orbitalX.scalar == 0.0f && orbitalY.scalar == 0.0f && orbitalZ.scalar == 0.0f && radial.scalar == 0.0f) ||
        orbitalX.GetMode() == kMinMaxCurveTwoCurves || orbitalX.GetMode() == kMinMaxCurveTwoConstants;
    if (!orbital)
        return;
    // The selector returns a kernel that is called at once with the same seven curves, which must
    // be listed in the same order both times. Note that back is passed before forward.
    FloatX4Lanes::SelectOrbitalKernel(orbitalX, orbitalY, orbitalZ, orbitalOffsetX, orbitalOffsetY, orbitalOffsetZ,
                                      radial)(orbitalX, orbitalY, orbitalZ, orbitalOffsetX, orbitalOffsetY,
                                              orbitalOffsetZ, radial, store, first, end, orbit.back, orbit.forward,
                                              timeStep);
}

void VelocityModule::ApplyLinear(const Matrix3x3f& moduleToSimulation, ParticleStore& store, size_t first,
                                 size_t end) const
{
    using namespace ParticleModuleKernels;
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    // One kernel serves all three axes, which is why they must share a mode.
    DispatchCurveKernel(ChooseCurveKernel(curves, 3),
                        [&]<CurveKernel Kernel>()
                        {
                            for (size_t i = first; i < end; i += 4)
                            {
                                const size_t n = std::min<size_t>(4, end - i);
                                FloatX4 r[3] = {Splat(0.0f), Splat(0.0f), Splat(0.0f)};
                                // Each axis gets its own random lane set, so x, y and z vary
                                // independently within their ranges. Kernels that don't draw leave
                                // the zeros in place.
                                if constexpr (kCurveKernelDraws<Kernel>)
                                    ParticleRandom3X4(store.randomSeed.data() + i, n, kLinearSalt, r);
                                const FloatX4 t = LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f);
                                FloatX4 v[3], moved[3];
                                for (int a = 0; a < 3; ++a)
                                    v[a] = EvaluateCurve<Kernel>(*curves[a], t, r[a]);
                                // The curves are evaluated in the module's space, so the vector is
                                // turned into simulation space before it meets the stored
                                // velocity.
                                MultiplyVector3(moduleToSimulation, v, moved);
                                for (int a = 0; a < 3; ++a)
                                {
                                    // The result is added, not assigned, so whatever the store
                                    // already holds is kept, and a second call over the same range
                                    // would count the velocity twice.
                                    float* animated = store.animatedVelocity[a].data() + i;
                                    StoreLanes(animated, LoadLanes(animated, n) + moved[a], n);
                                }
                            }
                        });
}

void VelocityModule::InitializeNewParticles(const Matrix3x3f& moduleToSimulation, ParticleStore& store, size_t first,
                                            size_t end) const
{
    // Only the linear curves take part at birth; orbit, radial push and speed modifier play no
    // role here.
    FloatX4Lanes::ApplyLinearVelocityOverAge(x, y, z, store, first, end, moduleToSimulation);
}

void VelocityModule::CalculateProceduralBounds(MinMaxAABB& box, const Matrix4x4f& worldToLocal, float t) const
{
    const ValueRange rx = x.GetIntegratedRange();
    const ValueRange ry = y.GetIntegratedRange();
    const ValueRange rz = z.GetIntegratedRange();
    // The integrated range is per unit of normalised lifetime, and t scales it to seconds: a range
    // of -1 to 2 with t = 5 gives -5 to 10. A negative t would swap minimum and maximum.
    box.m_Min = Vector3f(t * rx.minimum, t * ry.minimum, t * rz.minimum);
    box.m_Max = Vector3f(t * rx.maximum, t * ry.maximum, t * rz.maximum);
    if (!inWorldSpace)
        return;
    Matrix4x4f turn = worldToLocal;
    // The box holds displacements, not positions. With an unrotated, unscaled system at x = 100,
    // keeping the translation would move a box of 0 to 10 to -100 to -90.
    turn[12] = turn[13] = turn[14] = 0.0f;
    MinMaxAABB local;
    TransformMinMaxAABB(box, turn, local);
    box = local;
}

namespace
{
// Entry 0 is the enabled flag, then each curve has a scalar and minScalar pair in the order of
// GetHead's list. Curve k sits at 1 + 2k and 2 + 2k, so radial, k = 9, has entries 19 and 20. Keep
// both lists in step when adding a curve.
constexpr ParticlePropertyDescription kVelocityProperties[] = {
    {"VelocityModule.enabled", true},
    {"VelocityModule.x.scalar", false},
    {"VelocityModule.x.minScalar", false},
    {"VelocityModule.y.scalar", false},
    {"VelocityModule.y.minScalar", false},
    {"VelocityModule.z.scalar", false},
    {"VelocityModule.z.minScalar", false},
    {"VelocityModule.orbitalX.scalar", false},
    {"VelocityModule.orbitalX.minScalar", false},
    {"VelocityModule.orbitalY.scalar", false},
    {"VelocityModule.orbitalY.minScalar", false},
    {"VelocityModule.orbitalZ.scalar", false},
    {"VelocityModule.orbitalZ.minScalar", false},
    {"VelocityModule.orbitalOffsetX.scalar", false},
    {"VelocityModule.orbitalOffsetX.minScalar", false},
    {"VelocityModule.orbitalOffsetY.scalar", false},
    {"VelocityModule.orbitalOffsetY.minScalar", false},
    {"VelocityModule.orbitalOffsetZ.scalar", false},
    {"VelocityModule.orbitalOffsetZ.minScalar", false},
    {"VelocityModule.radial.scalar", false},
    {"VelocityModule.radial.minScalar", false},
    {"VelocityModule.speedModifier.scalar", false},
    {"VelocityModule.speedModifier.minScalar", false},
};
} // namespace

VelocityModulePropertyBindings::VelocityModulePropertyBindings()
    : ModuleCurvePropertyBindings(kVelocityProperties, sizeof(kVelocityProperties) / sizeof(kVelocityProperties[0]))
{
}

ModuleCurveProperties VelocityModulePropertyBindings::GetHead(ParticleSystem& system) const
{
    VelocityModule& m = system.GetModules().velocityModule;
    // The pointers refer to the system's own module, so writes through them change it directly.
    // The trailing 11 is the number of curves listed and must change with the list.
    return {m.enabled,
            {&m.x, &m.y, &m.z, &m.orbitalX, &m.orbitalY, &m.orbitalZ, &m.orbitalOffsetX, &m.orbitalOffsetY,
             &m.orbitalOffsetZ, &m.radial, &m.speedModifier},
            11};
}
