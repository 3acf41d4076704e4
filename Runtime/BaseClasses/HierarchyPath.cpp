/*
 * Builds an object's path by finding its transform and climbing the parents up to the root. The
 * lookup accepts a game object or a component and gives null for the rest, which leaves the path
 * empty. The message form passes that empty result on instead of quoting nothing.
 */
#include "Runtime/BaseClasses/HierarchyPath.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Utilities/FormatString.h"

EngineString GetHierarchyPath(Object* object)
{
    EngineString path;
    for (Transform* transform = GetTransformOfObject(object); transform != nullptr; transform = transform->GetParent())
    {
        const GameObject* owner = transform->GetGameObjectPtr();
        // A transform without a game object still counts as a level, with an empty name: above
        // "Leaf" it gives "/Leaf".
        EngineString segment(owner != nullptr ? owner->GetName() : "");
        if (!path.empty())
        {
            // The climb meets the leaf first, so each parent goes in front: "Leaf", "Branch/Leaf",
            // "Tree/Branch/Leaf".
            segment.append("/");
            segment.append(path);
        }
        path = segment;
    }
    return path;
}

EngineString GetHierarchyPathMessage(Object* object)
{
    const EngineString path = GetHierarchyPath(object);
    if (path.empty())
        return path;
    return FormatString("Scene hierarchy path \"%s\"", path.c_str());
}

Transform* GetTransformOfObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->Is(GameObject::GetClassType()))
        return static_cast<GameObject*>(object)->QueryTransform();
    if (object->Is(Vorun::Component::GetClassType()))
    {
        GameObject* gameObject = static_cast<Vorun::Component*>(object)->GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    }
    return nullptr;
}
