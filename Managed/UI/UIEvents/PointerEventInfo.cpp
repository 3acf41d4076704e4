/*
 * Holds what is known about one pointer: its targets, its position and the raycasts it is judged
 * by. Construct sets the starting values, set_pressTarget keeps the previous press target as it
 * changes, and the two camera getters derive their answer from a stored raycast on each call. The
 * rest registers the class, with most fields open to managed code directly.
 */
#include "Managed/UI/UIEvents/PointerEventInfo.h"

#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/RaycasterBase.h"
#include "Managed/UI/UIEvents/UIEventText.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
namespace
{
// The camera is asked from the raycaster that produced the result, through a virtual call so that
// its own override answers. A result without a raycaster gives null, and the raycaster itself may
// also have no camera.
Camera* CameraOf(const RaycastResult& result)
{
    if (Object::op_Equality(result.raycaster, nullptr))
        return nullptr;
    return TorvicCallVirtual<&RaycasterBase::get_raycastCamera>(result.raycaster);
}
} // namespace

void PointerEventInfo::Construct(EventSystem* system)
{
    // The base part is set up first, with the event system. Fields not assigned below keep what
    // the allocation gave them.
    EventInfoBase::Construct(system);
    hoveredObjects = GameObjectList::New();
    pointerId = -1;
    applyDragThreshold = true;
    button = PointerButton::Left;
}

void PointerEventInfo::set_pressTarget(GameObject* value)
{
    // Setting the same target again must change nothing; otherwise lastPressTarget would become
    // equal to the current one. After A then B, the last target is A, and a second B leaves it at
    // A.
    if (VorunEngine::Object::op_Equality(m_PressTarget, value))
        return;
    // Saved before the overwrite, or the old target would be lost. Setting null also moves the
    // current target here.
    lastPressTarget = m_PressTarget;
    m_PressTarget = value;
}

// Follows the current raycast, while get_pressCamera follows the one stored for the press, so the
// two can differ once the pointer moves to something seen by another camera.
Camera* PointerEventInfo::get_hoverCamera() { return CameraOf(pointerCurrentRaycast); }

Camera* PointerEventInfo::get_pressCamera() { return CameraOf(pointerPressRaycast); }

TorvicString* PointerEventInfo::ToString()
{
    // The ten placeholders are filled by position, {0} to {9}, so the arguments have to stay in
    // the order of the labels. Both raycasts are turned into text first and passed as strings.
    return FormatEventText("Position: {0}\nDelta: {1}\nClick eligible: {2}\nHover target: {3}\nPress target: {4}\n"
                           "Last press target: {5}\nDrag target: {6}\nDrag threshold: {7}\nCurrent raycast:\n{8}\n"
                           "Press raycast:\n{9}",
                           position, delta, clickEligible, hoverTarget, m_PressTarget, lastPressTarget, dragTarget,
                           applyDragThreshold, pointerCurrentRaycast.ToString(), pointerPressRaycast.ToString());
}

TORVIC_CLASS(UI::kUIAssembly, PointerEventInfo, EventInfoBase, "VorunEngine.UIEvents", "PointerEventInfo", UI::kUIClass)
{
    Field("hoverTarget", &PointerEventInfo::hoverTarget);
    // Private, unlike its neighbours: managed code goes through set_pressTarget, which keeps
    // lastPressTarget in step.
    Field("m_PressTarget", &PointerEventInfo::m_PressTarget, kTorvicFieldPrivate);
    Field("lastPressTarget", &PointerEventInfo::lastPressTarget);
    Field("rawPressTarget", &PointerEventInfo::rawPressTarget);
    Field("dragTarget", &PointerEventInfo::dragTarget);
    Field("pointerCurrentRaycast", &PointerEventInfo::pointerCurrentRaycast);
    Field("pointerPressRaycast", &PointerEventInfo::pointerPressRaycast);
    Field("hoveredObjects", &PointerEventInfo::hoveredObjects);
    Field("clickEligible", &PointerEventInfo::clickEligible);
    Field("pointerId", &PointerEventInfo::pointerId);
    Field("position", &PointerEventInfo::position);
    Field("delta", &PointerEventInfo::delta);
    Field("pressPosition", &PointerEventInfo::pressPosition);
    Field("worldPosition", &PointerEventInfo::worldPosition);
    Field("worldNormal", &PointerEventInfo::worldNormal);
    Field("clickTime", &PointerEventInfo::clickTime);
    Field("clickCount", &PointerEventInfo::clickCount);
    Field("scrollDelta", &PointerEventInfo::scrollDelta);
    Field("applyDragThreshold", &PointerEventInfo::applyDragThreshold);
    Field("isDragging", &PointerEventInfo::isDragging);
    Field("button", &PointerEventInfo::button);
    Constructor<&PointerEventInfo::Construct>();
    Method<&PointerEventInfo::get_pressTarget>("get_pressTarget");
    Method<&PointerEventInfo::set_pressTarget>("set_pressTarget");
    Method<&PointerEventInfo::HasPointerDelta>("HasPointerDelta");
    Method<&PointerEventInfo::HasScrollDelta>("HasScrollDelta");
    Method<&PointerEventInfo::get_hoverCamera>("get_hoverCamera");
    Method<&PointerEventInfo::get_pressCamera>("get_pressCamera");
    Virtual<&PointerEventInfo::ToString>("ToString");
}
} // namespace Managed::VorunEngine::UIEvents
