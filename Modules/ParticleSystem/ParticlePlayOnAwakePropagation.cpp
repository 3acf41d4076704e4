/*
 * Starts at each listed transform that has a system and recurses through its children, overwriting
 * playOnAwake on the way down. The value handed down is read when the transform's turn comes. A
 * parent and child that are both listed end alike in either order, because the parent's pass
 * overwrites what the child handed down.
 */
#include "Modules/ParticleSystem/ParticlePlayOnAwakePropagation.h"

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"

namespace
{
ParticleSystem* SystemOf(const Transform& transform)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryComponent<ParticleSystem>() : nullptr;
}

void CopyPlayOnAwakeToChildren(const Transform& parent, bool playOnAwake)
{
    for (size_t i = 0; i < parent.GetChildCount(); ++i)
    {
        const Transform& child = parent.GetChild(i);
        if (ParticleSystem* system = SystemOf(child); system != nullptr)
        {
            system->GetMainSettings().playOnAwake = playOnAwake;
            CopyPlayOnAwakeToChildren(child, playOnAwake);
        }
    }
}
} // namespace

void PropagatePlayOnAwake(const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const Transform* transform = accesses[i].hierarchy->transforms[accesses[i].index];
        // An entry may hold no transform; the rest of the list is still handled.
        if (transform == nullptr)
            continue;
        if (ParticleSystem* system = SystemOf(*transform); system != nullptr)
            CopyPlayOnAwakeToChildren(*transform, system->GetMainSettings().playOnAwake);
    }
}
