#include "Runtime/Misc/GameObjectQueries.h"

#include "Runtime/BaseClasses/GameObject.h"

void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    Object::FindAllObjectIDsOfType(GameObject::GetClassType(), ids, true);
    // By id: a receiver may destroy any game object, and its memory may already be gone.
    for (InstanceID id : ids)
    {
        Object* object = LookUpRegistered(id);
        if (object == nullptr)
            continue;
        GameObject& gameObject = *static_cast<GameObject*>(object);
        if (gameObject.IsActive())
            GameObject::SendMessageAny(gameObject, message, data);
    }
}
