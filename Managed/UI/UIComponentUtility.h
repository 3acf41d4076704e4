#pragma once
// ComponentUtility: the game object's component of a type, added when it has none alive. Main
// thread.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"

namespace Managed
{
struct ComponentUtility : System::Object
{
    // System.NullReferenceException for a null game object; a destroyed T is replaced.
    template <class T> static T* GetOrAddComponent(VorunEngine::GameObject* gameObject)
    {
        if (gameObject == nullptr)
            TorvicRaiseNullReference();
        T* found = gameObject->GetComponent<T>();
        if (VorunEngine::Object::op_Implicit(found))
            return found;
        return gameObject->AddComponent<T>();
    }
};
} // namespace Managed
