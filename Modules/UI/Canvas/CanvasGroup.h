#pragma once
// Fades a branch of UI elements and switches interaction on it. Its alpha multiplies that of
// every canvas renderer and nested canvas below; any change that may affect the branch is told to
// it with "OnCanvasGroupChanged" while the game object is active. Main thread.
#include "Runtime/BaseClasses/Behaviour.h"

class Transform;
class TypeRegistry;

namespace UI
{
class Canvas;

class CanvasGroup : public Behaviour
{
    DECLARE_OBJECT_CLASS(CanvasGroup)
  public:
    static constexpr PersistentTypeID kClassID = 225;

    CanvasGroup(MemLabelId label, ObjectCreationMode mode);
    ~CanvasGroup() override;
    DECLARE_TRANSFER_FIELDS();

    static void InitializeClass();

    void OnCreatedOrLoaded(int32_t mode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void NotifyChanged();
    float GetAlpha() const { return m_Alpha; }
    // Kept in [0, 1]; an unchanged value does nothing.
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    void SetInteractable(bool value) { m_Interactable = value; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_BlocksRaycasts = value; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }

  private:
    template <typename TransferFunction> friend void TransferCanvasGroupLayout(CanvasGroup&, TransferFunction&);

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// The product of the enabled groups from `start` up to, not including, `stop`, times `outer`;
// a group that ignores parent groups ends the walk with its product alone.
float GetCanvasGroupAlpha(Transform* start, const Transform* stop, float outer);
} // namespace UI

void RegisterCanvasGroupClass(TypeRegistry& registry);
