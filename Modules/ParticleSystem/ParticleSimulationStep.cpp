// One simulation step of a particle system: the division of time into sub-steps, emission
// spread through the step and placed back along the emitter's path, ageing, motion and the
// removal of the dead. Runs in the system's update job, or on the main thread for Simulate.
#include "Modules/ParticleSystem/Modules/ParticleSizePass.h"
#include "Modules/ParticleSystem/ParticleLightCalls.h"
#include "Modules/ParticleSystem/ParticleModuleSpace.h"
#include "Modules/ParticleSystem/ParticleRendererCalls.h"
#include "Modules/ParticleSystem/ParticleStreamSelection.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Math/Random.h"

#include <algorithm>
#include <cmath>

namespace
{
// Compared with a strict greater-than, so a particle at exactly 100 percent is still alive.
constexpr float kDeadAgePercent = 100.0f;
// In float this is the next value above 100, so an age capped to it still counts as dead.
constexpr float kMaxAgePercent = 100.00001f;
// ApplyStartSpeed and ProcessDeferredEmissions both add this to the particle's seed, so a seed
// draws the same random number for its start speed on either path. The two must keep using the
// same offset.
constexpr uint32_t kStartSpeedSeedOffset = 0x96AA4DE3u;

// A system on unscaled time takes the fixed step in unscaled time.
float StepSize(bool fixed, bool unscaled, float t)
{
    const TimeManager* time = GetTimeManagerIfExists();
    if (fixed)
    {
        // Without a time manager, or outside a playing world, the fixed step falls back to 0.02 s.
        if (time == nullptr || !IsWorldPlaying())
            return 0.02f;
        return unscaled ? time->GetFixedTimeHolder().unscaledDeltaTime : time->GetFixedDeltaTime();
    }
    const float m = time != nullptr ? time->GetMaximumParticleDeltaTime() : 0.03f;
    // Divides t into equal parts no longer than m: 0.1 s with a maximum of 0.03 s needs ceil(3.33)
    // = 4 parts of 0.025 s. A maximum of 0 or less leaves t whole.
    return m > 0.0f && t > m ? t / std::ceil(t / m) : t;
}

// The main module's gravity in the simulation space.
Vector3f GravityInSimulation(const ParticleSystemModules& modules, const ParticleSystemMainSettings& settings,
                             const ParticlePlaybackState& state)
{
    const Vector3f g = modules.initialModule.GetGravity() * modules.initialModule.gravityModifier.scalar;
    // The matrix is applied as a direction, without translation, since gravity has no position.
    return settings.moveWithTransform == kParticleSimulationSpaceWorld ? g : state.worldToSimulation.MultiplyVector3(g);
}

// A module's space (world when inWorldSpace, else the system's local space) to the simulation
// space.
Matrix3x3f ModuleToSimulation(bool inWorldSpace, const ParticleSystemMainSettings& settings,
                              const ParticlePlaybackState& state)
{
    Matrix3x3f m;
    GetModuleToSimulationMatrix(m, settings.moveWithTransform == kParticleSimulationSpaceWorld, inWorldSpace,
                                state.simulationToWorld, state.worldToSimulation, state.emitterScale);
    return m;
}

// The start work of the modules on the new particles of [first, end), whose ages are set.
// The velocity and force modules take their frames in the simulation space.
void InitializeModulesOfNewParticles(const ParticleSystemModules& modules, const Matrix3x3f& velocityToSimulation,
                                     const Matrix3x3f& forceToSimulation, ParticleStore& store, size_t first,
                                     size_t end)
{
    if (modules.rotationModule.enabled)
        modules.rotationModule.InitializeNewParticles(store, first, end,
                                                      modules.initialModule.randomizeRotationDirection);
    if (modules.velocityModule.enabled)
        modules.velocityModule.InitializeNewParticles(velocityToSimulation, store, first, end);
    if (modules.forceModule.enabled)
        modules.forceModule.InitializeNewParticles(forceToSimulation, store, first, end);
}

// How far particle i moves over dt: its velocity and animated velocity, times its speed modifier.
Vector3f Motion(const ParticleStore& store, size_t i, float dt)
{
    Vector3f motion = (GetVector(store.velocity, i) + GetVector(store.animatedVelocity, i)) * dt;
    if (store.hasSpeedModifier)
        motion *= store.speedModifier[i];
    return motion;
}

// Removes the particles of [from, end) older than their lifetime, group by group, the dead of a
// group last to first, each replaced by the last particle after its death sub-emitters spawned;
// returns the new end. With keepTrailing a dead particle that still has trail points stays until
// they have expired.
size_t RemoveDead(ParticleUpdateContext* context, ParticleStore& store, size_t from, size_t end,
                  bool keepTrailing = false)
{
    // With slots 1 and 5 of 6 dead, the first pass puts particle 5 into slot 1. That one is dead
    // too, so the group is scanned again and slot 1 then receives particle 4, which leaves four
    // particles.
    size_t group = from;
    while (group < end)
    {
        bool removed = false;
        const size_t groupEnd = std::min(group + 4, end);
        for (size_t i = groupEnd; i-- > group;)
        {
            if (i >= end || !(store.agePercent[i] > kDeadAgePercent))
                continue;
            if (keepTrailing && store.trailRings.count[i] > 0)
                continue;
            ParticleSystem::KillParticleWithSubEmitters(context, store, i, end);
            removed = true;
        }
        // A group is left only after a scan that removed nothing, because a particle moved in from
        // the end may itself be dead and its slot may already have been passed.
        if (!removed)
            group += 4;
    }
    return end;
}
} // namespace

// Runs a whole step on the calling thread: prepares the shape and light sources, simulates, then
// releases what was borrowed. The preparation has to come before UpdateStep, which emits from
// those sources.
void ParticleSystem::SimulateStep(uint32_t flags, int32_t collisionAllowance, float t)
{
    // Unless the system is playing, no time passes, but the transform and the renderer are still
    // brought up to date.
    const float dt = m_State->playState == kParticlePlayStatePlaying ? t : 0.0f;
    UpdateEmitterTransform();
    // The sub-emitters receive this step's particles on the main thread, after their own jobs.
    ParticleUpdateContext* context = CreateParticleUpdateContext(*this, dt);
    for (const dynamic_array<ParticleSubEmitterEntry>& list : context->subEmitters)
        for (const ParticleSubEmitterEntry& entry : list)
        {
            entry.system->CompletePendingJobs(false);
            PrepareShapeSource(*entry.system);
        }
    // UpdateStep releases this system's own mesh data when it ends, so only the sub-emitters' data
    // is released below.
    PrepareShapeSource(*this);
    PrepareLights(*this);
    UpdateStep(dt, flags, collisionAllowance, context);
    // The sub-emitters step later on their own; what they held for this step goes now.
    for (const dynamic_array<ParticleSubEmitterEntry>& list : context->subEmitters)
        for (const ParticleSubEmitterEntry& entry : list)
            entry.system->GetModules().shapeModule.ReleaseMeshData();
    // The loop above walks lists held by the context, so it goes last. UpdateStep has already
    // cleared m_StepContext by now, and no pointer to it stays in the member.
    DestroyParticleUpdateContext(context);
    FinishUpdate();
}

void ParticleSystem::FinishUpdate()
{
    // A renderer no camera had seen culls a procedural system until one does.
    const uint32_t renderer = MarkParticleRendererChangedAndShow(*this);
    if ((renderer & kParticleRendererPresent) != 0 && (renderer & kParticleRendererSeen) == 0)
        CullUnseen(renderer);
    if (IsStopped())
        SetTransformChangeInterest(false);
    // Stored after the simulation, because the next UpdateStep measures the emitter's velocity
    // from this position.
    m_State->previousEmitterPosition = m_State->simulationToWorld.GetPosition();
}

// Order matters here: emitter velocity, streams, emission over distance, the sub-steps, then
// lights, bounds and the trail vertex count, which depend on the particles left at the end.
void ParticleSystem::UpdateStep(float dt, uint32_t flags, int32_t collisionAllowance, ParticleUpdateContext* context)
{
    // Whatever path the step takes, it ends without its context and the shape's mesh data.
    struct StepScope
    {
        // A reference to the member itself, so the destructor clears m_StepContext on the early
        // return as well.
        ParticleUpdateContext*& slot;
        ShapeModule& shape;
        ~StepScope()
        {
            slot = nullptr;
            shape.ReleaseMeshData();
        }
    } scope{m_StepContext, m_Modules->shapeModule};
    m_StepContext = context;
    ParticlePlaybackState& state = *m_State;
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    // Rounds the allowance up to a multiple of 4, so 5 becomes 8 and 0 stays 0. A negative
    // allowance counts as 0.
    state.collisionQueryCount = static_cast<uint64_t>(std::max(collisionAllowance, 0) + 3) / 4 * 4;
    if (state.firstUpdatePending)
    {
        // With no earlier position to compare, the current one is used, so the first step sees no
        // movement unless a rigid body supplies a velocity.
        state.previousEmitterPosition = state.simulationToWorld.GetPosition();
        // The start delay is evaluated only for a system at the start of its cycle that has no
        // cull time recorded.
        if (state.timeInCycle == 0.0f && state.cullTime == 0.0)
            state.startDelayRemaining = EvaluateStartDelay();
        state.firstUpdatePending = false;
    }
    // A shorter step keeps the previous velocity, which avoids dividing by almost 0.
    if (dt > 0.0001f)
    {
        const Vector3f e = state.simulationToWorld.GetPosition();
        // An emitter fixed to its body has the same offset from it at both positions, so the first
        // term vanishes and the body's velocity remains. Without a body, moving 1 unit in 0.5 s
        // gives 2 units per second.
        const Vector3f& pe = state.previousEmitterPosition;
        // With a rigid body: its velocity, plus how the emitter moved apart from the body.
        state.emitterVelocity = state.hasRigidbodyVelocity
                                    ? ((state.rigidbodyPreviousPosition - pe) - (state.rigidbodyPosition - e)) / dt +
                                          state.rigidbodyVelocity
                                    : (e - pe) / dt;
    }
    m_Particles->collisionEvents.resize_uninitialized(0);
    UpdateParticleStreams(*m_Particles, *m_Modules, state);

    // A negative simulation speed counts as 0. The emitter velocity above is taken from dt before
    // this scaling.
    const float sdt = dt * std::max(settings.simulationSpeed, 0.0f);
    const bool fixed = (flags & kStepFixedTimeStep) != 0;
    const float step = StepSize(fixed, settings.useUnscaledTime, sdt);
    // Written as a negation so that NaN also returns here. The return comes before pendingTime
    // grows, so the time of such a step is dropped and not saved up.
    if (!(step >= 0.00001f))
        return;
    // With fixed steps the remainder carries over: at 0.02 s per step, a first call of 0.015 s
    // runs nothing, and a second one brings 0.03 s, runs one sub-step and leaves 0.01 s.
    state.pendingTime += sdt;

    const EmissionModule& emission = m_Modules->emissionModule;
    // Emission over distance happens once for the whole step, not once per sub-step, so it uses
    // sdt and the cycle time reached at the step's end.
    if (!state.stopEmitting && emission.enabled && emission.rateOverDistance.scalar > 0.0f)
    {
        float t1 = state.pendingTime + state.timeInCycle;
        // At 4.8 s of a 5 s cycle with 0.5 s pending, a looping system wraps to 0.3 s and a
        // non-looping one stops at 5 s.
        t1 = settings.looping ? std::fmod(t1, settings.lengthInSec) : std::min(t1, settings.lengthInSec);
        const uint64_t count =
            emission.EmitOverDistance(state.emissionState, state.emitterVelocity, t1, sdt, settings.lengthInSec);
        Emit(count, count, t1, sdt, 0.0f);
    }
    // In procedural mode the loop only ages and records emissions, and the particles are then
    // built from the records in ProcessDeferredEmissions.
    StepLoop(step, flags);
    if ((flags & kStepProcedural) != 0)
        ProcessDeferredEmissions();
    if (m_Modules->lightsModule.enabled && m_LightCopies != nullptr && GetParticleLightCalls().update != nullptr)
        GetParticleLightCalls().update(*this);
    UpdateBounds();
    const TrailModule& trail = m_Modules->trailModule;
    if (trail.enabled && trail.mode == TrailModule::kTrailModeParticles)
        m_Particles->trailVertexCount =
            ParticleTrailVertexCount(m_Particles->trailRings, m_Particles->GetParticleCount());
}

void ParticleSystem::PrepareLights(ParticleSystem& system)
{
    if (system.GetModules().lightsModule.enabled && GetParticleLightCalls().prepareUpdate != nullptr)
        GetParticleLightCalls().prepareUpdate(system);
}

// Static with the system as a parameter, since SimulateStep also calls it for the sub-emitters,
// which may be given particles during this step. A disabled shape fetches nothing.
void ParticleSystem::PrepareShapeSource(ParticleSystem& system)
{
    ShapeModule& shape = system.GetModules().shapeModule;
    if (!shape.enabled)
        return;
    GameObject* gameObject = system.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    shape.UpdateMeshAndTexture(system,
                               transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity);
}

void ParticleSystem::StepLoop(float step, uint32_t flags)
{
    const bool fixed = (flags & kStepFixedTimeStep) != 0;
    const bool procedural = (flags & kStepProcedural) != 0;
    ParticlePlaybackState& state = *m_State;
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    const float length = settings.lengthInSec;
    // Taken once before the loop, so a cycle that wraps during this call does not change whether
    // the start delay is counted down.
    const float cycleStart = state.timeInCycle;
    float d = step;
    // Fixed steps leave a remainder shorter than a step for the next call. Otherwise the loop runs
    // until only a rounding residue below 0.000001 s is left.
    while (state.pendingTime >= (fixed ? d : 0.000001f))
    {
        const float a = state.pendingTime;
        // Long spans take coarse sub-steps to limit their number. With a cycle of at least 1 s and
        // a step of 0.02 s, 12 s pending goes in 1 s sub-steps down to 5 s, since d is not reduced
        // between 10 and 5, and then in sub-steps of 0.02 s. A span starting at 8 s uses 0.2 s
        // first.
        if (a > 10.0f)
            d = d > 1.0f ? d : std::min(length, 1.0f);
        else if (a > 5.0f)
            d = d > 0.2f ? d : std::min(length, 0.2f);
        else
            d = std::min(a, step);
        // A span too long for its sub-step to shorten it in float goes in one sub-step.
        if (a - d == a)
            d = a;

        const float t0 = state.timeInCycle;
        // The cycle advances only by the part of the sub-step beyond the delay: with 0.03 s of
        // delay left and a sub-step of 0.05 s, by 0.02 s.
        if (state.startDelayRemaining < d)
            state.AdvanceTime(settings, d - state.startDelayRemaining);
        const float t1 = state.timeInCycle;
        if (!settings.looping && state.timeInCycle >= length && !state.stopEmitting)
            StopEmitting(true);

        if (procedural)
            for (ParticleDeferredEmission& record : state.deferredEmissions)
                record.age += d;
        else
            UpdateParticles(d);

        // Emission follows the update, so the new particles or records are not aged by this whole
        // sub-step. Particles get their own share of it in InitializeNewParticles, and records
        // start at age 0.
        const EmissionModule& emission = m_Modules->emissionModule;
        if (!state.stopEmitting)
        {
            float e = d;
            // Counts the delay down after the clock above has read it, and cuts e to the time left
            // for emitting.
            if (cycleStart == 0.0f)
                ConsumeStartDelay(state.startDelayRemaining, e);
            if (e > 0.0f && emission.enabled)
            {
                uint64_t rateCount = 0;
                const uint64_t total = emission.EmitOverTime(state.emissionState, rateCount, t0, t1, length);
                // The last argument of Emit is the number of sub-steps still to come: with 0.05 s
                // pending and sub-steps of 0.0125 s it is 3. The new particles are placed that
                // much further back on the emitter's path.
                if (procedural)
                    RecordDeferredEmission(rateCount, total, t1, e);
                else
                    Emit(total, rateCount, t1, e, std::max(a / d - 1.0f, 0.0f));
            }
        }
        state.pendingTime -= d;
        // External forces reach the particles through the bounds, which follow them between
        // sub-steps.
        if (!procedural && d <= state.pendingTime && m_Modules->externalForcesModule.enabled)
            UpdateBounds();
    }
}

// Changes both arguments. A delay of 0.03 s and a dt of 0.05 s leave no delay and a dt of 0.02 s;
// a delay of 0.1 s leaves 0.05 s of delay and a dt of 0.
void ParticleSystem::ConsumeStartDelay(float& remaining, float& dt)
{
    if (remaining <= 0.0f)
        return;
    remaining -= dt;
    dt = remaining < 0.0f ? -remaining : 0.0f;
    remaining = std::max(remaining, 0.0f);
}

// Creates particles in whole groups of four behind the existing ones, then closes the gap. Of the
// total, the first rateCount are spread over e seconds and the rest are born at its end.
void ParticleSystem::Emit(uint64_t total, uint64_t rateCount, float t, float e, float fraction)
{
    if (total == 0)
        return;
    ParticleStore& store = *m_Particles;
    const size_t count = store.GetParticleCount();
    const size_t limit = static_cast<size_t>(std::max(m_Modules->initialModule.maxNumParticles, 0));
    if (count >= limit)
        return;
    // Limited to the free room: with 990 of 1000 particles alive, a request for 50 gives 10. The
    // cut falls on the end of the batch, so the particles outside rateCount go first.
    const size_t emitted = static_cast<size_t>(std::min<uint64_t>(total, limit - count));
    // New particles start on a group boundary, so with 6 particles they begin at slot 8 and slots
    // 6 and 7 stay unused until KeepNewParticles.
    const size_t first = RoundUpParticleCount(count, 4);
    store.Reserve(RoundUpParticleCount(RoundUpParticleCount(first + emitted, 4), 32));
    // The size is padded to a full last group, and KeepNewParticles trims it again.
    store.Resize(RoundUpParticleCount(first + emitted, 4));
    const float length = m_MainSettings->lengthInSec;
    const size_t end =
        InitializeNewParticles(GetEmitterFrame(), first, first + emitted, rateCount, e, fraction, t / length);
    KeepNewParticles(count, first, end);
}

void ParticleSystem::KeepNewParticles(size_t count, size_t first, size_t end)
{
    ParticleStore& store = *m_Particles;
    const size_t kept = end - first;
    // With 6 old particles and new ones in 8 to 10, slot 8 moves to 6, 9 to 7 and 10 to 8. The
    // copy must run upwards, so that slot 8 is read before it is overwritten.
    if (first != count)
        for (size_t i = 0; i < kept; ++i)
            store.CopyParticle(count + i, first + i);
    store.Resize(count + kept);
    // Otherwise the module passes gave the new particles their sizes.
    if (!NeedsCurrentSizeDuringUpdate())
        UpdateCurrentSizes(m_Modules->sizeModule, m_Modules->sizeBySpeedModule, store, count, count + kept,
                           &m_Modules->noiseModule);
}

// The frame holds a pointer into the playback state, so it is valid only as long as that state.
// The emitter's velocity is 0 outside world space, which switches off the shift along the path.
ParticleSystem::EmitterFrame ParticleSystem::GetEmitterFrame() const
{
    const ParticlePlaybackState& state = *m_State;
    const int32_t space = m_MainSettings->moveWithTransform;
    EmitterFrame frame;
    frame.emitter.SetIdentity();
    if (space != kParticleSimulationSpaceLocal)
        frame.emitter = state.emitterToSimulation;
    frame.velocity = space == kParticleSimulationSpaceWorld ? state.emitterVelocity : Vector3f(0.0f, 0.0f, 0.0f);
    frame.emission = &state.emissionState;
    frame.wantsRotationAxes = false;
    return frame;
}

// Sets up the particles in stages that build on each other: spawn, shape, lights, start speed,
// then the modules per group. Returns the end after removing those whose lifetime was shorter than
// their age at birth, so the caller must use it in place of its own end.
size_t ParticleSystem::InitializeNewParticles(const EmitterFrame& frame, size_t first, size_t end, uint64_t rateCount,
                                              float e, float fraction, float normalizedTime)
{
    ParticleStore& store = *m_Particles;
    ParticlePlaybackState& state = *m_State;
    const Matrix4x4f& emitter = frame.emitter;
    const Vector3f v = frame.velocity;
    const float spacing = frame.emission->emissionInterval;
    const float carry = frame.emission->emissionRemainder;

    // Born at age 0; the pass over each group below ages them within the step.
    ParticleEmissionBatch batch;
    batch.time = normalizedTime * m_MainSettings->lengthInSec;
    batch.count = end - first;
    size_t spawned = first;
    m_Modules->initialModule.SpawnParticles(*m_MainSettings, store, emitter, batch, spawned);
    // From here on the range is what was really spawned.
    end = spawned;
    ShapeModule& shape = m_Modules->shapeModule;
    if (shape.enabled)
        shape.Emit(state, store, first, end, spacing, carry, emitter, frame.wantsRotationAxes);
    LightsModule& lights = m_Modules->lightsModule;
    if (lights.enabled && store.hasLightBits)
        lights.AssignLights(store, first, end, end - first);
    // Multiplies the velocities already in the store, so it has to follow the spawn and the shape.
    ApplyStartSpeed(first, end, v, normalizedTime);

    // The first rateCount particles are spread evenly through the sub-step, the others are born
    // at its end; each group then runs the modules for its own particles' ages.
    const ModuleFrames frames = GetModuleFrames();
    for (size_t group = first; group < end; group += 4)
    {
        const size_t groupEnd = std::min(group + 4, end);
        float share[4], age[4];
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const size_t i = group - first + lane;
            // With a spacing of 0.25 and a carry of 0.5, the first four shares are 0.125, 0.375,
            // 0.625 and 0.875. Over 0.02 s the fourth particle is 0.0175 s old, so later indices
            // are older.
            const float at = i < rateCount ? spacing * (carry + static_cast<float>(i)) : 0.0f;
            // Particles outside rateCount would get 0 here; the clamp gives them a tiny positive
            // age instead.
            share[lane] = std::clamp(at, 0.000001f, 1.0f);
            age[lane] = e * share[lane];
        }
        // Passing false keeps the shape's phases and the noise field from advancing again for each
        // group of new particles.
        UpdateModules(frames, group, groupEnd, age, false);
        for (size_t i = group; i < groupEnd; ++i)
        {
            const size_t lane = i - group;
            // The age is added after the modules ran, so they saw the particle at its birth. For
            // the position, an emitter at 10 units per second with e of 0.02 s, a fraction of 3
            // and a share of 0.5 shifts the particle back by 10 * 0.02 * 3.5 = 0.7 units.
            store.agePercent[i] += age[lane] * 100.0f * store.inverseStartLifetime[i];
            // Moved for its own age, and back along the emitter's path to where it was born.
            SetVector(store.position, i,
                      GetVector(store.position, i) + Motion(store, i, age[lane]) - v * e * (fraction + share[lane]));
        }
        IntegrateRotation(group, groupEnd, age);
        // The context is set only while UpdateStep runs; without it no sub-emitters are updated.
        if (m_StepContext != nullptr && m_Modules->subModule.enabled)
            SubModule::Update(*m_StepContext, store, group, groupEnd, age);
    }
    // The sizes of each particle depend on its own streams alone, so one pass serves all groups.
    if (NeedsCurrentSizeDuringUpdate())
        UpdateCurrentSizes(m_Modules->sizeModule, m_Modules->sizeBySpeedModule, store, first, end,
                           &m_Modules->noiseModule);
    return RemoveDead(m_StepContext, store, first, end);
}

void ParticleSystem::ApplyStartSpeed(size_t first, size_t end, const Vector3f& v, float normalizedTime)
{
    ParticleStore& store = *m_Particles;
    const MinMaxCurve& startSpeed = m_Modules->initialModule.startSpeed;
    for (size_t i = first; i < end; ++i)
    {
        Rand speedRandom(store.randomSeed[i] + kStartSpeedSeedOffset);
        const float speed = startSpeed.Evaluate(normalizedTime, speedRandom.GetFloat());
        SetVector(store.velocity, i, GetVector(store.velocity, i) * speed);
    }
    // Comes after the multiplication, so the inherited emitter velocity is not scaled by the start
    // speed.
    m_Modules->inheritVelocityModule.InitializeNewParticles(*m_MainSettings, store, first, end, v);
}

// Tells whether an enabled module needs current sizes before the step is over. For new particles
// it chooses the one place that calculates them: InitializeNewParticles when true,
// KeepNewParticles when false. A new module that reads sizes during the update has to be added
// here.
bool ParticleSystem::NeedsCurrentSizeDuringUpdate() const
{
    const ParticleSystemModules& m = *m_Modules;
    const ClampVelocityModule& limit = m.clampVelocityModule;
    return (limit.enabled && limit.drag.scalar != 0.0f && limit.multiplyDragByParticleSize) ||
           m.collisionModule.enabled || (m.lightsModule.enabled && m.lightsModule.range) ||
           (m.trailModule.enabled && m.trailModule.sizeAffectsLifetime) || m.triggerModule.enabled;
}

// Frames are filled in only for enabled modules, and the code that uses them tests the same
// enabled flags. They are built once per pass because they do not differ between particles.
ParticleSystem::ModuleFrames ParticleSystem::GetModuleFrames() const
{
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    const ParticlePlaybackState& state = *m_State;
    ModuleFrames frames = {};
    const VelocityModule& velocity = m_Modules->velocityModule;
    if (velocity.enabled)
    {
        frames.velocityToSimulation = ModuleToSimulation(velocity.inWorldSpace, settings, state);
        frames.orbit = BuildOrbitalTransforms(settings.moveWithTransform == kParticleSimulationSpaceWorld,
                                              state.emitterToSimulation, state.worldToSimulation);
    }
    const ForceModule& force = m_Modules->forceModule;
    if (force.enabled)
        frames.forceToSimulation = ModuleToSimulation(force.inWorldSpace, settings, state);
    return frames;
}

// Serves both the pass over existing particles, where the four time steps are equal, and the
// groups of new ones, where each lane has its own. Lanes count from the start of the range, so a
// range with differing steps must be a single group.
void ParticleSystem::UpdateModules(const ModuleFrames& frames, size_t from, size_t to, const float timeStep[4],
                                   bool mainPass)
{
    ParticleStore& store = *m_Particles;
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    ParticlePlaybackState& state = *m_State;
    ShapeModule& shape = m_Modules->shapeModule;
    // Only the main pass gets here, and its four steps are equal, so the first one serves.
    if (shape.enabled && mainPass)
        shape.UpdateModePhases(settings, state, timeStep[0]);
    const RotationModule& rotation = m_Modules->rotationModule;
    m_Modules->initialModule.Update(settings, state, store, from, to, timeStep,
                                    rotation.enabled || m_Modules->rotationBySpeedModule.enabled);
    const float directionChance = m_Modules->initialModule.randomizeRotationDirection;
    if (store.hasAngularVelocity && rotation.enabled)
        rotation.Update(store, from, to, directionChance);
    // A module with mixed modes does nothing; only the main pass reports it.
    const VelocityModule& velocityModule = m_Modules->velocityModule;
    if (velocityModule.enabled && (mainPass || velocityModule.AxesShareMode()))
        velocityModule.Update(frames.velocityToSimulation, frames.orbit, store, from, to, timeStep);
    NoiseModule& noise = m_Modules->noiseModule;
    if (noise.enabled)
    {
        // Only the step's main pass scrolls the field.
        noise.Update(settings, store, from, to, timeStep, mainPass, state.timeInCycle);
    }
    const InheritVelocityModule& inherit = m_Modules->inheritVelocityModule;
    if (inherit.enabled)
        inherit.Update(settings, state, store, from, to);
    ForceModule& force = m_Modules->forceModule;
    if (force.enabled)
        force.Update(frames.forceToSimulation, store, from, to, timeStep);
    const ExternalForcesModule& externalForces = m_Modules->externalForcesModule;
    // Needs the step's context, so it is skipped when modules run outside UpdateStep.
    if (externalForces.enabled && m_StepContext != nullptr)
        externalForces.Update(*m_StepContext, settings, state, store, from, to, timeStep);
    const ClampVelocityModule& limit = m_Modules->clampVelocityModule;
    if (limit.enabled)
        limit.Update(settings, state, store, from, to, timeStep);
    const RotationBySpeedModule& rotationBySpeed = m_Modules->rotationBySpeedModule;
    if (rotationBySpeed.enabled)
        rotationBySpeed.Update(store, from, to, directionChance);
    const CustomDataModule& customData = m_Modules->customDataModule;
    if (customData.enabled)
        customData.Update(store, from, to);
}

void ParticleSystem::IntegrateRotation(size_t from, size_t to, const float timeStep[4])
{
    ParticleStore& store = *m_Particles;
    if (!store.hasAngularVelocity)
        return;
    // Without 3D rotation only z turns. The lane is counted from the start of the range: for a
    // range from 8, particle 10 uses timeStep[2].
    for (int axis = store.has3DRotation ? 0 : 2; axis < 3; ++axis)
        for (size_t i = from; i < to; ++i)
            store.rotation[axis][i] += store.angularVelocity[axis][i] * timeStep[(i - from) % 4];
}

// Advances the particles from slot from onwards by d. The modules set velocities first, then the
// particles age, move and lose their dead, and collisions, triggers and trails work on the
// survivors at their new positions.
void ParticleSystem::UpdateParticles(float d, size_t from)
{
    ParticleStore& store = *m_Particles;
    const size_t count = store.GetParticleCount();
    const float steps[4] = {d, d, d, d};
    // The modules see the ages at the start of the step; the pass over all particles from 0 is
    // the step's main one.
    UpdateModules(GetModuleFrames(), from, count, steps, from == 0);
    TrailModule& trail = m_Modules->trailModule;
    const bool particleTrails = trail.enabled && trail.mode == TrailModule::kTrailModeParticles;
    // Dead particles are kept for their trails only if the trails belong to particles, their
    // stream exists and they do not die with their particles.
    IntegrateAndAge(from, steps, particleTrails && store.hasTrails && !trail.dieWithParticles);

    // Particles these modules kill go at the next step's removal.
    CollisionModule& collision = m_Modules->collisionModule;
    if (m_StepContext != nullptr && collision.enabled)
        collision.Update(*m_StepContext, store, from, d);
    const TriggerModule& trigger = m_Modules->triggerModule;
    if (m_StepContext != nullptr && trigger.enabled)
        trigger.Update(*m_StepContext, store, from, d);
    if (particleTrails)
        trail.Update(*m_MainSettings, *m_State, store, from, d);
    // The count is read again because IntegrateAndAge may have removed particles.
    UpdateCurrentSizes(m_Modules->sizeModule, m_Modules->sizeBySpeedModule, store, from, store.GetParticleCount(),
                       &m_Modules->noiseModule);
    if (m_StepContext != nullptr && m_Modules->subModule.enabled)
        SubModule::Update(*m_StepContext, store, from, store.GetParticleCount(), steps);
}

void ParticleSystem::IntegrateAndAge(size_t from, const float steps[4], bool keepTrailing)
{
    ParticleStore& store = *m_Particles;
    const size_t count = store.GetParticleCount();
    const float d = steps[0];
    for (size_t i = from; i < count; ++i)
    {
        // In 0.02 s a particle with a 4 s lifetime ages by 0.5 percent. An infinite lifetime has
        // an inverse of 0 and does not age, while a lifetime of 0 has an infinite inverse and
        // reaches the cap at once.
        store.agePercent[i] =
            std::min(store.agePercent[i] + d * 100.0f * store.inverseStartLifetime[i], kMaxAgePercent);
        // A dead particle whose trail outlives it stands still while its points expire.
        if (keepTrailing && store.agePercent[i] > kDeadAgePercent)
        {
            SetVector(store.velocity, i, Vector3f(0.0f, 0.0f, 0.0f));
            SetVector(store.animatedVelocity, i, Vector3f(0.0f, 0.0f, 0.0f));
        }
    }
    // The dying move as well, before RemoveDead, so their death sub-emitters spawn from the final
    // position. Rotation follows the removal and is spent on the remaining particles only.
    for (size_t i = from; i < count; ++i)
        SetVector(store.position, i, GetVector(store.position, i) + Motion(store, i, d));
    store.Resize(RemoveDead(m_StepContext, store, from, count, keepTrailing));
    IntegrateRotation(from, store.GetParticleCount(), steps);
}

// Saves an emission in place of creating particles. The count is cut so that the records together
// stay within the maximum: with 90 recorded and a limit of 100, a request for 20 stores 10.
void ParticleSystem::RecordDeferredEmission(uint64_t rateCount, uint64_t total, float t, float e)
{
    ParticlePlaybackState& state = *m_State;
    uint64_t recorded = 0;
    for (const ParticleDeferredEmission& record : state.deferredEmissions)
        recorded += record.count;
    const uint64_t limit = static_cast<uint64_t>(std::max(m_Modules->initialModule.maxNumParticles, 0));
    const uint64_t target = std::min(limit, recorded + total);
    if (target <= recorded)
        return;
    // The spacing is stored in seconds: an interval of 0.25 over 0.02 s gives 0.005 s between
    // births. The direct path in contrast keeps it as a share of the sub-step.
    state.deferredEmissions.push_back({t, 0.0f, state.emissionState.emissionRemainder,
                                       state.emissionState.emissionInterval * e, target - recorded, rateCount});
}

// Rebuilds the store from the records on each call, overwriting the particles of the call before.
// Motion comes from formulas in the particle's age, not from sub-steps.
void ParticleSystem::ProcessDeferredEmissions()
{
    ParticlePlaybackState& state = *m_State;
    dynamic_array<ParticleDeferredEmission>& records = state.deferredEmissions;
    if (records.empty())
        return;
    ParticleStore& store = *m_Particles;
    const bool world = m_MainSettings->moveWithTransform == kParticleSimulationSpaceWorld;
    const Vector3f gravity = GravityInSimulation(*m_Modules, *m_MainSettings, state);
    Matrix4x4f emitter;
    emitter.SetIdentity();
    if (world)
        emitter = state.emitterToSimulation;

    size_t total = 0;
    for (const ParticleDeferredEmission& record : records)
        total += static_cast<size_t>(record.count);
    store.Reserve(RoundUpParticleCount(total + 3, 32));
    store.Resize(RoundUpParticleCount(total, 4));
    const float length = m_MainSettings->lengthInSec;
    InitialModule& main = m_Modules->initialModule;
    size_t first = 0;
    for (size_t r = 0; r < records.size();)
    {
        const ParticleDeferredEmission& record = records[r];
        if (record.count == 0)
        {
            // Replaces an empty record with the last one and looks at the same index again. This
            // happens before the slots of that index are spawned, so the order of the records
            // still matches that of the particles, on which the loop further down relies.
            records[r] = records.back();
            records.pop_back();
            continue;
        }
        // Ages come below, so no group is left out here.
        ParticleEmissionBatch batch;
        batch.time = record.time;
        batch.count = static_cast<size_t>(record.count);
        main.SpawnParticles(*m_MainSettings, store, emitter, batch, first);
        ++r;
    }
    ShapeModule& shape = m_Modules->shapeModule;
    if (shape.enabled)
    {
        // A generator of its own, so the placements depend on the seed alone.
        const Rand4 kept = shape.m_Random;
        // The shape's own generator is put back afterwards, so its sequence does not notice this
        // placement.
        Rand4::SetSeed(shape.m_Random, static_cast<uint32_t>(m_MainSettings->randomSeed));
        shape.Emit(state, store, 0, total, 0.0f, 0.0f, emitter, false);
        shape.m_Random = kept;
    }

    const MinMaxCurve& startSpeed = main.startSpeed;
    size_t i = 0;
    for (const ParticleDeferredEmission& record : records)
    {
        const float normalizedTime = record.time / length;
        for (uint64_t k = 0; k < record.count; ++k, ++i)
        {
            // Adds the time between birth and the end of the sub-step that recorded it. With a
            // carry of 0.5 and a spacing of 0.005 s, the third particle gets 0.0125 s; on a record
            // aged 0.1 s it is 0.1125 s old.
            const float born = k < record.rateCount ? (record.carry + static_cast<float>(k)) * record.spacing : 0.0f;
            const float age = record.age + born;
            Rand speedRandom(store.randomSeed[i] + kStartSpeedSeedOffset);
            const float speed = startSpeed.Evaluate(normalizedTime, speedRandom.GetFloat());
            const Vector3f start = GetVector(store.velocity, i) * speed;
            // Constant acceleration in closed form. Under gravity of -10 with an upward start of
            // 3, a particle aged 2 s has moved by -20 + 6 = -14 and has a velocity of -20 + 3 =
            // -17.
            SetVector(store.position, i, GetVector(store.position, i) + gravity * (0.5f * age * age) + start * age);
            SetVector(store.velocity, i, gravity * age + start);
            // Assigned, not added, and without a cap, so a particle past its lifetime stays above
            // 100 percent for the removal below.
            store.agePercent[i] = age * 100.0f * store.inverseStartLifetime[i];
        }
    }
    // The modules' closed forms since birth.
    const ModuleFrames frames = GetModuleFrames();
    InitializeModulesOfNewParticles(*m_Modules, frames.velocityToSimulation, frames.forceToSimulation, store, 0, total);
    // Removal reorders the slots, so it must wait until the loop that pairs records with slots is
    // done. The sizes are then calculated for the survivors only.
    store.Resize(RemoveDead(m_StepContext, store, 0, total));
    UpdateCurrentSizes(m_Modules->sizeModule, m_Modules->sizeBySpeedModule, store, 0, store.GetParticleCount(),
                       &m_Modules->noiseModule);
}
