#pragma once
// The hierarchy links of a game object's transform. Local values, scenes and the hierarchy
// slots come with the transform system; this class holds only the parent and child links the
// game object's activation walk and transform repairs use.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Utilities/dynamic_array.h"

class Transform : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(Transform)
  public:
    explicit Transform(MemLabelId label);
    // Unlinks itself from its parent and orphans its children.
    ~Transform() override;

    Transform* GetParent() const { return m_Father; }
    size_t GetChildrenCount() const { return m_Children.size(); }
    Transform& GetChild(size_t index) const { return *m_Children[index]; }
    Transform* GetRoot();

    // Relinks the hierarchy and lets the game object recompute its activation.
    void SetParent(Transform* parent);

    // Raw link edits for the game object's transform repairs; no notifications.
    dynamic_array<Transform*>& GetChildrenInternal() { return m_Children; }
    void SetParentInternal(Transform* parent) { m_Father = parent; }
    // Removes the child's entry from this transform's list; false when it is not there.
    bool RemoveChildEntry(Transform* child);

  private:
    Transform* m_Father = nullptr;
    dynamic_array<Transform*> m_Children;
};
