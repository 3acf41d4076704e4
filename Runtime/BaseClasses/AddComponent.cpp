#include "Runtime/BaseClasses/AddComponent.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

bool AddComponent(GameObject& gameObject, Vorun::Component& component)
{
    if (component.GetGameObjectPtr() != nullptr)
        return false;
    if (component.Is(Transform::GetClassType()))
    {
        Transform& transform = static_cast<Transform&>(component);
        Transform* existing = gameObject.QueryTransform();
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
    }
    else
    {
        GameObject::AddComponentInternal(gameObject, component);
    }

    MessageData data;
    data.type = Vorun::Component::GetClassType();
    data.data = reinterpret_cast<intptr_t>(&component);
    GameObject::SendMessageAny(gameObject, kOnDidAddComponent, data);
    component.OnCreatedOrLoaded(kAddedComponentToGameObject);
    return true;
}
