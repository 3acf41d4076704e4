/*
 * Combines the opacity of groups along the transform hierarchy and announces when it may have
 * changed. Nothing is cached here: GetCanvasGroupAlpha walks upwards and multiplies the alphas of
 * enabled groups, and Canvas::GetInheritedAlpha links these walks from canvas to canvas. Changes
 * travel the other way: setting the alpha, loading, switching a group on or off and hierarchy
 * messages lead to NotifyChanged, which broadcasts from the group's transform. Alpha is clamped to
 * 0..1 both when set and in CheckConsistency.
 */
#include "Modules/UI/Canvas/CanvasGroup.h"

#include "Modules/UI/Canvas/Canvas.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"

namespace UI
{
template <typename TransferFunction> void TransferCanvasGroupLayout(CanvasGroup& group, TransferFunction& transfer)
{
    // The fields are plain values without object references, so a remapping transfer has nothing
    // to do here.
    if constexpr (!TransferFunction::IsRemapping())
    {
        transfer.Transfer("m_Alpha", group.m_Alpha);
        transfer.Transfer("m_Interactable", group.m_Interactable);
        transfer.Transfer("m_BlocksRaycasts", group.m_BlocksRaycasts);
        transfer.Transfer("m_IgnoreParentGroups", group.m_IgnoreParentGroups);
        transfer.Align();
    }
}
} // namespace UI

IMPLEMENT_OBJECT_CLASS_FULL(UI::CanvasGroup, Behaviour, "CanvasGroup", "UI", "UI", UI::CanvasGroup::kClassID,
                            kClassFlagsNone, (TypeCallbacks{&UI::CanvasGroup::InitializeClass, nullptr, nullptr}))
IMPLEMENT_TRANSFER_FIELDS(UI::CanvasGroup, Behaviour, UI::TransferCanvasGroupLayout)

void RegisterCanvasGroupClass(TypeRegistry& registry) { REGISTER_CLASS(UI::CanvasGroup); }

namespace UI
{
namespace
{
void OnTransformHierarchyChanged(Object* receiver, int32_t, MessageData&)
{
    // The cast relies on InitializeClass registering this callback for the group's own class.
    CanvasGroup& group = *static_cast<CanvasGroup*>(receiver);
    if (group.GetEnabled())
        group.NotifyChanged();
}

// A NaN (corrupt data) reads as the group's default, fully opaque.
float ClampAlpha(float alpha)
{
    // Only a NaN differs from itself. Both range checks below are false for it, so without this
    // line it would pass through and spoil every product it enters.
    if (alpha != alpha)
        return 1.0f;
    if (alpha < 0.0f)
        return 0.0f;
    return alpha > 1.0f ? 1.0f : alpha;
}
} // namespace

void CanvasGroup::InitializeClass()
{
    MessageHandler& handler = GetMessageHandler();
    handler.SetMessageCallback(GetClassType(), kOnTransformParentChanged, &OnTransformHierarchyChanged, nullptr);
    handler.SetMessageCallback(GetClassType(), kOnTransformChildrenChanged, &OnTransformHierarchyChanged, nullptr);
}

CanvasGroup::CanvasGroup(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::NotifyChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (Transform* transform = gameObject->QueryTransform())
    {
        MessageData data;
        transform->BroadcastMessageAny(kOnCanvasGroupChanged, data);
    }
}

void CanvasGroup::SetAlpha(float alpha)
{
    // Setting the same value again costs no broadcast.
    if (alpha == m_Alpha)
        return;
    m_Alpha = ClampAlpha(alpha);
    if (GetEnabled())
        NotifyChanged();
}

void CanvasGroup::OnCreatedOrLoaded(int32_t mode)
{
    Behaviour::OnCreatedOrLoaded(mode);
    // Stays silent only when both bits are set: 0b101 and 0b111 skip the broadcast, 0b001 and
    // 0b100 do not.
    if ((mode & 0b101) != 0b101)
        NotifyChanged();
}

void CanvasGroup::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Alpha = ClampAlpha(m_Alpha);
}

void CanvasGroup::AddToManager() { NotifyChanged(); }

// A disabled group is skipped in the alpha walk, so switching it off changes the result below it
// just as switching it on does.
void CanvasGroup::RemoveFromManager() { NotifyChanged(); }

// Group alphas of 0.5 and 0.8 with an outer of 0.5 give 0.2. If the nearer group, 0.5, ignores its
// parents, the result is 0.5 and outer is left out too.
float GetCanvasGroupAlpha(Transform* start, const Transform* stop, float outer)
{
    float alpha = 1.0f;
    // The walk ends before stop, whose own group is expected to be part of outer already;
    // including it would count it twice.
    for (Transform* transform = start; transform != nullptr && transform != stop; transform = transform->GetParent())
    {
        CanvasGroup* group = transform->GetGameObject().QueryComponent<CanvasGroup>();
        if (group == nullptr || !group->GetEnabled())
            continue;
        alpha *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return alpha;
    }
    return alpha * outer;
}

float Canvas::GetInheritedAlpha() const
{
    const Canvas* parent = GetParentCanvas();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* start = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    const Transform* stop =
        parent != nullptr && parent->GetGameObjectPtr() != nullptr ? parent->GetGameObject().QueryTransform() : nullptr;
    // The parent canvas's own walk begins at its transform, exactly where this one stops. Without
    // a parent, stop is null, the walk goes up to the top of the hierarchy and outer is 1.
    return GetCanvasGroupAlpha(start, stop, parent != nullptr ? parent->GetInheritedAlpha() : 1.0f);
}
} // namespace UI
