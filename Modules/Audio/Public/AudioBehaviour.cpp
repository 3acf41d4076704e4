/*
 * Registers the abstract base of the audio components and answers what they ask about their game
 * object: its transform, its rigid body, and whether physics moves it.
 */
#include "Modules/Audio/Public/AudioBehaviour.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

IMPLEMENT_OBJECT_CLASS(AudioBehaviour, Behaviour, "Audio", AudioBehaviour::kClassID, kClassAbstract)

Transform* GetAudioComponentTransform(const Vorun::Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<Transform*>(GameObject::QueryComponentByTypeInline(*gameObject, Transform::GetClassType()))
               : nullptr;
}

bool IsMovedByPhysics(const Vorun::Component& component)
{
    // The physics type is looked up by name at run time; when it is not registered, nothing can
    // have a rigid body and the answer is false.
    const RuntimeType* rigidbody = GetTypeRegistry().FindTypeByName("Rigidbody", false);
    if (rigidbody == nullptr)
        return false;
    // Starts at the component's own transform and climbs to the root, so a body on a grandparent
    // counts too.
    for (Transform* transform = GetAudioComponentTransform(component); transform != nullptr;
         transform = transform->GetParent())
        if (const GameObject* gameObject = transform->GetGameObjectPtr();
            gameObject != nullptr && GameObject::QueryComponentByType(*gameObject, rigidbody) != nullptr)
            return true;
    return false;
}

Rigidbody* GetAudioComponentRigidbody(const Vorun::Component& component)
{
    const RuntimeType* rigidbody = GetTypeRegistry().FindTypeByName("Rigidbody", false);
    const GameObject* gameObject = component.GetGameObjectPtr();
    if (rigidbody == nullptr || gameObject == nullptr)
        return nullptr;
    // Rigidbody is only forward declared here, so static_cast is not available; the cast relies on
    // the component base lying at the start of the object.
    return reinterpret_cast<Rigidbody*>(GameObject::QueryComponentByType(*gameObject, rigidbody));
}
