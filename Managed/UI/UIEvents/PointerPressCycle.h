#pragma once
// VorunEngine.UIEvents.PointerPressCycle: the press and release steps the standalone and touch
// modules share: which object takes a press, how clicks are counted, when a release clicks or
// drops, and the touch loop. Main thread.
#include "Managed/UI/UIEvents/PointerInputModuleBase.h"

namespace Managed::VorunEngine::UIEvents
{
struct PointerPressCycle : System::Object
{
    // Two presses on one target less than this many seconds apart count as one more click.
    static constexpr float kMultiClickSeconds = 0.3f;

    // A touch also moves its hover onto what it presses.
    static void Press(PointerInputModuleBase* module, PointerEventInfo* info, bool touch);
    // A click when released over the press target, else a drop after a drag; a touch then leaves
    // its hover, the mouse refreshes it.
    static void Release(PointerInputModuleBase* module, PointerEventInfo* info, bool touch);
    // Both blocks in order when a touch was pressed and released in one frame.
    static void HandleTouchTransition(PointerInputModuleBase* module, PointerEventInfo* info, bool pressed,
                                      bool released);
    // Every direct touch of the frame; a released finger's record is forgotten. True when there
    // were touches.
    static bool ProcessTouches(PointerInputModuleBase* module, PointerEventInfo*& activePointer);
};
} // namespace Managed::VorunEngine::UIEvents
