/*
 * Attaching runs in two steps: PlaceComponent links the component to the game object, then
 * NotifyComponentAdded announces and wakes it. The order matters because a created hook such as
 * Behaviour's looks at whether its game object is active. AddComponent takes a component the
 * caller made, while AddComponentUnchecked makes its own and destroys it if placing fails.
 */
#include "Runtime/BaseClasses/AddComponent.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

bool PlaceComponent(GameObject& gameObject, Vorun::Component& component)
{
    if (!component.Is(Transform::GetClassType()))
    {
        GameObject::AddComponentInternal(gameObject, component);
        return true;
    }
    Transform& transform = static_cast<Transform&>(component);
    Transform* existing = gameObject.QueryTransform();
    // Only an exact type match is refused; a transform of any other class goes on to replace the
    // existing one.
    if (existing != nullptr && existing->GetTypeDescriptor() == transform.GetTypeDescriptor())
    {
        ErrorStringObject(FormatString("Can't add a %s component because one is already added.",
                                       transform.GetTypeDescriptor()->className)
                              .c_str(),
                          gameObject.GetInstanceID());
        return false;
    }
    if (existing != nullptr)
        GameObject::ReplaceTransform(gameObject, transform);
    else
        GameObject::InsertTransformAtFront(gameObject, transform);
    return true;
}

void NotifyComponentAdded(GameObject& gameObject, Vorun::Component& component)
{
    // The message is typed as the base Component whatever the concrete class, and carries the
    // pointer as an integer.
    MessageData data;
    data.type = Vorun::Component::GetClassType();
    data.data = reinterpret_cast<intptr_t>(&component);
    GameObject::SendMessageAny(gameObject, kOnDidAddComponent, data);
    component.OnCreatedOrLoaded(kAddedComponentToGameObject);
}

bool AddComponent(GameObject& gameObject, Vorun::Component& component)
{
    // The test for an owner comes first, so an attached component never reaches PlaceComponent.
    if (component.GetGameObjectPtr() != nullptr || !PlaceComponent(gameObject, component))
        return false;
    NotifyComponentAdded(gameObject, component);
    return true;
}

Vorun::Component* AddComponentUnchecked(GameObject& gameObject, const RuntimeType* type)
{
    Object* made = Object::Produce(type, type, 0, gameObject.GetMemoryLabel(), kCreateObjectDefault);
    if (made == nullptr)
        return nullptr;
    Vorun::Component& component = *static_cast<Vorun::Component*>(made);
    component.Reset();
    if (!PlaceComponent(gameObject, component))
    {
        // Placing failed, so this function still owns the object and must destroy it.
        DestroySingleObject(made);
        return nullptr;
    }
    component.Reset();
    component.ContextualReset();
    NotifyComponentAdded(gameObject, component);
    return &component;
}

void ResetAndAwakeNewObject(Object& object)
{
    object.Reset();
    object.ContextualReset();
    object.OnCreatedOrLoaded(kCreatedOrLoadedDefault);
}
