#pragma once
// The mouse as one frame saw it, nested in VorunEngine.UIEvents.PointerInputModuleBase: one slot
// per button (in the order the buttons were first used) with its change this frame and its
// pointer record. Reused from frame to frame. Main thread.
#include "Managed/UI/UIEvents/PointerEventInfo.h"

namespace Managed::VorunEngine::UIEvents
{
struct ButtonFrameState : System::Object
{
    PressTransition transition;
    PointerEventInfo* pointer;

    void Construct() {}
    bool WasPressed()
    {
        return transition == PressTransition::Pressed || transition == PressTransition::PressedAndReleased;
    }
    bool WasReleased()
    {
        return transition == PressTransition::Released || transition == PressTransition::PressedAndReleased;
    }
};

struct MouseButtonSlot : System::Object
{
    PointerButton button;
    ButtonFrameState* frameState;

    void Construct() { button = PointerButton::Left; }
    ButtonFrameState* get_frameState() { return frameState; }
};

struct MouseSnapshot : System::Object
{
    System::Collections::Generic::List<MouseButtonSlot*>* m_Slots;

    void Construct();
    bool AnyPressed();
    bool AnyReleased();
    // The button's slot, appended with a new frame state on its first use.
    MouseButtonSlot* SlotFor(PointerButton button);
    void SetSlot(PointerButton button, PressTransition transition, PointerEventInfo* info);
};
} // namespace Managed::VorunEngine::UIEvents
