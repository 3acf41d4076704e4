#include "Modules/ParticleSystem/ParticleUpdateContext.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/Wind/WindZoneList.h"

#include <algorithm>
#include <new>

namespace
{
const MemLabelId kContextLabel(kMemTempJobAlloc);
}

ParticleUpdateContext::ParticleUpdateContext(ParticleSystem& s, float dt)
    : system(&s), deltaTime(dt), subEmitters{dynamic_array<ParticleSubEmitterEntry>(kContextLabel),
                                             dynamic_array<ParticleSubEmitterEntry>(kContextLabel),
                                             dynamic_array<ParticleSubEmitterEntry>(kContextLabel),
                                             dynamic_array<ParticleSubEmitterEntry>(kContextLabel),
                                             dynamic_array<ParticleSubEmitterEntry>(kContextLabel)},
      collisionPlanes(kContextLabel), triggerVolumes(kContextLabel), forceSources(kContextLabel)
{
}

void ParticleUpdateContext::GatherSubEmitters()
{
    for (dynamic_array<ParticleSubEmitterEntry>& list : subEmitters)
        list.resize_uninitialized(0);
    const SubModule& module = system->GetModules().subModule;
    if (!module.enabled)
        return;
    const size_t capacity = module.GetSubEmitterCapacity();
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    dynamic_array<int32_t> properties(kMemTempAlloc);
    systems.resize_uninitialized(capacity);
    properties.resize_uninitialized(capacity);
    int32_t counts[kParticleSubEmitterTypeCount] = {};
    module.GetSubEmitters(systems.data(), properties.data(), counts);
    size_t next = 0;
    for (int type = 0; type < kParticleSubEmitterTypeCount; ++type)
        for (int32_t k = 0; k < counts[type]; ++k, ++next)
            subEmitters[type].push_back({static_cast<uint32_t>(properties[next]), systems[next], nullptr});
    if (!subEmitters[kParticleSubEmitterBirth].empty())
        system->GetParticles().SetSubEmitterAccumulatorCount(std::min<int>(
            static_cast<int>(subEmitters[kParticleSubEmitterBirth].size()), ParticleStore::kMaxSubEmitterAccumulators));
}

size_t ParticleUpdateContext::GetSubEmitterCount() const
{
    size_t n = 0;
    for (const dynamic_array<ParticleSubEmitterEntry>& list : subEmitters)
        n += list.size();
    return n;
}

ParticleUpdateContext* CreateParticleUpdateContext(ParticleSystem& system, float deltaTime)
{
    void* memory = VORUN_MALLOC_ALIGNED(kContextLabel, sizeof(ParticleUpdateContext), 16);
    ParticleUpdateContext* context = new (memory) ParticleUpdateContext(system, deltaTime);
    context->GatherSubEmitters();
    CollisionModule& collision = system.GetModules().collisionModule;
    if (collision.enabled)
        collision.PrepareUpdate(*context);
    const TriggerModule& trigger = system.GetModules().triggerModule;
    if (trigger.enabled)
        trigger.PrepareUpdate(*context);
    const WindZoneListNode* zones = GetWindZonesIfExists();
    if (system.GetModules().externalForcesModule.enabled && zones != nullptr)
    {
        ExternalForcesModule::GatherForceSources(*context, *zones);
        ExternalForcesModule::FillForceSources(*context, *zones);
    }
    return context;
}

void DestroyParticleUpdateContext(ParticleUpdateContext* context) { DeleteWithLabel(context, kContextLabel); }
