/*
 * Carries a pointer from press to release and sends the down, up, click, drag-end and drop events
 * in between. ProcessTouches reads each touch through the module, passes its edges to Press and
 * Release, then runs hover and drag or forgets the record. All state between the two ends sits in
 * the pointer record, so Release relies on what Press and the module's drag step stored there.
 */
#include "Managed/UI/UIEvents/PointerPressCycle.h"

#include "Managed/EngineApi/core/CoreModuleTime.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/Torvic/TorvicClassBuilder.h"

namespace Managed::VorunEngine::UIEvents
{
namespace
{
using UI::ObjectChecks::Live;
constexpr int32_t kIndirectTouch = 1;

} // namespace

void PointerPressCycle::Press(PointerInputModuleBase* module, PointerEventInfo* info, bool touch)
{
    GameObject* over = info->pointerCurrentRaycast.m_GameObject;
    info->clickEligible = true;
    info->delta = Vector2{0.0f, 0.0f};
    info->isDragging = false;
    info->applyDragThreshold = true;
    info->pressPosition = info->position;
    // Kept apart because later reads overwrite the current raycast.
    info->pointerPressRaycast = info->pointerCurrentRaycast;
    // Comes before the pointer-down, so a selection made by the receiver of that event is not
    // cleared here.
    module->DropSelectionIfElsewhere(over, info);
    // ProcessTouches runs ProcessHover only after the press, so a finger's enter is sent here to
    // arrive before its pointer-down.
    if (touch && VorunEngine::Object::op_Inequality(info->hoverTarget, over))
    {
        module->UpdateHoverTarget(info, over);
        info->hoverTarget = over;
    }
    GameObject* pressed =
        EventDispatch::ExecuteUpwards<IPointerDownReceiver>(over, info, EventDispatch::get_pointerDownCall());
    // An object that only handles clicks still takes the press.
    if (pressed == nullptr)
        pressed = EventDispatch::FindReceiverUpwards<IPointerClickReceiver>(over);
    const float now = Time::get_unscaledTime();
    // Compared before set_pressTarget, which may replace lastPressTarget. A second press on the
    // same object within kMultiClickSeconds raises the count from 1 to 2; a later press or another
    // object starts again at 1.
    if (VorunEngine::Object::op_Equality(pressed, info->lastPressTarget))
        info->clickCount = now - info->clickTime < kMultiClickSeconds ? info->clickCount + 1 : 1;
    else
        info->clickCount = 1;
    info->set_pressTarget(pressed);
    info->rawPressTarget = over;
    // Stored after the comparison, so the interval runs from one press to the next.
    info->clickTime = now;
    // May be an ancestor of the pressed object, such as a list around an item; ProcessDragging
    // then releases the item once the drag begins.
    info->dragTarget = EventDispatch::FindReceiverUpwards<IDragReceiver>(over);
    if (Live(info->dragTarget))
        EventDispatch::Execute<IDragCandidateReceiver>(info->dragTarget, info, EventDispatch::get_dragCandidateCall());
}

void PointerPressCycle::Release(PointerInputModuleBase* module, PointerEventInfo* info, bool touch)
{
    GameObject* over = info->pointerCurrentRaycast.m_GameObject;
    EventDispatch::Execute<IPointerUpReceiver>(info->m_PressTarget, info, EventDispatch::get_pointerUpCall());
    GameObject* clickTarget = EventDispatch::FindReceiverUpwards<IPointerClickReceiver>(over);
    // Taken now because the fields it reads are cleared further down.
    const bool dragged = Live(info->dragTarget) && info->isDragging;
    // A click needs the release to land on the same click receiver that was pressed. A drop is
    // sent only when no click was, so an object dragged and released over itself, still eligible,
    // gets the click.
    if (VorunEngine::Object::op_Equality(info->m_PressTarget, clickTarget) && info->clickEligible)
        EventDispatch::Execute<IPointerClickReceiver>(info->m_PressTarget, info, EventDispatch::get_pointerClickCall());
    else if (dragged)
        EventDispatch::ExecuteUpwards<IDropReceiver>(over, info, EventDispatch::get_dropCall());
    info->clickEligible = false;
    info->set_pressTarget(nullptr);
    info->rawPressTarget = nullptr;
    // Sent while isDragging and dragTarget are still set, but after the press target is cleared.
    if (dragged)
        EventDispatch::Execute<IEndDragReceiver>(info->dragTarget, info, EventDispatch::get_endDragCall());
    info->isDragging = false;
    info->dragTarget = nullptr;
    if (touch)
    {
        // The record is forgotten right after, so its hovered list is left as it is.
        EventDispatch::ExecuteUpwards<IPointerExitReceiver>(info->hoverTarget, info,
                                                            EventDispatch::get_pointerExitCall());
        info->hoverTarget = nullptr;
    }
    else if (VorunEngine::Object::op_Inequality(over, info->hoverTarget))
    {
        // Objects passed over while the button was held get their enter now.
        module->UpdateHoverTarget(info, nullptr);
        module->UpdateHoverTarget(info, over);
    }
}

void PointerPressCycle::HandleTouchTransition(PointerInputModuleBase* module, PointerEventInfo* info, bool pressed,
                                              bool released)
{
    // Both can hold for a touch that began and ended in one frame; pressing first gives the
    // release its target.
    if (pressed)
        Press(module, info, true);
    if (released)
        Release(module, info, true);
}

bool PointerPressCycle::ProcessTouches(PointerInputModuleBase* module, PointerEventInfo*& activePointer)
{
    UIInputSource* source = module->get_input();
    for (int32_t i = 0; i < TorvicCallVirtual<&UIInputSource::get_touchCount>(source); ++i)
    {
        Touch touch = TorvicCallVirtual<&UIInputSource::GetTouch>(source, i);
        // Skipped before a record is made, so such a touch sends no events.
        if (touch.get_kind() == kIndirectTouch)
            continue;
        bool pressed = false;
        bool released = false;
        PointerEventInfo* info = module->ReadTouch(touch, pressed, released);
        HandleTouchTransition(module, info, pressed, released);
        // A touch that merely moves leaves the caller's active pointer as it was.
        if (pressed || released)
            activePointer = info;
        if (!released)
        {
            TorvicCallVirtual<&PointerInputModuleBase::ProcessHover>(module, info);
            TorvicCallVirtual<&PointerInputModuleBase::ProcessDragging>(module, info);
        }
        else
            module->ForgetPointer(info);
    }
    // Counts the skipped touches too, so true does not mean that one was processed.
    return TorvicCallVirtual<&UIInputSource::get_touchCount>(source) > 0;
}

// Abstract and sealed together make this a static class to managed code.
TORVIC_CLASS(UI::kUIAssembly, PointerPressCycle, System::Object, "VorunEngine.UIEvents", "PointerPressCycle",
             UI::kUIClass | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&PointerPressCycle::Press>("Press");
    Method<&PointerPressCycle::Release>("Release");
    Method<&PointerPressCycle::HandleTouchTransition>("HandleTouchTransition");
    Method<&PointerPressCycle::ProcessTouches>("ProcessTouches");
}
} // namespace Managed::VorunEngine::UIEvents
