/*
 * Reads touches and the mouse into pointer records kept by id, and runs the hover and drag steps
 * on them. A read finds or makes the record, takes the delta from the position stored last time,
 * then raycasts so the record names the object under the pointer. ProcessHover and ProcessDragging
 * work from that record, so the read has to come first. Records stay in the list between reads
 * until ForgetPointer or ResetPointers removes them, which is how positions, presses and hovers
 * carry over.
 */
#include "Managed/UI/UIEvents/PointerInputModuleBase.h"

#include "Managed/EngineApi/core/CoreModuleScreen.h"
#include "Managed/UI/UIAssembly.h"
#include "Managed/UI/UIEvents/EventDispatch.h"
#include "Managed/UI/UIEvents/UIEventText.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Platform/Torvic/TorvicInternal.h"

#include <string>

namespace Managed::VorunEngine::UIEvents
{
namespace
{
using UI::ObjectChecks::Live;
// Phase numbers as Touch::get_phase reports them. On a record that already exists, a phase outside
// these three is neither a press nor a release.
constexpr int32_t kTouchCancelled = 4;
constexpr int32_t kTouchEnded = 3;
constexpr int32_t kTouchBegan = 0;

} // namespace

void PointerInputModuleBase::Construct()
{
    InputModuleBase::Construct();
    m_Pointers = PointerList::New();
    // Allocated once and refilled by each mouse read, so a snapshot kept by a caller changes at
    // the next read.
    m_MouseSnapshot = reinterpret_cast<MouseSnapshot*>(torvic_object_new(TorvicClassOf<MouseSnapshot>()));
    if (m_MouseSnapshot == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    m_MouseSnapshot->Construct();
}

// False covers two cases, a record that was found and one that is missing while create is false,
// so a caller passing false must check info for null. The reference is overwritten either way.
bool PointerInputModuleBase::FindOrCreatePointer(int32_t id, PointerEventInfo*& info, bool create)
{
    info = LastPointerInfo(id);
    if (info != nullptr || !create)
        return false;
    info = reinterpret_cast<PointerEventInfo*>(torvic_object_new(TorvicClassOf<PointerEventInfo>()));
    if (info == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    info->Construct(get_eventSystem());
    // Lookups match on this field alone, so it is set before the record joins the list.
    info->pointerId = id;
    m_Pointers->Add(info);
    return true;
}

// Matches by id rather than by address. One removal is enough because FindOrCreatePointer adds a
// record only when its id is not in the list; an unknown id changes nothing.
void PointerInputModuleBase::ForgetPointer(PointerEventInfo* info)
{
    for (int32_t i = 0; i < m_Pointers->get_Count(); ++i)
        if (m_Pointers->get_Item(i)->pointerId == info->pointerId)
        {
            m_Pointers->RemoveAt(i);
            return;
        }
}

PointerEventInfo* PointerInputModuleBase::LastPointerInfo(int32_t id)
{
    for (int32_t i = 0; i < m_Pointers->get_Count(); ++i)
        if (PointerEventInfo* info = m_Pointers->get_Item(i); info->pointerId == id)
            return info;
    return nullptr;
}

// Callers store the new position in the record first. The hits arrive sorted, so the first valid
// one is the object on top. The scratch list is shared by every read of this module, hence the
// clear.
void PointerInputModuleBase::RaycastInto(PointerEventInfo* info)
{
    get_eventSystem()->RaycastAllModules(info, m_RaycastScratch);
    info->pointerCurrentRaycast = FirstValidRaycast(m_RaycastScratch);
    m_RaycastScratch->Clear();
}

PointerEventInfo* PointerInputModuleBase::ReadTouch(Touch touch, bool& pressed, bool& released)
{
    PointerEventInfo* info = nullptr;
    const bool created = FindOrCreatePointer(touch.get_touchId(), info, true);
    // Clears the used mark left from the previous frame, since the same record is handed out
    // again.
    TorvicCallVirtual<&ConsumableEventInfo::Reset>(info);
    const int32_t phase = touch.get_phase();
    // Counting a new record as pressed means a finger first seen in a later phase still goes
    // through a press before it hovers, drags or releases.
    pressed = created || phase == kTouchBegan;
    released = phase == kTouchCancelled || phase == kTouchEnded;
    const Vector2 position = touch.get_position();
    if (created)
        info->position = position;
    // Measured against the previous read, so it must come before the position is overwritten: from
    // (10, 10) to (13, 14) gives (3, 4). A press starts at zero, otherwise the jump from an old
    // position would look like movement.
    info->delta = pressed ? Vector2{0.0f, 0.0f} : Vector2{position.x - info->position.x, position.y - info->position.y};
    info->position = position;
    info->button = PointerButton::Left;
    // With no object in the raycast, the release of a cancelled touch does not see whatever lies
    // under the finger.
    if (phase == kTouchCancelled)
        info->pointerCurrentRaycast = RaycastResult{};
    else
        RaycastInto(info);
    return info;
}

// Press, drag and click fields are left out, so each mouse button keeps its own press target, drag
// state and click count while sharing the cursor. The hovered list is not copied either.
void PointerInputModuleBase::CopyPointerState(PointerEventInfo* from, PointerEventInfo* to)
{
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->hoverTarget = from->hoverTarget;
}

// Both edges are read before any choice, because a quick click can go down and up within one
// frame; testing only for down would lose the release.
PressTransition PointerInputModuleBase::TransitionOf(int32_t button)
{
    UIInputSource* source = get_input();
    const bool down = TorvicCallVirtual<&UIInputSource::GetMouseButtonDown>(source, button);
    const bool up = TorvicCallVirtual<&UIInputSource::GetMouseButtonUp>(source, button);
    if (down && up)
        return PressTransition::PressedAndReleased;
    if (down)
        return PressTransition::Pressed;
    if (up)
        return PressTransition::Released;
    return PressTransition::Unchanged;
}

// The id is ignored. The left record is read and raycast in full, then copied, so one raycast
// serves all three buttons.
MouseSnapshot* PointerInputModuleBase::ReadMouseWithId(int32_t)
{
    UIInputSource* source = get_input();
    PointerEventInfo* left = nullptr;
    const bool created = FindOrCreatePointer(LeftMousePointerId, left, true);
    TorvicCallVirtual<&ConsumableEventInfo::Reset>(left);
    const Vector2 mouse = TorvicCallVirtual<&UIInputSource::get_mousePosition>(source);
    // Seeds a new record so that its first delta is zero and not the distance from the origin. A
    // first read at (30, 40) gives (0, 0), and a second at (33, 44) gives (3, 4).
    if (created)
        left->position = mouse;
    if (CursorLocked())
    {
        // The zero delta also makes ProcessDragging return early.
        left->position = Vector2{-1.0f, -1.0f};
        left->delta = Vector2{0.0f, 0.0f};
    }
    else
    {
        // Uses the old position, so it has to stay above the assignment.
        left->delta = Vector2{mouse.x - left->position.x, mouse.y - left->position.y};
        left->position = mouse;
    }
    left->scrollDelta = TorvicCallVirtual<&UIInputSource::get_mouseScrollDelta>(source);
    left->button = PointerButton::Left;
    RaycastInto(left);

    // Not reset: their used flags carry over between frames.
    PointerEventInfo* right = nullptr;
    // Whether the record is new does not matter here, as the copy overwrites its position and
    // delta.
    FindOrCreatePointer(RightMousePointerId, right, true);
    CopyPointerState(left, right);
    right->button = PointerButton::Right;
    PointerEventInfo* middle = nullptr;
    FindOrCreatePointer(MiddleMousePointerId, middle, true);
    CopyPointerState(left, middle);
    middle->button = PointerButton::Middle;

    // TransitionOf takes the input source's button numbers: 0 is left, 1 is right and 2 is middle.
    m_MouseSnapshot->SetSlot(PointerButton::Left, TransitionOf(0), left);
    m_MouseSnapshot->SetSlot(PointerButton::Right, TransitionOf(1), right);
    m_MouseSnapshot->SetSlot(PointerButton::Middle, TransitionOf(2), middle);
    return m_MouseSnapshot;
}

// Compares squared lengths, which needs no square root, and reaching the threshold exactly counts.
// With a threshold of 10, a move of (6, 6) gives 72 against 100 and fails, while (10, 0) gives 100
// and passes.
bool PointerInputModuleBase::PassesDragThreshold(Vector2 pressPosition, Vector2 position, float threshold,
                                                 bool applyThreshold)
{
    if (!applyThreshold)
        return true;
    const float dx = pressPosition.x - position.x;
    const float dy = pressPosition.y - position.y;
    return dx * dx + dy * dy >= threshold * threshold;
}

bool PointerInputModuleBase::CursorLocked() { return Cursor::get_lockState() == CursorLockMode::Locked; }

void PointerInputModuleBase::ProcessHover(PointerEventInfo* info)
{
    // A null target makes the hovered objects get their exit, so locking the cursor ends a hover.
    UpdateHoverTarget(info, CursorLocked() ? nullptr : info->pointerCurrentRaycast.m_GameObject);
}

void PointerInputModuleBase::ProcessDragging(PointerEventInfo* info)
{
    // A pointer that did not move this frame sends no drag events, even when it is already past
    // the threshold.
    if (!info->HasPointerDelta() || CursorLocked() || !Live(info->dragTarget))
        return;
    // Tested only until the drag begins, so moving back towards the press position does not end
    // it.
    if (!info->isDragging &&
        PassesDragThreshold(info->pressPosition, info->position,
                            static_cast<float>(get_eventSystem()->m_DragThresholdPixels), info->applyDragThreshold))
    {
        // The receiver still sees isDragging as false during this call.
        EventDispatch::Execute<IBeginDragReceiver>(info->dragTarget, info, EventDispatch::get_beginDragCall());
        info->isDragging = true;
    }
    if (!info->isDragging)
        return;
    // Once the drag has begun, a different pressed object is released and will not click.
    if (Object::op_Inequality(info->m_PressTarget, info->dragTarget))
    {
        // Has to be sent before the press target is cleared, as that field names the receiver.
        // Clearing clickEligible keeps PointerPressCycle::Release from sending a click later.
        EventDispatch::Execute<IPointerUpReceiver>(info->m_PressTarget, info, EventDispatch::get_pointerUpCall());
        info->clickEligible = false;
        info->set_pressTarget(nullptr);
        info->rawPressTarget = nullptr;
    }
    EventDispatch::Execute<IDragReceiver>(info->dragTarget, info, EventDispatch::get_dragCall());
}

// An id without a record answers false, and so does a hover target that has since been destroyed.
bool PointerInputModuleBase::IsPointerOverObject(int32_t pointerId)
{
    PointerEventInfo* info = LastPointerInfo(pointerId);
    return info != nullptr && Live(info->hoverTarget);
}

void PointerInputModuleBase::ResetPointers()
{
    EventInfoBase* record = TorvicCallVirtual<&InputModuleBase::PrepareBaseInfo>(this);
    // The exits need the records, so this loop runs before the list is cleared. The selection goes
    // last, which puts the deselect after every exit.
    for (int32_t i = 0; i < m_Pointers->get_Count(); ++i)
        UpdateHoverTarget(m_Pointers->get_Item(i), nullptr);
    m_Pointers->Clear();
    get_eventSystem()->SelectObject(nullptr, record);
}

// Compares the nearest select receiver at or above the pressed object with the current selection,
// so pressing a child of the selected object keeps it. It only clears; selecting the new object is
// left to others.
void PointerInputModuleBase::DropSelectionIfElsewhere(GameObject* pressedObject, EventInfoBase* info)
{
    GameObject* selectable = EventDispatch::FindReceiverUpwards<ISelectReceiver>(pressedObject);
    if (Object::op_Inequality(selectable, get_eventSystem()->get_selectedObject()))
        get_eventSystem()->SelectObject(nullptr, info);
}

TorvicString* PointerInputModuleBase::ToString()
{
    std::string text = std::string("Input module: ") + klass->name + "\n";
    for (int32_t i = 0; i < m_Pointers->get_Count(); ++i)
    {
        PointerEventInfo* info = m_Pointers->get_Item(i);
        if (info == nullptr)
            continue;
        text += "\nPointer: " + std::to_string(info->pointerId) + "\n" +
                TorvicStringToUtf8(TorvicCallVirtual<&PointerEventInfo::ToString>(info));
    }
    return torvic_string_new_utf8(text.data(), text.size());
}

TORVIC_CLASS(UI::kUIAssembly, PointerInputModuleBase, InputModuleBase, "VorunEngine.UIEvents", "PointerInputModuleBase",
             UI::kUIClass | kTorvicTypeAbstract)
{
    Field("m_Pointers", &PointerInputModuleBase::m_Pointers, kTorvicFieldFamily);
    Field("m_MouseSnapshot", &PointerInputModuleBase::m_MouseSnapshot, kTorvicFieldPrivate);
    Constructor<&PointerInputModuleBase::Construct>();
    Virtual<&PointerInputModuleBase::ReadMouse>("ReadMouse", kTorvicMethodFamily);
    // Registered under the same name as the overload without an id. That one forwards here through
    // a virtual call with id 0, so overriding this version changes both.
    Virtual<&PointerInputModuleBase::ReadMouseWithId>("ReadMouse", kTorvicMethodFamily);
    Virtual<&PointerInputModuleBase::ProcessHover>("ProcessHover", kTorvicMethodFamily);
    Virtual<&PointerInputModuleBase::ProcessDragging>("ProcessDragging", kTorvicMethodFamily);
    Virtual<&PointerInputModuleBase::IsPointerOverObject>("IsPointerOverObject");
    Virtual<&PointerInputModuleBase::ToString>("ToString");
    Method<&PointerInputModuleBase::FindOrCreatePointer>("FindOrCreatePointer", kTorvicMethodFamily);
    Method<&PointerInputModuleBase::ForgetPointer>("ForgetPointer", kTorvicMethodFamily);
    Method<&PointerInputModuleBase::LastPointerInfo>("LastPointerInfo", kTorvicMethodFamily);
    Method<&PointerInputModuleBase::ReadTouch>("ReadTouch", kTorvicMethodFamily);
    Method<&PointerInputModuleBase::CopyPointerState>("CopyPointerState", kTorvicMethodFamily);
    Method<&PointerInputModuleBase::TransitionOf>("TransitionOf", kTorvicMethodFamily);
    Method<&PointerInputModuleBase::PassesDragThreshold>("PassesDragThreshold", kTorvicMethodFamily);
    Method<&PointerInputModuleBase::ResetPointers>("ResetPointers", kTorvicMethodFamily);
    Method<&PointerInputModuleBase::DropSelectionIfElsewhere>("DropSelectionIfElsewhere", kTorvicMethodFamily);
    Method<&PointerInputModuleBase::CursorLocked>("CursorLocked", kTorvicMethodPrivate);
    Method<&PointerInputModuleBase::RaycastInto>("RaycastInto", kTorvicMethodPrivate);
}
} // namespace Managed::VorunEngine::UIEvents
