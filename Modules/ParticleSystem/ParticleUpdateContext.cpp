/*
 * Collects on the main thread what one system's update job needs, so that the job finds it in the
 * context or in the system's state. CreateParticleUpdateContext drives the work: it builds the
 * context, writes the rigid body and renderer data into the system, then fills the context's lists
 * for the modules that are enabled. Lists of disabled modules stay empty.
 * DestroyParticleUpdateContext releases the context under the label it was allocated with.
 */
#include "Modules/ParticleSystem/ParticleUpdateContext.h"

#include "Modules/ParticleSystem/ParticleRendererCalls.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/Wind/WindZoneList.h"
#include "Runtime/Utilities/IPhysics.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <algorithm>
#include <new>

namespace
{
const MemLabelId kContextLabel(kMemTempJobAlloc);

// The rigid body on the system's game object, else on the nearest parent that has one; its
// transform through `bodyTransform`.
Rigidbody* FindRigidbody(const ParticleSystem& system, Transform*& bodyTransform)
{
    // The type is looked up by name, so without a type registered as "Rigidbody" the search ends
    // here with null.
    const RuntimeType* type = GetTypeRegistry().FindTypeByName("Rigidbody", false);
    const GameObject* gameObject = system.GetGameObjectPtr();
    if (type == nullptr || gameObject == nullptr)
        return nullptr;
    // The walk starts at the system's own transform, so a body on the same object wins over one on
    // a parent.
    for (Transform* transform = gameObject->QueryTransform(); transform != nullptr; transform = transform->GetParent())
    {
        const GameObject* owner = transform->GetGameObjectPtr();
        if (Vorun::Component* body = owner != nullptr ? GameObject::QueryComponentByType(*owner, type) : nullptr)
        {
            bodyTransform = transform;
            return reinterpret_cast<Rigidbody*>(body);
        }
    }
    return nullptr;
}

// The emitter's velocity comes from the rigid body that moves it, when there is one that is not
// kinematic.
void PrepareRigidbodyVelocity(ParticleSystem& system)
{
    ParticlePlaybackState& state = system.GetState();
    if (!IsWorldPlaying() || !system.GetMainSettings().useRigidbodyForVelocity)
        return;
    IPhysics* physics = GetIPhysics();
    Transform* bodyTransform = nullptr;
    // Without physics the body stays null too, so the test below returns before physics is
    // dereferenced.
    Rigidbody* body = physics != nullptr ? FindRigidbody(system, bodyTransform) : nullptr;
    if (body == nullptr || physics->IsRigidbodyKinematic(*body))
    {
        // Clearing the flag makes the next usable body start afresh, with no movement measured
        // from an old position.
        state.hasRigidbodyVelocity = false;
        return;
    }
    state.rigidbodyVelocity = physics->GetRigidbodyVelocity(*body);
    const Vector3f position = bodyTransform->GetPosition();
    // Must run before rigidbodyPosition is overwritten. On the first update, or when a body has
    // just been found, previous and current position are equal, so no jump appears: a body first
    // seen at x = 2 gives 2 and 2, and after moving to 3 it gives 2 and 3.
    state.rigidbodyPreviousPosition =
        state.hasRigidbodyVelocity && !state.firstUpdatePending ? state.rigidbodyPosition : position;
    state.rigidbodyPosition = position;
    state.hasRigidbodyVelocity = true;
}
} // namespace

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
    // Emptied before the enabled check, so a repeated call neither doubles the entries nor leaves
    // those of a module since disabled.
    for (dynamic_array<ParticleSubEmitterEntry>& list : subEmitters)
        list.resize_uninitialized(0);
    const SubModule& module = system->GetModules().subModule;
    if (!module.enabled)
        return;
    // The capacity sizes both arrays before the module writes to them; they are scratch space for
    // this call only.
    const size_t capacity = module.GetSubEmitterCapacity();
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    dynamic_array<int32_t> properties(kMemTempAlloc);
    systems.resize_uninitialized(capacity);
    properties.resize_uninitialized(capacity);
    int32_t counts[kParticleSubEmitterTypeCount] = {};
    module.GetSubEmitters(systems.data(), properties.data(), counts);
    // The arrays are flat and grouped by type, so next runs on across types and is not reset. With
    // counts 2, 0, 1, entries 0 and 1 go to type 0 and entry 2 to type 2.
    size_t next = 0;
    for (int type = 0; type < kParticleSubEmitterTypeCount; ++type)
        for (int32_t k = 0; k < counts[type]; ++k, ++next)
            subEmitters[type].push_back({static_cast<uint32_t>(properties[next]), systems[next], nullptr});
    // Only the accumulators are capped at kMaxSubEmitterAccumulators; the birth list keeps all its
    // entries. Without birth sub-emitters the store's count is left as it is.
    if (!subEmitters[kParticleSubEmitterBirth].empty())
        system->GetParticles().SetSubEmitterAccumulatorCount(std::min<int>(
            static_cast<int>(subEmitters[kParticleSubEmitterBirth].size()), ParticleStore::kMaxSubEmitterAccumulators));
}

// Counts entries of all event types, including those whose context is null.
size_t ParticleUpdateContext::GetSubEmitterCount() const
{
    size_t n = 0;
    for (const dynamic_array<ParticleSubEmitterEntry>& list : subEmitters)
        n += list.size();
    return n;
}

ParticleUpdateContext* CreateParticleUpdateContext(ParticleSystem& system, float deltaTime)
{
    // Placement new constructs the context in this aligned block, so the label here has to stay
    // the one passed to DeleteWithLabel.
    void* memory = VORUN_MALLOC_ALIGNED(kContextLabel, sizeof(ParticleUpdateContext), 16);
    ParticleUpdateContext* context = new (memory) ParticleUpdateContext(system, deltaTime);
    PrepareRigidbodyVelocity(system);
    system.GetState().rendererStep = GetParticleRendererStepSettings(system);
    context->GatherSubEmitters();
    // The modules write into the context, so they are prepared after it has been constructed.
    CollisionModule& collision = system.GetModules().collisionModule;
    if (collision.enabled)
        collision.PrepareUpdate(*context);
    const TriggerModule& trigger = system.GetModules().triggerModule;
    if (trigger.enabled)
        trigger.PrepareUpdate(*context);
    const WindZoneListNode* zones = GetWindZonesIfExists();
    // With the module disabled or no wind zone list, forceSources stays empty as constructed.
    if (system.GetModules().externalForcesModule.enabled && zones != nullptr)
    {
        ExternalForcesModule::GatherForceSources(*context, *zones);
        ExternalForcesModule::FillForceSources(*context, *zones);
    }
    return context;
}

void DestroyParticleUpdateContext(ParticleUpdateContext* context) { DeleteWithLabel(context, kContextLabel); }
