#pragma once
// The receiver interfaces of the UI events: an empty base and one interface per event, each with
// the one operation the dispatcher calls. Main thread.
#include "Managed/UI/UIEvents/AxisEventInfo.h"
#include "Managed/UI/UIEvents/PointerEventInfo.h"

namespace Managed::VorunEngine::UIEvents
{
struct IUIEventReceiver : System::Object
{
};

struct IPointerEnterReceiver : IUIEventReceiver
{
    void HandlePointerEnter(PointerEventInfo* info);
};

struct IPointerExitReceiver : IUIEventReceiver
{
    void HandlePointerExit(PointerEventInfo* info);
};

struct IPointerDownReceiver : IUIEventReceiver
{
    void HandlePointerDown(PointerEventInfo* info);
};

struct IPointerUpReceiver : IUIEventReceiver
{
    void HandlePointerUp(PointerEventInfo* info);
};

struct IPointerClickReceiver : IUIEventReceiver
{
    void HandlePointerClick(PointerEventInfo* info);
};

// Sent at press time to the object that would be dragged.
struct IDragCandidateReceiver : IUIEventReceiver
{
    void HandleDragCandidate(PointerEventInfo* info);
};

struct IBeginDragReceiver : IUIEventReceiver
{
    void HandleBeginDrag(PointerEventInfo* info);
};

struct IDragReceiver : IUIEventReceiver
{
    void HandleDrag(PointerEventInfo* info);
};

struct IEndDragReceiver : IUIEventReceiver
{
    void HandleEndDrag(PointerEventInfo* info);
};

struct IDropReceiver : IUIEventReceiver
{
    void HandleDrop(PointerEventInfo* info);
};

struct IScrollReceiver : IUIEventReceiver
{
    void HandleScroll(PointerEventInfo* info);
};

struct ISelectedUpdateReceiver : IUIEventReceiver
{
    void HandleSelectedUpdate(EventInfoBase* info);
};

struct ISelectReceiver : IUIEventReceiver
{
    void HandleSelect(EventInfoBase* info);
};

struct IDeselectReceiver : IUIEventReceiver
{
    void HandleDeselect(EventInfoBase* info);
};

struct IMoveReceiver : IUIEventReceiver
{
    void HandleMove(AxisEventInfo* info);
};

struct ISubmitReceiver : IUIEventReceiver
{
    void HandleSubmit(EventInfoBase* info);
};

struct ICancelReceiver : IUIEventReceiver
{
    void HandleCancel(EventInfoBase* info);
};
} // namespace Managed::VorunEngine::UIEvents
