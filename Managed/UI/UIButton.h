#pragma once
// VorunEngine.UI.Button: a selectable that raises its click event on a left click or a submit.
// A submit has no pointer to hold the pressed look, so it shows it for one fade duration of real
// time and then the current state again. Main thread.
#include "Managed/EngineApi/core/CoreModuleEvents.h"
#include "Managed/UI/UISelectable.h"

namespace Managed::VorunEngine::UI
{
// Button/ClickEvent: raised without arguments.
struct ClickEvent : Events::VorunEvent
{
    void Construct() { VorunEvent::Construct(); }
};

struct Button;

// The submit fade: holds the pressed look for the fade time, then shows the current state.
// State 0 not started, 1 waiting for the next frame, -1 finished; it always yields null.
struct SubmitFadeRoutine : System::Object
{
    float fadeTime;
    float elapsed;
    Button* button;
    int32_t state;

    static SubmitFadeRoutine* New(Button* owner);
    bool MoveNext();
    System::Object* get_Current() { return nullptr; }
    void Dispose() { state = -1; }
    // System.NotSupportedException.
    void Reset();
};

struct Button : Selectable
{
    ClickEvent* m_OnClick;

    void Construct();
    ClickEvent* get_onClick() { return m_OnClick; }
    void set_onClick(ClickEvent* value) { m_OnClick = value; }
    void Press();
    void HandlePointerClick(UIEvents::PointerEventInfo* info);
    void HandleSubmit(UIEvents::EventInfoBase* info);
};
} // namespace Managed::VorunEngine::UI
