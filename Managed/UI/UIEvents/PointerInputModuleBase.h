#pragma once
// VorunEngine.UIEvents.PointerInputModuleBase: one pointer record per id (the mouse buttons'
// negative ids and the fingers' ids from 0 in one table), touches and the mouse read into records
// with their current raycast, and the hover and drag steps the concrete modules run. Main thread.
#include "Managed/UI/UIEvents/InputModuleBase.h"
#include "Managed/UI/UIEvents/MouseSnapshot.h"

namespace Managed::VorunEngine::UIEvents
{
struct PointerInputModuleBase : InputModuleBase
{
    using PointerList = System::Collections::Generic::List<PointerEventInfo*>;

    static constexpr int32_t LeftMousePointerId = -1;
    static constexpr int32_t RightMousePointerId = -2;
    static constexpr int32_t MiddleMousePointerId = -3;

    // Keyed by pointerId; a handful of pointers at most, so a list searched in order.
    PointerList* m_Pointers;
    MouseSnapshot* m_MouseSnapshot;

    void Construct();

    // True only when the record was made now; without create a missing record is null.
    bool FindOrCreatePointer(int32_t id, PointerEventInfo*& info, bool create);
    void ForgetPointer(PointerEventInfo* info);
    // Never creates a record.
    PointerEventInfo* LastPointerInfo(int32_t id);
    // A touch new and ended in one frame is both pressed and released; a cancelled one gets an
    // empty raycast.
    PointerEventInfo* ReadTouch(Touch touch, bool& pressed, bool& released);
    static void CopyPointerState(PointerEventInfo* from, PointerEventInfo* to);
    PressTransition TransitionOf(int32_t button);
    MouseSnapshot* ReadMouse() { return TorvicCallVirtual<&PointerInputModuleBase::ReadMouseWithId>(this, 0); }
    // The three buttons share the left record's position, raycast and hover target.
    MouseSnapshot* ReadMouseWithId(int32_t id);
    static bool PassesDragThreshold(Vector2 pressPosition, Vector2 position, float threshold, bool applyThreshold);
    void ProcessHover(PointerEventInfo* info);
    void ProcessDragging(PointerEventInfo* info);
    bool IsPointerOverObject(int32_t pointerId);
    // Every hovered object gets its exit, the records are dropped and the selection cleared.
    void ResetPointers();
    void DropSelectionIfElsewhere(GameObject* pressedObject, EventInfoBase* info);
    TorvicString* ToString();

    static bool CursorLocked();
    // Fills the record's current raycast from every raycaster; the scratch list is left empty.
    void RaycastInto(PointerEventInfo* info);
};
} // namespace Managed::VorunEngine::UIEvents
