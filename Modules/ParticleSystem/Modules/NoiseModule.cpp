/*
 * Moves, turns and resizes particles by curl noise and exposes the noise settings as indexed
 * properties. Update advances the scroll, turns the run-time settings into template arguments step
 * by step, then cuts the range into jobs and waits for them. The jobs read positions and add to
 * animated velocity and rotation, and where the store has the arrays they also keep the noise
 * itself. UpdateSize reads that kept noise, so it must run after Update for the same particles.
 */
#include "Modules/ParticleSystem/Modules/NoiseModule.h"

#include "Modules/ParticleSystem/Modules/NoiseField.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleKernels.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <vector>

using namespace ParticleModuleKernels;

namespace
{
// Used as template arguments, like AxisMode, so the choice is made once per call and costs nothing
// inside the particle loop.
enum class OctaveMode
{
    SingleOctave,
    MultiOctave,
};
enum class AxisMode
{
    SeparateAxes,
    SharedAxes,
};

constexpr float kHalfDegreeInRadians = 0.008726646f; // π/360
// At 500 particles a job, 31 records cover 15500 particles without a heap allocation; 15501 need
// 32 jobs and go to the heap.
constexpr int kStackJobRecords = 31;

// What one job needs. Only first and end differ between the jobs of a call. The pointers are
// borrowed, which is sound because ScheduleNoiseJobs waits for its jobs before it returns.
struct NoiseJobData
{
    const NoiseModule* module;
    ParticleStore* particles;
    uint64_t first;
    uint64_t end;
    NoiseFieldSettings field;
    float timeStep[4];
};

// A curve with the kernel its mode and fast forms allow, chosen once per job.
struct ChosenCurve
{
    explicit ChosenCurve(const MinMaxCurve& c) : curve(&c), kernel(ChooseCurveKernel(&curve, 1)) {}
    FloatX4 operator()(FloatX4 t, FloatX4 r) const { return EvaluateCurve(kernel, *curve, t, r); }

    // Must stay declared before kernel: members are initialised in declaration order, and the
    // kernel's initialiser passes &curve as an array of one pointer.
    const MinMaxCurve* curve;
    CurveKernel kernel;
};

// Processes its range four particles at a time: sample the curl, optionally remap it, scale it by
// strength and damping, then apply it. It writes only to indices from first up to end, so jobs on
// separate ranges don't touch each other's particles.
template <int Dimensions, OctaveMode Octaves, AxisMode Axes> void NoiseJob(void* userData)
{
    const NoiseJobData& data = *static_cast<const NoiseJobData*>(userData);
    const NoiseModule& module = *data.module;
    ParticleStore& store = *data.particles;
    // The lower bound keeps the reciprocal finite when the frequency is 0.
    const float f = std::max(module.frequency, 0.000001f);
    const FloatX4 reciprocalF = Reciprocal(Splat(f));
    // A noise layer grows in proportion to its frequency; multiplying by 1/f cancels that, so with
    // damping a higher frequency makes the noise finer but not stronger.
    const FloatX4 damping = module.damping ? reciprocalF : Splat(1.0f);
    const FloatX4 timeStep = Load(data.timeStep);
    const bool separate = Axes == AxisMode::SeparateAxes;
    // With shared axes all three entries use the first curve and the Y and Z curves are ignored;
    // the remap curves follow the same rule.
    const ChosenCurve strengths[3] = {ChosenCurve(module.strength),
                                      ChosenCurve(separate ? module.strengthY : module.strength),
                                      ChosenCurve(separate ? module.strengthZ : module.strength)};
    const ChosenCurve remaps[3] = {ChosenCurve(module.remap), ChosenCurve(separate ? module.remapY : module.remap),
                                   ChosenCurve(separate ? module.remapZ : module.remap)};
    const ChosenCurve positionAmount(module.positionAmount);
    const ChosenCurve rotationAmount(module.rotationAmount);
    // A zero scalar skips the whole rotation stage, including its random draw.
    const bool rotate = module.rotationAmount.scalar != 0.0f;
    for (uint64_t i = data.first; i < data.end; i += 4)
    {
        // Job steps are multiples of 4, so n drops below 4 only at the end of the whole range. The
        // lane loads and stores take n so that they stop there.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(4, data.end - i));
        const uint32_t* seeds = store.randomSeed.data() + i;
        // Age is stored in percent, while curves are evaluated over 0 to 1.
        const FloatX4 t = LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f);
        FloatX4 u[3];
        // Separate axes get a draw each; shared axes use one draw for all three, so a random
        // strength scales the vector without changing its direction.
        if constexpr (Axes == AxisMode::SeparateAxes)
            ParticleRandom3X4(seeds, n, NoiseModule::kStrengthSalt, u);
        else
            u[0] = u[1] = u[2] = ParticleRandom01X4(seeds, n, NoiseModule::kStrengthSalt);

        const NoiseVector field = CurlNoise<Dimensions, Octaves == OctaveMode::MultiOctave>(
            LoadLanes(store.position[0].data() + i, n), LoadLanes(store.position[1].data() + i, n),
            LoadLanes(store.position[2].data() + i, n), data.field);
        FloatX4 noise[3] = {field.x, field.y, field.z};
        FloatX4 v[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            if (module.remapEnabled)
            {
                // Maps noise from −2f..2f to 0..1 for the curve and clamps what lies outside. With
                // f = 0.5, noise 0.5 becomes 0.5 · (0.5 · 2) · 0.5 + 0.5 = 0.75.
                const FloatX4 q =
                    Min(Max(noise[axis] * (Splat(0.5f) * reciprocalF) * Splat(0.5f) + Splat(0.5f), Splat(0.0f)),
                        Splat(1.0f));
                // Goes back to the noise range. The default curve gives 2 · 0.75 − 1 = 0.5 for
                // that example, and times 2f = 1 this is the original 0.5. The random argument is
                // fixed at 1, so remapping doesn't vary by particle.
                noise[axis] = remaps[axis](q, Splat(1.0f)) * Splat(2.0f * f);
            }
            v[axis] = damping * strengths[axis](t, u[axis]) * noise[axis];
        }

        const FloatX4 position = positionAmount(t, ParticleRandom01X4(seeds, n, NoiseModule::kPositionSalt));
        for (int axis = 0; axis < 3; ++axis)
        {
            float* velocity = store.animatedVelocity[axis].data() + i;
            // Added to what is already there, since other contributions share this array. No time
            // step is applied because this is a velocity.
            StoreLanes(velocity, LoadLanes(velocity, n) + position * v[axis], n);
        }
        if (rotate)
        {
            const FloatX4 k = rotationAmount(t, ParticleRandom01X4(seeds, n, NoiseModule::kRotationSalt)) * timeStep *
                              Splat(kHalfDegreeInRadians);
            // Without 3D rotation only the third axis is turned.
            for (int axis = store.has3DRotation ? 0 : 2; axis < 3; ++axis)
            {
                float* rotation = store.rotation[axis].data() + i;
                StoreLanes(rotation, LoadLanes(rotation, n) + k * v[axis], n);
            }
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            // The sum integrates the noise over time, while noiseStep is overwritten with the
            // latest value. Both take v before the position and rotation amounts, so they don't
            // depend on those curves.
            if (store.hasNoiseSum)
            {
                float* sum = store.noiseSum[axis].data() + i;
                StoreLanes(sum, LoadLanes(sum, n) + v[axis] * timeStep, n);
            }
            if (store.hasNoiseStep)
                StoreLanes(store.noiseStep[axis].data() + i, v[axis], n);
        }
    }
}

template <int Dimensions, OctaveMode Octaves, AxisMode Axes>
void ScheduleNoiseJobs(const NoiseModule& module, ParticleStore& particles, const ParticleSystemMainSettings& settings,
                       uint64_t first, uint64_t end, const float timeStep[4])
{
    const NoiseJobSplit split = SplitNoiseJobs(first, end);
    if (split.jobs == 0)
        return;
    NoiseJobData base{&module, &particles, first, end, {}, {timeStep[0], timeStep[1], timeStep[2], timeStep[3]}};
    // Derived from the system's seed on each call, so the same seed keeps the same field from one
    // update to the next.
    NoiseOffsetRandoms(static_cast<uint32_t>(settings.randomSeed), base.field.offsetRandoms);
    base.field.frequency = module.frequency;
    base.field.scrollOffset = module.scrollOffset;
    base.field.octaves = module.octaves;
    base.field.octaveScale = module.octaveScale;
    base.field.octaveMultiplier = module.octaveMultiplier;
    // A single job runs directly on the calling thread and avoids the scheduling cost.
    if (split.jobs == 1)
    {
        NoiseJob<Dimensions, Octaves, Axes>(&base);
        return;
    }

    NoiseJobData stackRecords[kStackJobRecords];
    JobListEntry stackEntries[kStackJobRecords];
    std::vector<NoiseJobData> heapRecords;
    std::vector<JobListEntry> heapEntries;
    NoiseJobData* records = stackRecords;
    JobListEntry* entries = stackEntries;
    // The vectors reach their final size before any address is taken; growing them later would
    // invalidate the record pointers held by the entries.
    if (split.jobs > kStackJobRecords)
    {
        heapRecords.resize(static_cast<size_t>(split.jobs));
        heapEntries.resize(static_cast<size_t>(split.jobs));
        records = heapRecords.data();
        entries = heapEntries.data();
    }
    for (int32_t j = 0; j < split.jobs; ++j)
    {
        records[j] = base;
        // For 0 to 501 the step is 252, giving 0 to 252 and 252 to 501; the minimum below trims
        // the last range.
        records[j].first = first + static_cast<uint64_t>(j) * static_cast<uint64_t>(split.step);
        records[j].end = std::min(end, records[j].first + static_cast<uint64_t>(split.step));
        entries[j] = {&NoiseJob<Dimensions, Octaves, Axes>, &records[j]};
    }
    JobFence fence;
    ScheduleJobList(fence, entries, static_cast<uint32_t>(split.jobs), 0);
    // The wait is required: the jobs read records that live in this function's frame or in its
    // local vectors.
    CompleteFence(fence);
}

template <int Dimensions, OctaveMode Octaves>
void SelectAxisVariant(const NoiseModule& module, ParticleStore& particles, const ParticleSystemMainSettings& settings,
                       uint64_t first, uint64_t end, const float timeStep[4])
{
    if (module.separateAxes)
        ScheduleNoiseJobs<Dimensions, Octaves, AxisMode::SeparateAxes>(module, particles, settings, first, end,
                                                                       timeStep);
    else
        ScheduleNoiseJobs<Dimensions, Octaves, AxisMode::SharedAxes>(module, particles, settings, first, end, timeStep);
}

template <int Dimensions>
void SelectOctaveVariant(const NoiseModule& module, ParticleStore& particles,
                         const ParticleSystemMainSettings& settings, uint64_t first, uint64_t end,
                         const float timeStep[4])
{
    // Zero and negative octave counts also take the single-layer path.
    if (module.octaves < 2)
        SelectAxisVariant<Dimensions, OctaveMode::SingleOctave>(module, particles, settings, first, end, timeStep);
    else
        SelectAxisVariant<Dimensions, OctaveMode::MultiOctave>(module, particles, settings, first, end, timeStep);
}

} // namespace

NoiseModule::NoiseModule(MemLabelId label)
    : strength(label), strengthY(label), strengthZ(label), scrollSpeed(label), remap(label), remapY(label),
      remapZ(label), positionAmount(label), rotationAmount(label), sizeAmount(label)
{
    enabled = false;
    for (MinMaxCurve* c : {&strength, &strengthY, &strengthZ, &scrollSpeed, &remap, &remapY, &remapZ, &positionAmount,
                           &rotationAmount, &sizeAmount})
        c->Reset(kMinMaxCurveConstant, 1.0f);
    // Runs last and decides the final values, so scrollSpeed, rotationAmount and sizeAmount end at
    // 0 rather than 1.
    ResetToDefaults();
}

void NoiseModule::ResetToDefaults()
{
    enabled = false;
    for (MinMaxCurve* c : {&strength, &strengthY, &strengthZ, &positionAmount})
        c->Reset(kMinMaxCurveConstant, 1.0f);
    // Zero amounts switch the rotation and size stages off, as both test the scalar first.
    for (MinMaxCurve* c : {&scrollSpeed, &rotationAmount, &sizeAmount})
        c->Reset(kMinMaxCurveConstant, 0.0f);
    for (MinMaxCurve* c : {&remap, &remapY, &remapZ})
    {
        c->Reset(kMinMaxCurveCurve, 1.0f);
        AnimationCurve::KeyframeType keys[2] = {};
        keys[0].time = 0.0f;
        keys[0].value = -1.0f;
        keys[1].time = 1.0f;
        keys[1].value = 1.0f;
        // The slope of the straight line from −1 to 1 over a time of 1 is 2, so the default remap
        // returns the noise unchanged within its range.
        for (AnimationCurve::KeyframeType& key : keys)
            key.inSlope = key.outSlope = 2.0f;
        c->GetOrCreateMaxCurve().curve.Assign(keys, keys + 2);
        // Has to follow the assignment, because the keys were changed directly on the curve.
        c->UpdatePolynomialFlag();
    }
    frequency = 0.5f;
    separateAxes = false;
    damping = true;
    octaves = 1;
    octaveMultiplier = 0.5f;
    octaveScale = 2.0f;
    quality = 2;
    remapEnabled = false;
    scrollOffset = 0.0f;
}

// Applies the noise to the particles from first up to end. A caller that covers one step with
// several calls must set firstPass for just one of them, or the scroll advances more than once.
void NoiseModule::Update(const ParticleSystemMainSettings& settings, ParticleStore& store, size_t first, size_t end,
                         const float timeStep[4], bool firstPass, float systemTime)
{
    if (firstPass)
    {
        // A system of zero length evaluates its scroll curve at 0 instead of dividing by zero.
        const float t = settings.lengthInSec > 0.0f ? systemTime / settings.lengthInSec : 0.0f;
        // Done before the jobs are prepared, so they sample with the new offset. A speed of 2 and
        // a step of 0.02 add 0.04.
        scrollOffset += timeStep[0] * scrollSpeed.Evaluate(t, 1.0f);
    }
    switch (quality)
    {
    case 0: SelectOctaveVariant<1>(*this, store, settings, first, end, timeStep); break;
    case 1: SelectOctaveVariant<2>(*this, store, settings, first, end, timeStep); break;
    case 2: SelectOctaveVariant<3>(*this, store, settings, first, end, timeStep); break;
    // An unknown quality logs an error and leaves the particles untouched, though the scroll has
    // already moved on a first pass.
    default:
    {
        LogEntry entry;
        entry.message = "Unexpected number of dimensions passed to particle noise";
        entry.mode = kLogModeError;
        entry.line = 781;
        PostLogEntry(entry);
        break;
    }
    }
}

namespace
{
// The size stage in one kernel of the amount curve's mode.
template <CurveKernel Kernel>
void UpdateNoiseSize(const MinMaxCurve& sizeAmount, ParticleStore& store, bool earlierSizes, size_t first, size_t end)
{
    // Without 3D size only the first axis is resized, using the first noise component.
    const int axes = store.has3DSize ? 3 : 1;
    for (size_t i = first; i < end; i += 4)
    {
        const size_t n = std::min<size_t>(4, end - i);
        const FloatX4 t = LoadLanes(store.agePercent.data() + i, n) * Splat(0.01f);
        // Kernels that need no random value skip the draw; the condition is a constant of the
        // kernel.
        const FloatX4 r = kCurveKernelDraws<Kernel>
                              ? ParticleRandom01X4(store.randomSeed.data() + i, n, NoiseModule::kSizeSalt)
                              : Splat(0.0f);
        const FloatX4 amount = EvaluateCurve<Kernel>(sizeAmount, t, r);
        for (int axis = 0; axis < axes; ++axis)
        {
            // Noise 0.5 with amount 1 gives a factor of 1.25. Noise −3 would give −0.5, and the
            // lower bound turns that into 0 so that a size never flips sign.
            const FloatX4 factor =
                Max(Splat(0.0f), Splat(1.0f) + Splat(0.5f) * amount * LoadLanes(store.noiseStep[axis].data() + i, n));
            float* size = store.currentSize[axis].data() + i;
            // If an earlier stage has already written the current size, the factor multiplies that
            // result; otherwise it starts from the particle's own size, and stale values are
            // ignored.
            const FloatX4 earlier = earlierSizes ? LoadLanes(size, n) : LoadLanes(store.size[axis].data() + i, n);
            StoreLanes(size, factor * earlier, n);
        }
    }
}
} // namespace

void NoiseModule::UpdateSize(ParticleStore& store, bool earlierSizes, size_t first, size_t end) const
{
    // The size arrays may be missing while the last noise is kept only for the renderer.
    if (sizeAmount.scalar == 0.0f || !store.hasNoiseStep || !store.hasCurrentSize)
        return;
    const MinMaxCurve* const curves[1] = {&sizeAmount};
    // Turns the kernel chosen at run time into a template argument, so the loop is compiled for
    // each curve mode.
    DispatchCurveKernel(ChooseCurveKernel(curves, 1), [&]<CurveKernel Kernel>()
                        { UpdateNoiseSize<Kernel>(sizeAmount, store, earlierSizes, first, end); });
}

namespace
{
// The position of a row is its property index, which CurveOfIndex, ReadValue and WriteValue
// hard-code; moving or inserting a row means changing all three. Each curve takes two neighbouring
// rows, scalar before minScalar. Dimensions, octave count and axis separation are not listed, so
// no property write can change which job variant runs.
constexpr ParticlePropertyDescription kNoiseProperties[] = {
    {"NoiseModule.enabled", true},
    {"NoiseModule.strength.scalar", false},
    {"NoiseModule.strength.minScalar", false},
    {"NoiseModule.strengthY.scalar", false},
    {"NoiseModule.strengthY.minScalar", false},
    {"NoiseModule.strengthZ.scalar", false},
    {"NoiseModule.strengthZ.minScalar", false},
    {"NoiseModule.frequency", false},
    {"NoiseModule.damping", true},
    {"NoiseModule.octaveMultiplier", false},
    {"NoiseModule.octaveScale", false},
    {"NoiseModule.scrollSpeed.scalar", false},
    {"NoiseModule.scrollSpeed.minScalar", false},
    {"NoiseModule.remap.scalar", false},
    {"NoiseModule.remap.minScalar", false},
    {"NoiseModule.remapY.scalar", false},
    {"NoiseModule.remapY.minScalar", false},
    {"NoiseModule.remapZ.scalar", false},
    {"NoiseModule.remapZ.minScalar", false},
    {"NoiseModule.positionAmount.scalar", false},
    {"NoiseModule.positionAmount.minScalar", false},
    {"NoiseModule.rotationAmount.scalar", false},
    {"NoiseModule.rotationAmount.minScalar", false},
    {"NoiseModule.sizeAmount.scalar", false},
    {"NoiseModule.sizeAmount.minScalar", false},
};
constexpr uint32_t kNoisePropertyCount = sizeof(kNoiseProperties) / sizeof(kNoiseProperties[0]);

// The curve of a scalar index (1 to 6 and 11 to 24) or null; signed: clamped to ±100000.
MinMaxCurve* CurveOfIndex(NoiseModule& m, uint32_t index, bool& scalarPart, bool& signedClamp)
{
    // Must keep the order of the curve rows in kNoiseProperties.
    MinMaxCurve* const curves[] = {&m.strength, &m.strengthY, &m.strengthZ,      &m.scrollSpeed,    &m.remap,
                                   &m.remapY,   &m.remapZ,    &m.positionAmount, &m.rotationAmount, &m.sizeAmount};
    uint32_t k;
    // Joins the two index blocks into one run k of 0 to 19, skipping the plain values at 7 to 10.
    // Index 18 gives k = 13: curve 6, remapZ, and being odd its minScalar.
    if (index >= 1 && index <= 6)
        k = index - 1;
    else if (index >= 11 && index <= 24)
        k = index - 11 + 6;
    else
        return nullptr;
    scalarPart = k % 2 == 0;
    // Strength, scroll speed and remap may be negative; the three amounts from index 19 on don't
    // get the signed clamp.
    signedClamp = index <= 18;
    return curves[k / 2];
}

} // namespace

NoiseModulePropertyBindings::NoiseModulePropertyBindings() : ModulePropertyTable(kNoiseProperties, kNoisePropertyCount)
{
}

float NoiseModulePropertyBindings::ReadValue(ParticleSystem& system, uint32_t index) const
{
    NoiseModule& m = system.GetModules().noiseModule;
    bool scalarPart = false;
    bool signedClamp = false;
    if (const MinMaxCurve* curve = CurveOfIndex(m, index, scalarPart, signedClamp))
        return ReadPropertyScalar(*curve, scalarPart);
    switch (index)
    {
    case 0: return ParticlePropertyFloat(m.enabled);
    case 7: return m.frequency;
    case 8: return ParticlePropertyFloat(m.damping);
    case 9: return m.octaveMultiplier;
    // Index 10, the only one left after the curves and the cases above.
    default: return m.octaveScale;
    }
}

void NoiseModulePropertyBindings::WriteValue(ParticleSystem& system, uint32_t index, float value) const
{
    NoiseModule& m = system.GetModules().noiseModule;
    bool scalarPart = false;
    bool signedClamp = false;
    if (MinMaxCurve* curve = CurveOfIndex(m, index, scalarPart, signedClamp))
    {
        WritePropertyScalar(*curve, scalarPart, value);
        // Applied after the write, so the new value is clamped as well.
        if (signedClamp)
            ClampMinMaxCurveSigned(*curve);
        return;
    }
    switch (index)
    {
    case 0: m.enabled = ParticlePropertyBool(value); break;
    // The lower limit keeps an animated frequency above zero, and above the floor that NoiseJob
    // applies.
    case 7: m.frequency = ClampParticleFloat(value, 0.0001f, kParticleCurveLimit); break;
    case 8: m.damping = value != 0.0f; break;
    case 9: m.octaveMultiplier = ClampParticleFloat(value, 0.0f, 1.0f); break;
    default: m.octaveScale = ClampParticleFloat(value, 1.0f, 4.0f); break;
    }
}
