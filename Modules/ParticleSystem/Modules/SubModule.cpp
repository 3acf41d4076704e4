/*
 * Resolves a particle system's sub-emitter entries to live child systems and fires the birth
 * children of a range of particles. GetSubEmitters filters, sorts and deduplicates the entries and
 * rejects those that lead back to their own list. Update does not resolve references itself: it
 * takes the birth children from the update context and carries each particle's fractional emission
 * from step to step in the store's accumulators. Older data with single references is turned into
 * entries on load.
 */
#include "Modules/ParticleSystem/Modules/SubModule.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// Added to a particle's seed for the start delay draw. The delay is not stored, so it has to come
// out the same in every step of that particle's life.
constexpr uint32_t kStartDelaySeedOffset = 0x34BFA39Au;

// The live particle system an entry names, on an active game object; null otherwise.
ParticleSystem* ResolveLiveSubEmitter(InstanceID id)
{
    // The type check has to precede the cast, because an instance id may resolve to an object of
    // another class.
    Object* object = id != kInstanceIDNone ? ResolvePPtr(id) : nullptr;
    if (object == nullptr || !object->Is(ParticleSystem::GetClassType()))
        return nullptr;
    ParticleSystem* system = static_cast<ParticleSystem*>(object);
    const GameObject* gameObject = system->GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() ? system : nullptr;
}

// The type comes from stored data and later indexes counts, so values outside the enum must be
// filtered out first.
bool IsListedType(int32_t type) { return type >= 0 && type < kParticleSubEmitterTypeCount; }

// The system whose sub-emitter list is `module`, when start or a chain of sub-emitters from it
// leads back to that list; null otherwise. Each system is visited once, so cycles elsewhere end.
ParticleSystem* FindOwnerThroughChain(ParticleSystem& start, const SubModule& module)
{
    // The walk is an explicit stack rather than recursion. A system reachable by two routes may be
    // pushed twice; the visited check drops the second copy when it is popped.
    dynamic_array<ParticleSystem*> visited(kMemTempAlloc);
    dynamic_array<ParticleSystem*> pending(kMemTempAlloc);
    pending.push_back(&start);
    while (!pending.empty())
    {
        ParticleSystem* system = pending.back();
        pending.pop_back();
        if (std::find(visited.begin(), visited.end(), system) != visited.end())
            continue;
        visited.push_back(system);
        const SubModule& list = system->GetModules().subModule;
        // Lists are compared by address, and before the enabled test, so the owner is recognised
        // even while its own list is off.
        if (&list == &module)
            return system;
        // A disabled list is not followed, so a loop that passes through one is not counted as a
        // loop.
        if (!list.enabled)
            continue;
        for (const SubEmitterData& data : list.subEmitters)
            if (IsListedType(data.type))
                if (ParticleSystem* child = ResolveLiveSubEmitter(data.emitter))
                    pending.push_back(child);
    }
    return nullptr;
}

// The child's start delay at time 0 with the random value r.
float StartDelayAt0(const MinMaxCurve& delay, float r) { return delay.Evaluate(0.0f, r); }
} // namespace

void SubModule::ConvertSingleReferences(TypeTreeCheckedRead& transfer)
{
    // Drops whatever the transfer of subEmitters left behind, so that the result holds converted
    // entries only.
    subEmitters.resize_uninitialized(0);
    const struct
    {
        const char* name;
        int32_t type;
    } singles[] = {
        {"subEmitterBirth", kParticleSubEmitterBirth},         {"subEmitterBirth1", kParticleSubEmitterBirth},
        {"subEmitterCollision", kParticleSubEmitterCollision}, {"subEmitterCollision1", kParticleSubEmitterCollision},
        {"subEmitterDeath", kParticleSubEmitterDeath},         {"subEmitterDeath1", kParticleSubEmitterDeath},
    };
    for (const auto& single : singles)
    {
        InstanceID id = kInstanceIDNone;
        transfer.TransferObjectReference(single.name, "PPtr<ParticleSystem>", id);
        // Empty references add no entry. Converted entries start with no inherit flags.
        if (id != kInstanceIDNone)
            subEmitters.push_back({id, single.type, 0});
    }
    // With no reference set, one empty entry remains; GetSubEmitterCapacity reports 0 for such a
    // list.
    if (subEmitters.empty())
        subEmitters.push_back(SubEmitterData{});
}

size_t SubModule::GetSubEmitterCapacity() const
{
    // Only the single-entry case is resolved. Longer lists return their full length, an upper
    // bound, since GetSubEmitters may skip some entries but never writes more than that.
    if (subEmitters.size() == 1 && ResolveLiveSubEmitter(subEmitters[0].emitter) == nullptr)
        return 0;
    return subEmitters.size();
}

size_t SubModule::GetSubEmitters(ParticleSystem** systems, int32_t* properties,
                                 int32_t counts[kParticleSubEmitterTypeCount]) const
{
    std::fill(counts, counts + kParticleSubEmitterTypeCount, 0);
    struct Valid
    {
        const SubEmitterData* data;
        ParticleSystem* system;
    };
    // Holds pointers into subEmitters, so the list must not change before the function returns.
    dynamic_array<Valid> valid(kMemTempAlloc);
    ParticleSystem* selfEmitting = nullptr;
    for (const SubEmitterData& data : subEmitters)
        if (IsListedType(data.type))
            if (ParticleSystem* system = ResolveLiveSubEmitter(data.emitter))
            {
                // A system emitting into itself, directly or down its chain, would never stop.
                if (ParticleSystem* owner = FindOwnerThroughChain(*system, *this))
                {
                    selfEmitting = owner;
                    continue;
                }
                valid.push_back({&data, system});
            }
    // The error appears on the first listing that finds a loop. Later listings stay quiet until
    // one finds none, which clears the flag and lets a new loop be reported.
    if (selfEmitting != nullptr && !m_ReportedSelfEmission)
    {
        const std::string message = std::string("Particle system '") + selfEmitting->GetName() +
                                    "' is its own sub-emitter; the entry is skipped";
        ErrorStringObject(message.c_str(), selfEmitting->GetInstanceID());
    }
    m_ReportedSelfEmission = selfEmitting != nullptr;
    // Sorting by type and then id puts duplicates side by side and groups the output by type.
    // Entries (death, 5), (birth, 9), (death, 5) become birth 9, death 5, with one counted under
    // each type.
    std::sort(valid.begin(), valid.end(),
              [](const Valid& a, const Valid& b) {
                  return a.data->type != b.data->type ? a.data->type < b.data->type : a.data->emitter < b.data->emitter;
              });
    size_t written = 0;
    for (size_t i = 0; i < valid.size(); ++i)
    {
        if (i > 0 && valid[i].data->type == valid[i - 1].data->type &&
            valid[i].data->emitter == valid[i - 1].data->emitter)
            continue;
        systems[written] = valid[i].system;
        if (properties != nullptr)
            properties[written] = valid[i].data->properties;
        ++written;
        ++counts[valid[i].data->type];
    }
    return written;
}

void SubModule::Update(ParticleUpdateContext& context, ParticleStore& store, size_t first, size_t end,
                       const float timeStep[4])
{
    // The position k in this list also selects the accumulator stream, so empty slots are skipped
    // below rather than removed.
    const dynamic_array<ParticleSubEmitterEntry>& births = context.subEmitters[kParticleSubEmitterBirth];
    if (first >= end || births.empty())
        return;
    ParticleSystem& parent = *context.system;
    const uint32_t stateSeed = static_cast<uint32_t>(parent.GetMainSettings().randomSeed);
    for (size_t k = 0; k < births.size(); ++k)
    {
        if (births[k].system == nullptr)
            continue;
        ParticleSystem& child = *births[k].system;
        const ParticleSystemMainSettings& childSettings = child.GetMainSettings();
        // A looping child has no end, so the largest float makes the t < duration test pass.
        const float duration = childSettings.looping ? std::numeric_limits<float>::max() : childSettings.lengthInSec;
        const EmissionModule& childEmission = child.GetModules().emissionModule;
        const float rate = childEmission.rateOverTime.scalar + childEmission.rateOverDistance.scalar;
        // Children beyond the number of accumulator streams have nowhere to keep a remainder and
        // use the estimate from x instead.
        const bool stored = k < static_cast<size_t>(store.subEmitterAccumulatorCount);
        for (size_t i = first; i < end; ++i)
        {
            const uint32_t seed = store.randomSeed[i];
            const float inverseLifetime = store.inverseStartLifetime[i];
            const float delay = StartDelayAt0(childSettings.startDelay, Rand(seed + kStartDelaySeedOffset).GetFloat());
            // u is the share of the particle's life since the child's delay ended, and t is the
            // same span in seconds. At 50 % of a 4 second life with a delay of 1, u = 0.5 - 0.25 =
            // 0.25 and t = 1.
            const float u = store.agePercent[i] * 0.01f - delay * inverseLifetime;
            const float t = u / inverseLifetime;
            // Written as a negated conjunction so that a NaN, such as 0 / 0 from a zero inverse
            // lifetime, also skips the particle.
            if (!(u >= 0.0f && t < duration && u < 1.0f))
                continue;
            // The lane counts from first, not from 0: with first = 8, particle 13 uses
            // timeStep[1].
            const float dt = timeStep[(i - first) % 4];
            // The value t had one step earlier. In the example above, dt = 0.5 gives (0.375 -
            // 0.25) / 0.25 = 0.5. It is negative in the step in which the delay runs out.
            const float previous =
                ((store.agePercent[i] - inverseLifetime * dt * 100.0f) * 0.01f - delay * inverseLifetime) /
                inverseLifetime;
            const float x = t * rate;
            ParticleEmissionState emission;
            emission.emissionInterval = 0.0f;
            // Without an accumulator the remainder is the fraction of the emission expected so
            // far: t = 0.75 at rate 10 gives 7.5, hence 0.5.
            emission.emissionRemainder = stored ? store.subEmitterAccumulators[k][i] : x - std::floor(x);
            // The state depends only on the parent's seed and the particle's seed, which keeps it
            // repeatable. The unsigned arithmetic wraps by design.
            emission.random[0] = stateSeed + seed;
            for (int w = 1; w < 4; ++w)
                emission.random[w] = emission.random[w - 1] * 1812433253u + 1u;
            ParticleSystem::SpawnSubEmitters(emission, context, store, kParticleSubEmitterBirth, k, i, previous, t, u,
                                             duration);
            // Saves the remainder after the spawn so the next step continues from it.
            if (stored)
                store.subEmitterAccumulators[k][i] = emission.emissionRemainder;
        }
    }
}
