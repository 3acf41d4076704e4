/*
 * Copies an array of script records into a particle store and then removes the particles past
 * their end. One pass over the records limits their lifetimes and finds which 3D streams they
 * need, so those streams exist before the records are written. The member version supplies the
 * context for death sub-emitters and afterwards brings the renderer step, bounds and renderer up
 * to date.
 */
#include "Modules/ParticleSystem/ScriptedParticles.h"

#include "Modules/ParticleSystem/ParticleRendererCalls.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleUpdateContext.h"

#include <algorithm>

void SetParticles(ParticleStore& store, ParticlePlaybackState& state, ParticleRecord* records, size_t count,
                  ParticleUpdateContext* context)
{
    state.proceduralBlocked = true;
    bool wants3DRotation = false;
    bool wants3DSize = false;
    for (size_t i = 0; i < count; ++i)
    {
        ParticleRecord& r = records[i];
        // Has to come before the records are copied: 8 left of a lifetime of 5 becomes 5, which
        // gives age 0 instead of a negative age.
        r.remainingLifetime = std::min(r.remainingLifetime, r.startLifetime);
        state.maxScriptedParticleSize =
            std::max({state.maxScriptedParticleSize, r.startSize.x, r.startSize.y, r.startSize.z});
        wants3DRotation = wants3DRotation || r.rotation.x != 0.0f || r.rotation.y != 0.0f ||
                          r.angularVelocity.x != 0.0f || r.angularVelocity.y != 0.0f;
        wants3DSize = wants3DSize || r.startSize.x != r.startSize.y || r.startSize.x != r.startSize.z;
    }
    // The flag is set on the first need and not cleared here, so later plain records keep the
    // stream.
    if (!state.scriptUses3DRotation && wants3DRotation)
    {
        store.Enable3DRotation();
        state.scriptUses3DRotation = true;
    }
    if (!state.scriptUses3DSize && wants3DSize)
    {
        store.Enable3DSize();
        state.scriptUses3DSize = true;
    }
    store.EnableAxisOfRotation();
    store.SetSubEmitterAccumulatorCount(2);
    // Rounds the capacity up to a multiple of 32: 9 records reserve 32, 33 reserve 64.
    store.Reserve((count + 31) & ~size_t(31));
    store.Resize(count);
    SetParticleRecords(store, records, count, 0);

    // Groups of four, higher indices first; a group that lost a particle is looked at again, since
    // the last particles moved into it.
    size_t alive = store.GetParticleCount();
    for (size_t group = 0; group < alive;)
    {
        bool removed = false;
        // Going down, the particle moved into a gap was either checked already or comes from
        // beyond the group, which the repeat pass covers.
        for (size_t p = std::min(group + 4, alive); p-- > group;)
            if (store.agePercent[p] > 100.0f)
            {
                ParticleSystem::KillParticleWithSubEmitters(context, store, p, alive);
                removed = true;
            }
        if (!removed)
            group += 4;
    }
    store.Resize(alive);
}

void ParticleSystem::SetParticles(ParticleRecord* records, size_t count)
{
    // The dead spawn their death sub-emitters, whose stores are written here.
    ParticleUpdateContext context(*this, 0.0f);
    context.GatherSubEmitters();
    // Pending jobs of these systems must end before a kill below emits into their stores.
    for (const ParticleSubEmitterEntry& entry : context.subEmitters[kParticleSubEmitterDeath])
        if (entry.system != nullptr)
            entry.system->CompletePendingJobs(true);
    ::SetParticles(*m_Particles, *m_State, records, count, &context);
    m_State->rendererStep = GetParticleRendererStepSettings(*this);
    UpdateBounds();
    if ((GetParticleRendererStatus(*this) & kParticleRendererPresent) == 0)
        return;
    UpdateEmitterTransform();
    MarkParticleRendererChangedAndShow(*this);
}
