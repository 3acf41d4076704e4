/*
 * Tells game objects about particle collisions and triggers. Collisions go both ways, to the
 * system's object and to the body's, while a trigger message goes to the system's object alone and
 * is followed by cleanup in the store. Receivers can destroy objects, so ids are kept across
 * messages and looked up again.
 */
#include "Modules/ParticleSystem/ParticleCollisionMessages.h"

#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"

#include <algorithm>

namespace
{
// The game object of a live component; receivers may destroy either side, so ids are looked up
// for every message.
GameObject* GameObjectOf(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? LookUpRegistered(id) : nullptr;
    // The cast below is valid only for components, so other objects count as not found.
    if (object == nullptr || !object->Is(Vorun::Component::GetClassType()))
        return nullptr;
    return static_cast<Vorun::Component*>(object)->GetGameObjectPtr();
}

void Send(InstanceID receiver, InstanceID argument)
{
    GameObject* to = GameObjectOf(receiver);
    GameObject* with = GameObjectOf(argument);
    // If either side is gone, neither direction is sent.
    if (to == nullptr || with == nullptr)
        return;
    MessageData data;
    data.type = GameObject::GetClassType();
    data.data = reinterpret_cast<intptr_t>(with);
    GameObject::SendMessageAny(*to, kOnParticleCollision, data);
}
} // namespace

void SendParticleCollisionMessages(ParticleSystem& system)
{
    const ParticleStore& store = system.GetParticles();
    if (store.GetCollisionMessages() == 0 || store.collisionEvents.empty())
        return;
    // A receiver may emit, stop or destroy: the bodies are taken first.
    dynamic_array<InstanceID> bodies(kMemTempAlloc);
    for (size_t i = 0; i < store.collisionEvents.size(); ++i)
    {
        const InstanceID body = store.collisionEvents[i].bodyInstanceID;
        // Drops repeats only when they are neighbours: events A A B A give bodies A, B, A.
        if (i == 0 || body != store.collisionEvents[i - 1].bodyInstanceID)
            bodies.push_back(body);
    }
    const InstanceID self = system.GetInstanceID();
    for (InstanceID body : bodies)
    {
        Send(self, body);
        Send(body, self);
    }
}

void SendParticleTriggerMessage(ParticleSystem& system)
{
    // Read before sending, as the system may no longer exist afterwards.
    const InstanceID id = system.GetInstanceID();
    if (GameObject* gameObject = system.GetGameObjectPtr())
    {
        MessageData data;
        GameObject::SendMessageAny(*gameObject, kOnParticleTrigger, data);
    }
    // The receiver may have destroyed the system.
    Object* alive = LookUpRegistered(id);
    if (alive == nullptr)
        return;
    ParticleStore& store = system.GetParticles();
    // Caps ages at just above 100 percent; lower ages stay as they are.
    for (float& age : store.agePercent)
        age = std::min(age, 100.00001f);
    // Empties the lists, so these particles are not reported again.
    for (dynamic_array<uint32_t>& list : store.triggerParticles)
        list.resize_uninitialized(0);
}
