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

struct IPointerDownReceiver : IUIEventReceiver
{
    void HandlePointerDown(PointerEventInfo* info);
};

struct IPointerClickReceiver : IUIEventReceiver
{
    void HandlePointerClick(PointerEventInfo* info);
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
} // namespace Managed::VorunEngine::UIEvents
