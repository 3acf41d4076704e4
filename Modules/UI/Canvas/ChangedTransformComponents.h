#pragma once
// Calls a function with every component of class T (or derived) on the game objects of changed
// transforms, as the transform dispatches report them, and sets transforms' interest in change
// systems. Main thread.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"

#include <cstdint>
#include <initializer_list>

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

// Declares or drops the transform's interest in each of the change systems; nothing without a
// dispatch or before the systems are registered (negative ids).
inline void SetChangeSystemsInterest(Transform& transform, std::initializer_list<int32_t> systems, bool interested)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    const TransformAccess access = transform.GetTransformAccess();
    if (dispatch == nullptr || access.hierarchy == nullptr)
        return;
    for (int32_t system : systems)
    {
        if (system >= 0)
            dispatch->SetSystemInterested(*access.hierarchy, access.index, system, interested);
    }
}
} // namespace UI
