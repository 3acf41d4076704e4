/*
 * Maintains both directions of the parent and child links: a child's m_Father and its entry in the
 * parent's m_Children. SetParent changes the two together and then has the game object update its
 * active state.
 */
#include "Runtime/Transform/Transform.h"

#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(Transform, Vorun::Component, "Core", 4, kClassFlagsNone)

Transform::Transform(MemLabelId label) : Vorun::Component(label), m_Children(label)
{
}

Transform::~Transform()
{
    // Both directions are cut, so neither the parent nor the children keep a pointer to freed
    // memory.
    if (m_Father != nullptr)
        m_Father->RemoveChildEntry(this);
    for (Transform* child : m_Children)
        child->m_Father = nullptr;
}

Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root;
}

bool Transform::RemoveChildEntry(Transform* child)
{
    Transform** found = std::find(m_Children.begin(), m_Children.end(), child);
    if (found == m_Children.end())
        return false;
    m_Children.erase(found);
    return true;
}

void Transform::SetParent(Transform* parent)
{
    if (parent == m_Father || parent == this)
        return;
    // A transform can not become a child of its own descendant.
    for (Transform* ancestor = parent; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        if (ancestor == this)
            return;
    }
    if (m_Father != nullptr)
        m_Father->RemoveChildEntry(this);
    m_Father = parent;
    if (parent != nullptr)
        parent->m_Children.push_back(this);
    // Runs after the relinking, so the update sees the new parent. A transform without a game
    // object skips it.
    if (GameObject* gameObject = GetGameObjectPtr())
        GameObject::UpdateActiveStateAfterParentChange(*gameObject);
}
