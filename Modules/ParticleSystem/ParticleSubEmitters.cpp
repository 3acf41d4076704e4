// Sub-emitters: which systems are driven, and the particles their spawners' events inject.
#include "Modules/ParticleSystem/ParticleSubEmitters.h"

#include "Modules/ParticleSystem/ParticleRecord.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/Math/Matrix3x3.h"

#include <algorithm>

namespace
{
constexpr float kDirectionThreshold = 0.00001f;

// Depth-first walk over the sub-emitters. chain holds the systems from the root down to the
// current one, so a loop of systems that drive each other ends instead of recursing forever.
void DeclareChain(ParticleSystem& system, dynamic_array<ParticleSystem*>& chain)
{
    const SubModule& module = system.GetModules().subModule;
    if (!module.enabled)
        return;
    chain.push_back(&system);
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    // Room for the full capacity, since GetSubEmitters writes through a bare pointer; only the
    // first n entries are used afterwards.
    systems.resize_uninitialized(module.GetSubEmitterCapacity());
    int32_t counts[kParticleSubEmitterTypeCount];
    const size_t n = module.GetSubEmitters(systems.data(), nullptr, counts);
    for (size_t i = 0; i < n; ++i)
    {
        ParticleSystem& child = *systems[i];
        // With A driving B and B driving A, A is already in the chain when B is read, so it is
        // skipped and left unmarked.
        if (std::find(chain.begin(), chain.end(), &child) != chain.end())
            continue;
        ParticlePlaybackState& state = child.GetState();
        state.stopEmitting = true;
        state.proceduralBlocked = true;
        state.isSubEmitter = true;
        // A child whose update list index is 0 or more is marked, but its own sub-emitters are not
        // walked from here.
        if (child.GetUpdateListIndex() < 0)
            DeclareChain(child, chain);
    }
    chain.pop_back();
}

// The fixed step of a fast-forward over remaining seconds, lengthened for long spans.
float FastForwardStep(float remaining, float length)
{
    const TimeManager* time = GetTimeManagerIfExists();
    float h = time != nullptr && IsWorldPlaying() ? time->GetFixedDeltaTime() : 0.02f;
    // With a length of 5 and a step of 0.02, 12 seconds remaining give steps of 1 and 7 seconds
    // give 0.2. The length caps both, and a step already above the bound stays as it is.
    if (remaining > 10.0f && h <= 1.0f)
        h = std::min(length, 1.0f);
    else if (remaining > 5.0f && h <= 0.2f)
        h = std::min(length, 0.2f);
    return h;
}
} // namespace

ParticleSubEmitterParent ReadSubEmitterParent(const ParticleStore& store, const ParticleSystemModules& modules,
                                              size_t i, bool withInheritance)
{
    ParticleSubEmitterParent parent{};
    parent.position = GetVector(store.position, i);
    parent.velocity = GetVector(store.velocity, i);
    parent.animatedVelocity = GetVector(store.animatedVelocity, i);
    parent.randomSeed = store.randomSeed[i];
    // Without inheritance the other fields stay value-initialised, which saves building the record
    // and running the colour and size modules.
    if (!withInheritance)
        return parent;
    ParticleRecord record;
    GetParticleRecords(store, &record, 1, i);
    // The parent's current colour and size: its start values through its colour and size modules.
    parent.color = record.startColor;
    if (modules.colorModule.enabled)
        modules.colorModule.ModulateParticleColor(record, parent.color);
    if (modules.colorBySpeedModule.enabled)
        modules.colorBySpeedModule.ModulateParticleColor(record, parent.color);
    float size[3] = {record.startSize.x, record.startSize.y, record.startSize.z};
    if (modules.sizeModule.enabled)
        modules.sizeModule.ModulateParticleSize(record, true, size);
    if (modules.sizeBySpeedModule.enabled)
        modules.sizeBySpeedModule.ModulateParticleSize(record, true, size);
    // Without 3D size only x counts, and it serves for all three axes.
    parent.size = store.has3DSize ? Vector3f(size[0], size[1], size[2]) : Vector3f(size[0], size[0], size[0]);
    parent.remainingLifetime = record.remainingLifetime;
    parent.rotation = record.rotation;
    parent.axisOfRotation = record.axisOfRotation;
    return parent;
}

// Gives the position and velocity in world space. A world-space system already stores them that
// way; otherwise the position is transformed as a point and the velocity as a vector, so no
// translation gets into it.
void CalculateParentSpaceTransform(const ParticleSubEmitterParent& parent, const ParticleSystemMainSettings& settings,
                                   const ParticlePlaybackState& state, Vector3f& position, Vector3f& velocity)
{
    position = parent.position;
    velocity = parent.velocity + parent.animatedVelocity;
    if (settings.moveWithTransform == kParticleSimulationSpaceWorld)
        return;
    position = state.simulationToWorld.MultiplyPoint3(position);
    velocity = state.simulationToWorld.MultiplyVector3(velocity);
}

// Writes only the properties whose flag is set; the others keep the caller's values. lifetime is
// the caller's figure, not one read from the parent.
void CalculateInheritedProperties(ParticleInheritedProperties& properties, uint32_t inheritFlags,
                                  const ParticleSubEmitterParent& parent, float lifetime)
{
    if ((inheritFlags & kParticleInheritColor) != 0)
        properties.color = parent.color;
    if ((inheritFlags & kParticleInheritSize) != 0)
        properties.size = parent.size;
    if ((inheritFlags & kParticleInheritRotation) != 0)
    {
        properties.rotation = parent.rotation;
        properties.axisOfRotation = parent.axisOfRotation;
    }
    if ((inheritFlags & kParticleInheritLifetime) != 0)
        properties.lifetime = lifetime;
}

void ParticleSystem::DeclareSubEmittersOf(ParticleSystem& system)
{
    dynamic_array<ParticleSystem*> chain(kMemTempAlloc);
    DeclareChain(system, chain);
}

// A missing or inactive game object leaves everything unchanged. A system already playing keeps
// its state and is only passed to the manager.
void ParticleSystem::PlayAsSubEmitter()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (m_State->playState != kParticlePlayStatePlaying)
    {
        m_State->playState = kParticlePlayStatePlaying;
        m_State->stopEmitting = true;
        SetTransformChangeInterest(true);
    }
    AddToManager();
}

// Injects one batch: places an emitter frame, makes particles behind the existing ones,
// fast-forwards just those over the remaining time and hands them to KeepNewParticles.
void ParticleSystem::EmitSubEmitterParticles(const ParticleSubEmitterRequest& request, ParticleUpdateContext* context)
{
    if (request.count == 0)
        return;
    ParticlePlaybackState& state = *m_State;
    const ParticleSystemMainSettings& settings = *m_MainSettings;
    InitialModule& main = m_Modules->initialModule;
    // Particles that would already be dead are not made.
    if (IsWorldPlaying() && request.remainingTime >= main.startLifetime.scalar)
        return;

    // The emitter frame: at the parent particle, facing along its velocity.
    const float speed = Magnitude(request.velocity);
    // The guard avoids dividing by zero; below the threshold the orientation starts from the
    // identity.
    const Vector3f d = speed > kDirectionThreshold ? request.velocity / speed : Vector3f(0.0f, 0.0f, 0.0f);
    const float a = std::abs(d.z);
    // The up hint shifts with the direction: for d along z it is y, and for d along x or y it is
    // z, so it is not parallel to d in those cases.
    const Vector3f hint = Vector3f(0.0f, 1.0f, 0.0f) * a + Vector3f(0.0f, 0.0f, 1.0f) * (1.0f - a);
    Matrix3x3f orientation = Matrix3x3f::identity;
    if (speed > kDirectionThreshold)
        LookRotationToMatrix(d, hint, &orientation);
    orientation *= state.emitterLocalRotation;
    EmitterFrame frame;
    frame.emitter = Matrix4x4f(orientation);
    frame.emitter.SetPosition(request.position);
    frame.velocity = request.velocity;
    if (settings.moveWithTransform != kParticleSimulationSpaceWorld)
    {
        // The request is in world space, so any other simulation space needs the frame and
        // velocity converted. The matrix is copied because *= changes its left side.
        Matrix4x4f toSimulation = state.worldToSimulation;
        toSimulation *= frame.emitter;
        frame.emitter = toSimulation;
        frame.velocity = state.worldToSimulation.MultiplyVector3(frame.velocity);
    }
    frame.emitter.Scale(state.emitterScale);
    frame.emission = request.emission;
    frame.wantsRotationAxes = SqrMagnitude(request.direction) < kDirectionThreshold;

    float h = FastForwardStep(request.remainingTime, settings.lengthInSec);

    ParticleStore& store = *m_Particles;
    const size_t count = store.GetParticleCount();
    // A negative maximum becomes 0 first, as the cast would turn it into a huge limit.
    const size_t limit = static_cast<size_t>(std::max(main.maxNumParticles, 0));
    if (count >= limit)
        return;
    const size_t emitted = static_cast<size_t>(std::min<uint64_t>(request.count, limit - count));
    // New particles start on a multiple of four, so a gap may follow the old ones. With 5 old and
    // 3 new, first is 8, the end is 11, and the store is resized to 12 and reserved to 32.
    const size_t first = RoundUpParticleCount(count, 4);
    store.Reserve(RoundUpParticleCount(RoundUpParticleCount(first + emitted, 4), 32));
    store.Resize(RoundUpParticleCount(first + emitted, 4));
    ParticleUpdateContext* const previousContext = m_StepContext;
    m_StepContext = context;
    main.SetEmitOverrides(request.inherited);
    size_t end = InitializeNewParticles(frame, first, first + emitted, request.rateCount, request.timeStep, 0.0f,
                                        request.normalizedTime);
    // Cleared at once so that inherited values do not reach particles initialised later.
    main.SetEmitOverrides(ParticleInheritedProperties{});
    store.Resize(end);

    float remaining = request.remainingTime;
    // A step near zero would hardly lower remaining, so it is not looped over. Only whole steps
    // run: 0.05 at a step of 0.02 gives two and leaves 0.01 unsimulated. The loop also ends once
    // no new particle is left.
    if (h > 0.0001f)
        while (h <= remaining && store.GetParticleCount() > first)
        {
            UpdateParticles(h, first);
            remaining -= h;
        }
    m_StepContext = previousContext;
    // max keeps the end from lying before first when no new particle survived.
    KeepNewParticles(count, first, std::max(store.GetParticleCount(), first));
}

void ParticleSystem::SpawnEventSubEmitters(ParticleUpdateContext& context, ParticleStore& store, int32_t type,
                                           size_t particle, float age)
{
    const uint32_t stateSeed = context.system->GetState().emissionState.random[0];
    for (size_t k = 0; k < context.subEmitters[type].size(); ++k)
    {
        ParticleEmissionState generator;
        // Seeded from the particle and the system's state, so the same pair gives the same start,
        // and each sub-emitter k of the type begins from it too.
        generator.random[0] = store.randomSeed[particle] + stateSeed;
        for (int w = 1; w < 4; ++w)
            generator.random[w] = generator.random[w - 1] * 1812433253u + 1u;
        // Dividing by the inverse lifetime multiplies by the lifetime: age 0.25 with an inverse of
        // 0.5 gives 0.5.
        SpawnSubEmitters(generator, context, store, type, k, particle, 0.0f, age / store.inverseStartLifetime[particle],
                         age, 0.0f);
    }
}

// Works out how many particles one parent particle gives the child and sends up to two batches.
// generator is advanced in place, so a caller that keeps it continues the sequence.
void ParticleSystem::SpawnSubEmitters(ParticleEmissionState& generator, ParticleUpdateContext& context,
                                      ParticleStore& store, int32_t type, size_t index, size_t particle,
                                      float startTime, float endTime, float timeValue, float divisor)
{
    const ParticleSubEmitterEntry& entry = context.subEmitters[type][index];
    if (entry.system == nullptr)
        return;
    ParticleSystem& parentSystem = *context.system;
    const ParticleSubEmitterParent parent =
        ReadSubEmitterParent(store, parentSystem.GetModules(), particle, entry.inheritFlags != 0);
    Vector3f position, velocity;
    CalculateParentSpaceTransform(parent, parentSystem.GetMainSettings(), parentSystem.GetState(), position, velocity);

    ParticleSystem& child = *entry.system;
    const EmissionModule& emission = child.GetModules().emissionModule;
    const float span = endTime - startTime;
    uint64_t first = 0, second = 0, secondRate = 0;
    ParticleEmissionState copy;
    if (type == kParticleSubEmitterBirth)
    {
        // Distance comes first, then time. copy is taken between the two, so the distance batch
        // draws from the state before the time emission and the second batch from the state after
        // it.
        first = emission.EmitOverDistance(generator, velocity, endTime, span, divisor);
        copy = generator;
        second = emission.EmitOverTime(generator, secondRate, startTime, endTime, divisor);
    }
    else
    {
        // Types other than birth use only the first burst's count; first stays 0, so the first
        // batch returns at once.
        copy = generator;
        if (emission.m_BurstCount > 0)
            second = EvaluateBurstCount(generator, emission.m_Bursts[0].countCurve, timeValue);
    }
    if (first == 0 && second == 0)
        return;

    ParticleInheritedProperties inherited;
    inherited.randomSeed = parent.randomSeed;
    if (entry.inheritFlags != 0)
        CalculateInheritedProperties(inherited, entry.inheritFlags, parent, endTime);

    // The zero direction makes the child ask for rotation axes, and the parent's pending time
    // becomes the time the new particles are fast-forwarded.
    ParticleSubEmitterRequest request{&copy, position, velocity, inherited, Vector3f(0.0f, 0.0f, 0.0f),
                                      first, first,    span,     timeValue, parentSystem.GetState().pendingTime};
    child.EmitSubEmitterParticles(request, entry.context);
    // The second batch differs only in generator, count and rate count; position, velocity and
    // inherited values are shared.
    request.emission = &generator;
    request.count = second;
    request.rateCount = secondRate;
    child.EmitSubEmitterParticles(request, entry.context);
}

// Removes a particle by moving the last one into its slot: with 5 alive, killing 1 copies 4 over
// it and leaves a count of 4. A caller walking the store has to look at the same index again. The
// store itself is not resized.
void ParticleSystem::KillParticleWithSubEmitters(ParticleUpdateContext* context, ParticleStore& store, size_t index,
                                                 size_t& count)
{
    // The spawns read the dying particle from the store, so they must run before the copy
    // overwrites it. Without a context no sub-emitters fire.
    if (context != nullptr)
    {
        const dynamic_array<ParticleSubEmitterEntry>& deaths = context->subEmitters[kParticleSubEmitterDeath];
        for (size_t k = 0; k < deaths.size(); ++k)
        {
            ParticleEmissionState generator;
            generator.random[0] = store.randomSeed[index] + context->system->GetState().emissionState.random[0];
            for (int w = 1; w < 4; ++w)
                generator.random[w] = generator.random[w - 1] * 1812433253u + 1u;
            SpawnSubEmitters(generator, *context, store, kParticleSubEmitterDeath, k, index, 0.0f, 0.0f, 1.0f, 0.0f);
        }
    }
    // count must be at least 1, since 0 would wrap around.
    const size_t last = count - 1;
    if (index != last)
        store.CopyParticle(index, last);
    count = last;
}
