#pragma once
// Calls a function with every component of class T (or derived) on the game objects of changed
// transforms, as the transform dispatches report them. Main thread.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"

#include <cstdint>

namespace UI
{
template <typename T, typename Function>
void ForEachComponentOfChanged(const TransformAccess* accesses, size_t count, Function function)
{
    for (size_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy->transforms[accesses[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (size_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Vorun::Component& component = gameObject->GetComponentAtIndex(c);
            if (component.Is(T::GetClassType()))
                function(static_cast<T&>(component));
        }
    }
}
} // namespace UI
