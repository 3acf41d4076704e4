#pragma once
// VorunEngine.UI.Scrollbar: a selectable holding a position 0..1 and a handle size 0..1, shown by
// anchoring the handle inside its parent, the track. Dragging the handle, holding the left button
// on the track (one handle size per frame towards the pointer), moves along its axis or code
// change the position, optionally in discrete steps. Main thread.
#include "Managed/EngineApi/core/CoreModuleCoroutine.h"
#include "Managed/EngineApi/core/CoreModuleDescriptiveAttributes.h"
#include "Managed/EngineApi/core/CoreModuleTypedEvents.h"
#include "Managed/UI/UIAxisStep.h"
#include "Managed/UI/UIRebuildTarget.h"
#include "Managed/UI/UISelectable.h"

namespace Managed::VorunEngine::UI
{
enum class ScrollbarDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

// Scrollbar/ScrollbarChangedEvent: raised with the position.
struct ScrollbarChangedEvent : Events::VorunEventOf<float>
{
    void Construct() { Events::VorunEventOf<float>::Construct(); }
};

struct Scrollbar;

// The paging while the button is held on the track: one step per frame, each yielding a wait for
// the end of the frame. State 0 not started, 1 waiting, -1 finished.
struct ScrollbarRepeatRoutine : System::Object
{
    Scrollbar* bar;
    UIEvents::PointerEventInfo* info;
    System::Object* current;
    int32_t state;

    static ScrollbarRepeatRoutine* New(Scrollbar* owner, UIEvents::PointerEventInfo* pointer);
    bool MoveNext();
    System::Object* get_Current() { return current; }
    void Dispose() { state = -1; }
    // System.NotSupportedException.
    void Reset();
};

struct Scrollbar : Selectable
{
    RectTransform* m_Handle;
    ScrollbarDirection m_Direction;
    float m_Value;
    float m_Size;
    int32_t m_Steps;
    ScrollbarChangedEvent* m_OnValueChanged;
    RectTransform* trackArea;
    Vector2 dragOffset;
    DrivenRectTransformTracker tracker;
    Coroutine* repeatRoutine;
    bool heldWithoutDrag;

    void Construct();
    RectTransform* get_handle() { return m_Handle; }
    void set_handle(RectTransform* value);
    ScrollbarDirection get_direction() { return m_Direction; }
    void set_direction(ScrollbarDirection value);
    // The stepped position.
    float get_value();
    void set_value(float value) { TorvicCallVirtual<&Scrollbar::SetValue>(this, value, true); }
    float get_size() { return m_Size; }
    void set_size(float value);
    int32_t get_steps() { return m_Steps; }
    void set_steps(int32_t value);
    ScrollbarChangedEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollbarChangedEvent* value) { m_OnValueChanged = value; }
    float get_moveStep() { return m_Steps > 1 ? 1.0f / static_cast<float>(m_Steps - 1) : 0.1f; }
    // 0 horizontal, 1 vertical.
    int32_t get_axis()
    {
        return m_Direction == ScrollbarDirection::LeftToRight || m_Direction == ScrollbarDirection::RightToLeft ? 0 : 1;
    }
    bool get_isReversed()
    {
        return m_Direction == ScrollbarDirection::RightToLeft || m_Direction == ScrollbarDirection::TopToBottom;
    }

    void SetValue(float input, bool notify);
    void SetDirection(ScrollbarDirection direction, bool flipLayout);
    void CacheParts();
    void PlaceGraphics();
    bool CanDrag(UIEvents::PointerEventInfo* info);
    void DragTo(UIEvents::PointerEventInfo* info);
    // One paging step towards the event's position; none while the pointer is over the handle.
    void PageTowards(UIEvents::PointerEventInfo* info);

    void HandlePointerDown(UIEvents::PointerEventInfo* info);
    void HandlePointerUp(UIEvents::PointerEventInfo* info);
    void HandleBeginDrag(UIEvents::PointerEventInfo* info);
    void HandleDrag(UIEvents::PointerEventInfo* info);
    void HandleDragCandidate(UIEvents::PointerEventInfo* info) { info->applyDragThreshold = false; }
    void HandleMove(UIEvents::AxisEventInfo* info);
    Selectable* FindNeighbourLeft() { return NeighbourAcrossAxis(this, UIEvents::AxisDirection::Left); }
    Selectable* FindNeighbourRight() { return NeighbourAcrossAxis(this, UIEvents::AxisDirection::Right); }
    Selectable* FindNeighbourUp() { return NeighbourAcrossAxis(this, UIEvents::AxisDirection::Up); }
    Selectable* FindNeighbourDown() { return NeighbourAcrossAxis(this, UIEvents::AxisDirection::Down); }

    void Rebuild(RebuildStage stage) {}
    void OnLayoutRebuilt() {}
    void OnGraphicRebuilt() {}
    Transform* get_transform() { return Component::get_transform(); }

    void OnEnable();
    void OnDisable();
    void OnRectTransformDimensionsChange();
};
} // namespace Managed::VorunEngine::UI
