/*
 * Caps particle speeds and then slows them by drag, four particles at a time. Update picks a
 * templated curve kernel for each pass, so the random draw is compiled in only for kernels that
 * need it. Each pass loads velocity plus animated velocity, changes that total, and stores what
 * remains once the animated part is taken off again. The property bindings at the end expose the
 * same fields by table index and clamp them after a write.
 */
#include "Modules/ParticleSystem/Modules/ClampVelocityModule.h"

#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticleModuleSpace.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace ParticleModuleKernels;

namespace
{

// Up to four particles from index i. n is 4 except possibly in the last group of a range: first 0
// and end 3 give n = 3, and loads and stores must both use it.
struct Group
{
    size_t i;
    size_t n;
    FloatX4 v[3];    // velocity + animated velocity
    FloatX4 anim[3]; // animated velocity
    FloatX4 t;       // normalised age
};

Group LoadGroup(const ParticleStore& store, size_t i, size_t end)
{
    Group g;
    g.i = i;
    g.n = std::min<size_t>(4, end - i);
    for (int a = 0; a < 3; ++a)
    {
        g.anim[a] = LoadLanes(store.animatedVelocity[a].data() + i, g.n);
        g.v[a] = LoadLanes(store.velocity[a].data() + i, g.n) + g.anim[a];
    }
    // The store keeps age in percent, while the curves are evaluated from 0 to 1: 25 becomes 0.25.
    g.t = LoadLanes(store.agePercent.data() + i, g.n) * Splat(0.01f);
    return g;
}

// The velocity that makes velocity + animated velocity equal v.
void StoreVelocity(ParticleStore& store, const Group& g, const FloatX4 v[3])
{
    // The group's total already contains the animated part, so storing it whole would count that
    // part twice at the next load. A total of 0 with an animated x of 1 stores -1.
    for (int a = 0; a < 3; ++a)
        StoreLanes(store.velocity[a].data() + g.i, v[a] - g.anim[a], g.n);
}

// |v| and v / |v| with the refined reciprocal square root; 0 and (0, 0, 0) for a particle at rest.
void SpeedAndDirection(const FloatX4 v[3], FloatX4& speed, FloatX4 direction[3])
{
    const FloatX4 q = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // A squared speed of 1e-30 or less counts as rest. Such lanes feed 1 to the reciprocal root
    // and then have its result replaced by 0, so no infinity reaches the products below. A
    // velocity of (3, 4, 0) gives q = 25, inverse 0.2, speed 5 and direction (0.6, 0.8, 0).
    const FloatX4 moving = Less(Splat(1e-30f), q);
    const FloatX4 inverse = Select(moving, ReciprocalSqrt(Select(moving, q, Splat(1.0f))), Splat(0.0f));
    speed = q * inverse;
    for (int a = 0; a < 3; ++a)
        direction[a] = v[a] * inverse;
}

// The speed above the limit moved towards it by d.
FloatX4 Dampen(FloatX4 speed, FloatX4 limit, FloatX4 d)
{
    // A speed of 5 with limit 1 and d = 0.5 becomes 5 + 0.5 * (1 - 5) = 3. At or below the limit
    // it is returned untouched, so a limit never speeds a particle up.
    return Select(Less(limit, speed), speed + d * (limit - speed), speed);
}

// toLimit and back are either both set or both null; null means the limits already use the
// simulation's axes. Each axis is capped on its own, so unlike LimitMagnitude this can turn the
// direction of motion.
template <CurveKernel Kernel>
void LimitAxes(const MinMaxCurve* const curves[3], const Matrix3x3f* toLimit, const Matrix3x3f* back,
               ParticleStore& store, size_t first, size_t end, FloatX4 d)
{
    for (size_t i = first; i < end; i += 4)
    {
        const Group g = LoadGroup(store, i, end);
        FloatX4 r[3] = {Splat(0.0f), Splat(0.0f), Splat(0.0f)};
        if constexpr (kCurveKernelDraws<Kernel>)
            ParticleRandom3X4(store.randomSeed.data() + i, g.n, ClampVelocityModule::kLimitSalt, r);
        FloatX4 v[3] = {g.v[0], g.v[1], g.v[2]};
        if (toLimit != nullptr)
            MultiplyVector3(*toLimit, g.v, v);
        for (int a = 0; a < 3; ++a)
        {
            const FloatX4 limit = EvaluateCurve<Kernel>(*curves[a], g.t, r[a]);
            // The limit bounds the size of the component, so the sign is taken off for the
            // comparison and put back after: -4 with a limit of 2 and d = 1 gives -2.
            v[a] = CopySign(Dampen(Abs(v[a]), limit, d), v[a]);
        }
        FloatX4 out[3] = {v[0], v[1], v[2]};
        if (back != nullptr)
            MultiplyVector3(*back, v, out);
        StoreVelocity(store, g, out);
    }
}

// For each group: the speed (with the animated velocity) changed by newSpeed(group, speed, r)
// along the same direction, r the particles' random value for salt when the kernel draws.
template <CurveKernel Kernel, typename NewSpeed>
void ChangeSpeeds(ParticleStore& store, size_t first, size_t end, uint32_t salt, NewSpeed newSpeed)
{
    for (size_t i = first; i < end; i += 4)
    {
        const Group g = LoadGroup(store, i, end);
        FloatX4 r = Splat(0.0f);
        if constexpr (kCurveKernelDraws<Kernel>)
            r = ParticleRandom01X4(store.randomSeed.data() + i, g.n, salt);
        FloatX4 speed, direction[3];
        SpeedAndDirection(g.v, speed, direction);
        const FloatX4 changed = newSpeed(g, speed, r);
        const FloatX4 v[3] = {direction[0] * changed, direction[1] * changed, direction[2] * changed};
        StoreVelocity(store, g, v);
    }
}

template <CurveKernel Kernel>
void LimitMagnitude(const MinMaxCurve& curve, ParticleStore& store, size_t first, size_t end, FloatX4 d)
{
    ChangeSpeeds<Kernel>(store, first, end, ClampVelocityModule::kLimitSalt,
                         [&](const Group& g, FloatX4 speed, FloatX4 r)
                         { return Dampen(speed, EvaluateCurve<Kernel>(curve, g.t, r), d); });
}

template <CurveKernel Kernel>
void ApplyDrag(const ClampVelocityModule& module, ParticleStore& store, size_t first, size_t end,
               const float timeStep[4])
{
    const FloatX4 step = Load(timeStep);
    const ParticleStreams<3>& sizes = store.hasCurrentSize ? store.currentSize : store.size;
    const int sizeAxes = store.has3DSize ? 3 : 1;
    ChangeSpeeds<Kernel>(store, first, end, ClampVelocityModule::kDragSalt,
                         [&](const Group& g, FloatX4 speed, FloatX4 r)
                         {
                             FloatX4 amount = EvaluateCurve<Kernel>(module.drag, g.t, r);
                             if (module.multiplyDragByParticleSize)
                             {
                                 // The largest axis serves as the diameter of a disc whose area
                                 // scales the drag: size 2 gives half = 1 and a factor of pi, size
                                 // 4 gives 4 pi.
                                 FloatX4 s = LoadLanes(sizes[0].data() + g.i, g.n);
                                 for (int a = 1; a < sizeAxes; ++a)
                                     s = Max(s, LoadLanes(sizes[a].data() + g.i, g.n));
                                 const FloatX4 half = s * Splat(0.5f);
                                 amount = amount * (half * (half * Splat(kPI)));
                             }
                             if (module.multiplyDragByParticleVelocity)
                                 amount = amount * speed * speed;
                             // Drag stops a particle, never reverses it.
                             return Max(speed - step * amount, Splat(0.0f));
                         });
}
} // namespace

ClampVelocityModule::ClampVelocityModule(MemLabelId label) : x(label), y(label), z(label), magnitude(label), drag(label)
{
    for (MinMaxCurve* limit : {&x, &y, &z, &magnitude})
        limit->Reset(kMinMaxCurveConstant, 1.0f);
    ResetToDefaults();
}

void ClampVelocityModule::ResetToDefaults()
{
    enabled = false;
    inWorldSpace = false;
    separateAxis = false;
    multiplyDragByParticleSize = true;
    multiplyDragByParticleVelocity = true;
    dampen = 0.0f;
    drag.Reset(kMinMaxCurveConstant, 0.0f);
}

void ClampVelocityModule::ClampFields()
{
    for (MinMaxCurve* limit : {&x, &y, &z, &magnitude})
        limit->ClampScalars(0.0f, std::numeric_limits<float>::infinity());
    ClampMinMaxCurveNonNegative(drag);
    // Update raises 1 - dampen to a fractional power, which is NaN for a negative base, so dampen
    // must not pass 1.
    dampen = ClampParticleFloat(dampen, 0.0f, 1.0f);
}

void ClampVelocityModule::Update(const ParticleSystemMainSettings& settings, const ParticlePlaybackState& state,
                                 ParticleStore& store, size_t first, size_t end, const float timeStep[4]) const
{
    if (first >= end)
        return;
    // The limit has to come before the drag. A speed of 10 with limit 5, full dampening and a drag
    // loss of 1 ends at 4; the other order would end at 5.
    if (dampen > 0.0f)
    {
        // Independent of the frame rate: dampen per 1/30 s.
        float kept[4];
        // The array holds the share of the excess to remove in each lane. With dampen 0.5 a step
        // of 1/30 s removes 0.5 and one of 1/15 s removes 0.75, the same as two short steps. With
        // dampen 1 a positive step removes all of it, while a zero step gives 1 - pow(0, 0) = 0
        // and changes nothing.
        for (int lane = 0; lane < 4; ++lane)
            kept[lane] = 1.0f - std::pow(1.0f - dampen, 30.0f * timeStep[lane]);
        const FloatX4 d = Load(kept);
        if (separateAxis)
        {
            // Into the limits' space and back when it is not the simulation's: world velocities
            // go to local axes through world-to-local, local ones to world axes through
            // local-to-world.
            Matrix3x3f toLimit, back;
            const bool convert =
                GetModuleSpaceMatrixPair(toLimit, back, settings.moveWithTransform == kParticleSimulationSpaceWorld,
                                         inWorldSpace, state.worldToSimulation, state.simulationToWorld);
            const MinMaxCurve* const curves[3] = {&x, &y, &z};
            DispatchCurveKernel(ChooseCurveKernel(curves, 3),
                                [&]<CurveKernel Kernel>() {
                                    LimitAxes<Kernel>(curves, convert ? &toLimit : nullptr, convert ? &back : nullptr,
                                                      store, first, end, d);
                                });
        }
        else
        {
            const MinMaxCurve* limit = &magnitude;
            DispatchCurveKernel(ChooseCurveKernel(&limit, 1),
                                [&]<CurveKernel Kernel>() { LimitMagnitude<Kernel>(magnitude, store, first, end, d); });
        }
    }
    // Only scalar decides whether drag runs: two constants with scalar 0 and minScalar 5 apply no
    // drag at all.
    if (drag.scalar != 0.0f)
    {
        const MinMaxCurve* c = &drag;
        DispatchCurveKernel(ChooseCurveKernel(&c, 1),
                            [&]<CurveKernel Kernel>() { ApplyDrag<Kernel>(*this, store, first, end, timeStep); });
    }
}

namespace
{
// The row number is the property index: row 0 is enabled, rows 1 to 8 are the four limits with two
// values each, rows 9 to 11 are the tail. The order must match GetHead and kDampenIndex, or a path
// would reach another field.
constexpr ParticlePropertyDescription kClampVelocityProperties[] = {
    {"ClampVelocityModule.enabled", true},
    {"ClampVelocityModule.x.scalar", false},
    {"ClampVelocityModule.x.minScalar", false},
    {"ClampVelocityModule.y.scalar", false},
    {"ClampVelocityModule.y.minScalar", false},
    {"ClampVelocityModule.z.scalar", false},
    {"ClampVelocityModule.z.minScalar", false},
    {"ClampVelocityModule.magnitude.scalar", false},
    {"ClampVelocityModule.magnitude.minScalar", false},
    {"ClampVelocityModule.dampen", false},
    {"ClampVelocityModule.drag.scalar", false},
    {"ClampVelocityModule.drag.minScalar", false},
};
constexpr uint32_t kClampVelocityPropertyCount = sizeof(kClampVelocityProperties) / sizeof(kClampVelocityProperties[0]);
constexpr uint32_t kDampenIndex = 9;
} // namespace

ClampVelocityModulePropertyBindings::ClampVelocityModulePropertyBindings()
    : ModuleCurvePropertyBindings(kClampVelocityProperties, kClampVelocityPropertyCount)
{
}

ModuleCurveProperties ClampVelocityModulePropertyBindings::GetHead(ParticleSystem& system) const
{
    ClampVelocityModule& module = system.GetModules().clampVelocityModule;
    return {module.enabled, {&module.x, &module.y, &module.z, &module.magnitude}, 4};
}

float ClampVelocityModulePropertyBindings::GetTailValue(ParticleSystem& system, uint32_t index) const
{
    const ClampVelocityModule& module = system.GetModules().clampVelocityModule;
    if (index == kDampenIndex)
        return module.dampen;
    return ReadPropertyScalar(module.drag, index == kDampenIndex + 1);
}

void ClampVelocityModulePropertyBindings::SetTailValue(ParticleSystem& system, uint32_t index, float value) const
{
    ClampVelocityModule& module = system.GetModules().clampVelocityModule;
    if (index == kDampenIndex)
        module.dampen = value;
    else
        WritePropertyScalar(module.drag, index == kDampenIndex + 1, value);
}

void ClampVelocityModulePropertyBindings::AfterWrite(ParticleSystem& system) const
{
    // SetTailValue stores the raw value, so the ranges are restored here: a dampen written as 1.5
    // ends as 1.
    system.GetModules().clampVelocityModule.ClampFields();
}
