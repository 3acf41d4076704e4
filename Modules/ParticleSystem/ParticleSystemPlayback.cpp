// The particle system's playback: play, stop, simulate and prewarm, culling and resuming, and
// its place in the update list. Main thread.
#include "Modules/ParticleSystem/ParticleCountEstimate.h"
#include "Modules/ParticleSystem/ParticleProceduralSupport.h"
#include "Modules/ParticleSystem/ParticleRendererCalls.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemUpdateManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
// Bounds only what Play reserves in advance. The number of particles a system may hold is a
// setting of its initial module.
constexpr uint64_t kMaxReservedParticles = 50000;

// Without a time manager each stamp is 0, so the spans computed between stop, cull and resume are
// 0 too.
double CurrentGameTime()
{
    const TimeManager* time = GetTimeManagerIfExists();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// The fallback must not be 0: ComputePrewarm takes a remainder by this step and advances its loop
// with it.
float FixedTimestep()
{
    const TimeManager* time = GetTimeManagerIfExists();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}

uint32_t NextManagerSeed()
{
    ParticleSystemUpdateManager* manager = GetParticleSystemUpdateManagerIfExists();
    return manager != nullptr ? manager->NextRandomSeed() : 0u;
}

// Gives null for the none ID, for an ID that resolves to nothing and for an object of another
// type; the type check is what makes the cast valid. Callers skip a null.
ParticleSystem* ResolveSystem(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    return object != nullptr && object->Is(ParticleSystem::GetClassType()) ? static_cast<ParticleSystem*>(object)
                                                                           : nullptr;
}

// The longest lifetime of a chain of sub-emitters below `system`, whose particles live
// `lifetime` seconds, each link adding its system's longest start lifetime. A chain that leads
// back to a system already on it ends there.
float LongestChainedLifetime(ParticleSystem& system, float lifetime, dynamic_array<const ParticleSystem*>& chain)
{
    const SubModule& module = system.GetModules().subModule;
    if (!module.enabled)
        return 0.0f;
    // Pushed before the loop, so an entry that names this very system is skipped as well.
    chain.push_back(&system);
    float longest = 0.0f;
    for (const SubEmitterData& entry : module.subEmitters)
    {
        ParticleSystem* next = ResolveSystem(entry.emitter);
        if (next == nullptr || std::find(chain.begin(), chain.end(), next) != chain.end())
            continue;
        // With a root lifetime of 5, a child of 2 and a grandchild of 3, the child gives 7, the
        // call below it gives 10, and 10 is returned.
        const float chained = lifetime + GetMinMax(next->GetModules().initialModule.startLifetime).maximum;
        longest = std::max({longest, chained, LongestChainedLifetime(*next, chained, chain)});
    }
    // Only systems on the current path are barred. Once popped, a system shared by two branches is
    // counted in both.
    chain.pop_back();
    return longest;
}

// Play and ComputePrewarm both pass randomSeed, so the prewarm's scratch state starts from the
// same random numbers as the live one.
void SeedEmissionState(ParticleEmissionState& emission, uint32_t seed)
{
    const Rand random(seed);
    emission.emissionInterval = 0.0f;
    emission.emissionRemainder = 0.0f;
    emission.random[0] = random.x;
    emission.random[1] = random.y;
    emission.random[2] = random.z;
    emission.random[3] = random.w;
}
} // namespace

void ParticleSystem::OnCreatedOrLoaded(int32_t mode)
{
    Vorun::Component::OnCreatedOrLoaded(mode);
    // Runs ahead of the early return, so the shape module is told of the load even when the object
    // is inactive.
    m_Modules->shapeModule.OnSystemLoaded(*this, *m_MainSettings);
    GameObject* gameObject = GetGameObjectPtr();
    if (mode == 0 || mode == 16 || gameObject == nullptr || !gameObject->IsActive())
        return;
    ResetModuleRandomSeeds();
    m_State->maxScriptedParticleSize = 0.0f;
    m_State->proceduralBlocked = false;
    m_State->scriptUses3DRotation = false;
    m_State->scriptUses3DSize = false;
    if (IsWorldPlaying() && m_MainSettings->playOnAwake)
        Play(true);
    // Also covers a system that Play did not start but that already holds particles or counts as
    // playing.
    if (m_Particles->GetParticleCount() != 0 || IsPlaying())
        AddToManager();
}

void ParticleSystem::Deactivate(int32_t deactivationMode)
{
    Vorun::Component::Deactivate(deactivationMode);
    // Comes first because the clear below changes data that update and geometry jobs may still be
    // using.
    CompletePendingJobs(true);
    m_State->needRestart = true;
    m_State->stopEmitting = true;
    m_State->stopTime = CurrentGameTime();
    ClearParticlesAndStop();
    RemoveFromManager();
    SetTransformChangeInterest(false);
}

// Builds a fresh generator on each call, so one seed gives one delay however often it is asked
// for, and no stored random state advances.
float ParticleSystem::EvaluateStartDelay() const
{
    Rand random(static_cast<uint32_t>(m_MainSettings->randomSeed));
    return m_MainSettings->startDelay.Evaluate(0.0f, random.GetFloat());
}

// Starts, restarts or resumes. A sub-emitter is only marked as playing and listed. Otherwise
// needRestart decides between a full restart with new timing and seeds and a resume that keeps
// both. Does nothing on an inactive object.
void ParticleSystem::Play(bool allowPrewarm)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ReserveParticleCapacity();
    ParticlePlaybackState& state = *m_State;
    ParticleSystemMainSettings& settings = *m_MainSettings;
    if (state.isSubEmitter)
    {
        if (state.playState == kParticlePlayStatePlaying)
            return;
        state.playState = kParticlePlayStatePlaying;
        state.needRestart = true;
        AddToManager();
        if (settings.autoRandomSeed)
            settings.randomSeed = static_cast<int32_t>(NextManagerSeed());
        return;
    }
    if (state.needRestart)
    {
        // Drawn before anything else, because the start delay, the emission state and the module
        // seeds below all derive from it.
        if (settings.autoRandomSeed)
            settings.randomSeed = static_cast<int32_t>(NextManagerSeed());
        state.playState = kParticlePlayStatePlaying;
        if (settings.prewarm)
        {
            // Simulate calls Play with false, which breaks the circle of Play, Prewarm, Simulate
            // and Play. With prewarm set, no start delay is evaluated either way.
            if (allowPrewarm)
                Prewarm();
        }
        else
            state.startDelayRemaining = EvaluateStartDelay();
        state.timeInCycle = 0.0f;
        state.loopCount = 0;
        state.proceduralBlocked = false;
        state.scriptUses3DRotation = false;
        state.scriptUses3DSize = false;
        state.supportsProcedural = SupportsProceduralSimulation(settings, *m_Modules);
        state.pendingTime = 0.0f;
        SeedEmissionState(state.emissionState, static_cast<uint32_t>(settings.randomSeed));
        ResetModuleRandomSeeds();
    }
    // Set again because a prewarm runs through Simulate, which leaves the system paused or stopped
    // and out of the update list.
    state.playState = kParticlePlayStatePlaying;
    state.stopEmitting = false;
    state.firstUpdatePending = true;
    UpdateEmitterTransform();
    SetTransformChangeInterest(true);
    // On a restart needRestart is still set here, unless a successful prewarm has cleared it.
    if (state.needRestart && state.supportsProcedural && !state.proceduralBlocked)
    {
        state.rendererStep = GetParticleRendererStepSettings(*this);
        UpdateBounds();
    }
    // A system still out of view stays off the update list. Cull stamps a new cull time, so the
    // later catch-up counts from this Play.
    if (state.culled && state.supportsProcedural && !state.proceduralBlocked)
    {
        MarkParticleRendererChangedAndShow(*this);
        Cull();
    }
    else
        AddToManager();
}

void ParticleSystem::StopEmitting(bool finishWhenEmpty)
{
    m_State->needRestart = true;
    m_State->stopEmitting = true;
    m_State->stopTime = CurrentGameTime();
    // With finishWhenEmpty, living particles and deferred emissions keep the system in its playing
    // state; it is cleared at once only when neither is left.
    if (!finishWhenEmpty || (m_Particles->GetParticleCount() == 0 && m_State->deferredEmissions.empty()))
        ClearParticlesAndStop();
}

void ParticleSystem::ClearParticlesAndStop()
{
    Clear();
    // Clearing alone does not stop a system that may still emit. Callers that want it stopped set
    // stopEmitting first.
    if (m_State->stopEmitting)
        m_State->playState = kParticlePlayStateStopped;
    UpdateBounds();
}

// Without the restart flag, steps t seconds on from the present state. With it, clears everything
// and rebuilds the state at time t. Both end paused and off the update list, except that a failed
// prewarm ends stopped.
void ParticleSystem::Simulate(uint32_t flags, float t)
{
    ParticlePlaybackState& state = *m_State;
    const uint32_t fixedStep = (flags & kSimulateFixedTimeStep) != 0 ? kStepFixedTimeStep : 0u;
    if ((flags & kSimulateRestart) == 0)
    {
        state.playState = kParticlePlayStatePlaying;
        SimulateStep(fixedStep, 0, t);
        state.playState = kParticlePlayStatePaused;
        // Cleared so that the next Play resumes from the simulated state instead of starting over.
        state.needRestart = false;
        RemoveFromManager();
        UpdateSubEmitterBounds();
        return;
    }
    ResetModuleRandomSeeds();
    state.needRestart = true;
    state.stopEmitting = true;
    state.stopTime = CurrentGameTime();
    ClearParticlesAndStop();
    Play(false);

    // A looping system with t = 3 is first prepared for time 0 and then stepped 3 seconds by the
    // second call below. A non-looping one hands the whole of t to ComputePrewarm.
    const bool direct = t == 0.0f || !m_MainSettings->looping;
    float prewarmInput = direct ? t : 0.0f;
    if (direct && state.timeInCycle == 0.0f)
        ConsumeStartDelay(state.startDelayRemaining, prewarmInput);
    float length = 0.0f;
    if (!ComputePrewarm(prewarmInput, length))
    {
        // There is no state to show, so the system ends empty and stopped, and the next Play
        // begins afresh.
        state.needRestart = true;
        state.stopEmitting = true;
        state.stopTime = CurrentGameTime();
        ClearParticlesAndStop();
        return;
    }
    // Read after Play, which has just decided it anew. Only the first stretch may be procedural;
    // the step by t passes the fixed-step flag alone.
    const bool procedural = state.supportsProcedural && !state.proceduralBlocked;
    SimulateStep(fixedStep | (procedural ? kStepProcedural : 0u), 0, length);
    if (!direct)
        SimulateStep(fixedStep, 0, t);
    state.playState = kParticlePlayStatePaused;
    state.needRestart = false;
    RemoveFromManager();
    UpdateSubEmitterBounds();
}

void ParticleSystem::UpdateSubEmitterBounds()
{
    if (!m_Modules->subModule.enabled)
        return;
    for (const SubEmitterData& entry : m_Modules->subModule.subEmitters)
    {
        ParticleSystem* resolved = ResolveSystem(entry.emitter);
        // Reaches direct sub-emitters only, and a system that lists itself is passed over.
        if (resolved == nullptr || resolved == this)
            continue;
        ParticleSystem& system = *resolved;
        // Stored before the bounds are updated, the same order as in Play.
        system.GetState().rendererStep = GetParticleRendererStepSettings(system);
        system.UpdateBounds();
        MarkParticleRendererTransformChanged(system);
    }
}

void ParticleSystem::Prewarm()
{
    if (m_MainSettings->prewarm && m_MainSettings->looping)
        Simulate(kSimulateFixedTimeStep | kSimulateRestart, 0.0f);
}

// Finds the state from which a simulation arrives at time x: sets the time in the cycle and the
// emission remainder to begin with, and returns in length how long to simulate. On false neither
// of those two is set.
bool ParticleSystem::ComputePrewarm(float x, float& length)
{
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    const float f = FixedTimestep();
    const float lifetime = GetMinMax(m_Modules->initialModule.startLifetime).maximum;
    const float duration = settings.lengthInSec;
    // Past this point not even the last particle is alive: with a duration of 5 and a lifetime of
    // 3, x = 9 exceeds 8 and fails.
    if (!settings.looping && lifetime + duration < x)
        return false;
    // The replay covers the particles of the sub-emitters' chains too.
    dynamic_array<const ParticleSystem*> chain(kMemTempAlloc);
    const float longest = std::max(lifetime, LongestChainedLifetime(*this, lifetime, chain));
    const float r = std::fmod(x, f);
    // h is the start time and p the span to simulate; together they make x. Subtracting r, the
    // part of x beyond whole fixed steps, leaves the odd part to the simulated span.
    float h = x - longest - r;
    float p = r + longest;
    // Without prewarm nothing may start before time 0: x = 2 with a longest lifetime of 5 gives h
    // = -3 and p = 5, clamped to 0 and 2.
    if (!settings.prewarm)
    {
        h = std::max(h, 0.0f);
        p = std::min(p, x);
    }
    // Converts system time to unscaled seconds: a span of 5 at speed 2 takes 2.5. The floor keeps
    // a speed of 0 from dividing by zero.
    length = p / std::max(settings.simulationSpeed, 0.001f);
    // Moves a negative start forward by whole cycles. With h = -5 and a duration of 2, three
    // cycles are added and m is 1; end is then 6, a cycle boundary.
    float m = h < 0.0f ? h + duration * std::ceil(-h / duration) : h;
    const float end = std::fabs(h) + m;
    // The check below uses !(m >= 0) because it also catches NaN, which a duration of 0 produces
    // here when h is negative. If adding f no longer changes m, the loop further down would never
    // finish.
    const bool replays = end > m + 0.0001f;
    // A span float cannot step through, an infinite lifetime among them, leaves no start time.
    if (!std::isfinite(end) || !(m >= 0.0f) || (replays && (m + f == m || end + f == end)))
    {
        ErrorStringObject("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is "
                          "likely a too large value.",
                          GetInstanceID());
        return false;
    }
    m_State->timeInCycle = std::fmod(m, duration);

    // Replays emission only to learn the fraction left over. The counts are discarded and the live
    // emission state is untouched.
    ParticleEmissionState scratch;
    SeedEmissionState(scratch, static_cast<uint32_t>(settings.randomSeed));
    float carry = 0.0f;
    if (replays)
    {
        const EmissionModule& emission = m_Modules->emissionModule;
        const Vector3f still(0.0f, 0.0f, 0.0f);
        // The margin absorbs rounding, and a step that would land on end is not taken: from 1 to
        // 1.06 by 0.02, the loop stops at 1.04.
        while (m + f + 0.0001f < end)
        {
            const float v = m + f;
            uint64_t rateCount = 0;
            emission.EmitOverDistance(scratch, still, std::fmod(v, duration), f, duration);
            emission.EmitOverTime(scratch, rateCount, std::fmod(m, duration), std::fmod(v, duration), duration);
            m = v;
        }
        carry = scratch.emissionRemainder;
    }
    // For a negative h the replay ran forward from the start time, not up to it, so the fraction
    // is turned round: a carry of 0.3 becomes 0.7001, against 0.3001 otherwise.
    m_State->emissionState.emissionRemainder = h < 0.0f ? 1.0f - carry + 0.0001f : carry + 0.0001f;
    return true;
}

bool ParticleSystem::IsPlaying() const
{
    if (m_State->playState != kParticlePlayStatePlaying)
        return false;
    // A culled system gets no updates, so its play state may be out of date; whether it still
    // lives is worked out from the clock.
    return !m_State->culled || IsAliveAt(CurrentGameTime());
}

bool ParticleSystem::IsStopped() const
{
    if (m_State->playState == kParticlePlayStateStopped)
        return true;
    return m_State->culled && !IsAliveAt(CurrentGameTime());
}

// Keeps the particles and the play state and only notes when updating ended. Has no effect outside
// a playing world.
void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State->culled = true;
    m_State->cullTime = CurrentGameTime();
    RemoveFromManager();
}

void ParticleSystem::RendererBecameInvisible() { CullUnseen(GetParticleRendererStatus(*this)); }

void ParticleSystem::CullUnseen(uint32_t rendererStatus)
{
    const ParticlePlaybackState& state = *m_State;
    // Systems that cannot be procedural go on updating unseen. Passing over one already culled
    // preserves its first cull time, from which the catch-up is measured.
    if ((rendererStatus & kParticleRendererRegistered) != 0 && !state.culled && state.supportsProcedural &&
        !state.proceduralBlocked)
        Cull();
}

void ParticleSystem::RendererBecameVisible()
{
    ParticlePlaybackState& state = *m_State;
    // Only a culled system has time to catch up: one that kept updating would be stepped twice
    // (or cleared, when its cycle looked over since an old cull).
    if (!state.culled)
        return;
    // Cleared before IsPlaying is asked, which then looks at the play state alone; a system that
    // died while culled gets past it and is cleared below.
    state.culled = false;
    if (!IsPlaying() || !IsWorldPlaying())
        return;
    const double now = CurrentGameTime();
    // Saved because Simulate and Play overwrite these flags; put back at the end, so a system that
    // was running out keeps doing so.
    const bool needRestart = state.needRestart;
    const bool stopEmitting = state.stopEmitting;
    const double stopTime = state.stopTime;
    if (!IsAliveAt(now))
    {
        state.needRestart = true;
        state.stopEmitting = true;
        state.stopTime = now;
        ClearParticlesAndStop();
        return;
    }
    const bool looping = m_MainSettings->looping;
    const double duration = m_MainSettings->lengthInSec;
    // For a looping system less than one cycle is stepped, however long it was away: 12.5 seconds
    // at a duration of 5 become 2.5.
    const auto inCycle = [&](double span) { return static_cast<float>(looping ? std::fmod(span, duration) : span); };
    const double elapsed = now - state.cullTime;
    // Emission stopped while culled, so the time is split. Culled at 10, stopped at 12 and seen at
    // 15 means 2 seconds with emission, then 3 without.
    if (state.stopTime > state.cullTime)
    {
        const double emitting = state.stopTime - state.cullTime;
        state.stopEmitting = false;
        Simulate(kSimulateFixedTimeStep, inCycle(emitting));
        state.stopEmitting = true;
        Simulate(kSimulateFixedTimeStep, inCycle(elapsed - emitting));
    }
    else if (elapsed > 0.0)
        Simulate(kSimulateFixedTimeStep, inCycle(elapsed));
    // Makes Play resume the state just simulated and return the system to the update list, which
    // Simulate had taken it off.
    state.needRestart = false;
    Play(true);
    state.needRestart = needRestart;
    state.stopEmitting = stopEmitting;
    state.stopTime = stopTime;
}

void ParticleSystem::AddToManager()
{
    if (ParticleSystemUpdateManager* manager = GetParticleSystemUpdateManagerIfExists())
        manager->Add(*this);
}

void ParticleSystem::RemoveFromManager()
{
    if (ParticleSystemUpdateManager* manager = GetParticleSystemUpdateManagerIfExists())
        manager->Remove(*this);
}

void ParticleSystem::ReserveParticleCapacity()
{
    // A negative maximum is raised to 0 before the cast, which would otherwise turn it into a huge
    // number.
    const uint64_t limit = static_cast<uint64_t>(std::max(m_Modules->initialModule.maxNumParticles, 0));
    const uint64_t wanted = std::min({EstimateMaxParticleCount(*m_Modules), kMaxReservedParticles, limit});
    // Rounds up to a multiple of 32: 100 becomes 128 and 0 stays 0. The result can slightly exceed
    // the limit, as 1000 becomes 1024.
    m_Particles->Reserve(static_cast<size_t>((wanted + 31) / 32 * 32));
}

void ParticleSystem::ResetOwnModuleRandomSeeds()
{
    const uint32_t seed = static_cast<uint32_t>(m_MainSettings->randomSeed);
    m_Modules->initialModule.ReseedRandom(*m_MainSettings);
    m_Modules->shapeModule.ResetRandomSeed(*m_MainSettings);
    m_Modules->collisionModule.SeedRandom(seed);
    m_Modules->lightsModule.SeedRandom(seed);
    m_Modules->forceModule.SeedRandom(seed);
    m_Modules->noiseModule.ResetScrollOffset();
}

// Goes one level down and no further, so systems that list each other cannot recurse. Each
// sub-emitter is seeded from its own settings, even while the sub-emitter module is disabled.
void ParticleSystem::ResetModuleRandomSeeds()
{
    ResetOwnModuleRandomSeeds();
    for (const SubEmitterData& entry : m_Modules->subModule.subEmitters)
    {
        if (ParticleSystem* system = ResolveSystem(entry.emitter))
            system->ResetOwnModuleRandomSeeds();
    }
}

void ParticleSystem::CompletePendingJobs(bool alsoGeometryJobs)
{
    // Stands before the early return, so geometry jobs are waited for even when no update is
    // pending.
    if (alsoGeometryJobs)
    {
        if (ParticleSystemUpdateManager* manager = GetParticleSystemUpdateManagerIfExists(); manager != nullptr)
            manager->SyncGeometryJobs();
    }
    if (!m_HasPendingJob)
        return;
    // Cleared before the work below, so a further call made from there returns early.
    m_HasPendingJob = false;
    CompleteFence(m_UpdateFence);
    // An emitter move put off during the job is applied once the fence is done and before the
    // update is finished.
    if (m_EmitterMoveDeferred)
    {
        m_EmitterMoveDeferred = false;
        UpdateEmitterTransform();
    }
    const TimeManager* time = GetTimeManagerIfExists();
    if (time == nullptr)
        return;
    const float dt = m_MainSettings->useUnscaledTime ? time->GetActiveTime().unscaledDeltaTime : time->GetDeltaTime();
    // With a time step of 0, as when game time is halted, the job has been waited for but there is
    // no update to finish.
    if (dt != 0.0f)
        FinishUpdate();
}
