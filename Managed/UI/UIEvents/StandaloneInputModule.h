#pragma once
// VorunEngine.UIEvents.StandaloneInputModule: the input module scenes use. Each frame it sends the
// selected object its update and navigation (move with repeat, submit, cancel), then the touches,
// or the mouse when there are none. Main thread.
#include "Managed/UI/UIEvents/PointerInputModuleBase.h"

namespace Managed::VorunEngine::UIEvents
{
struct StandaloneInputModule : PointerInputModuleBase
{
    // The axes and buttons the player's input settings define by default.
    static constexpr const char* kHorizontalAxis = "Horizontal";
    static constexpr const char* kVerticalAxis = "Vertical";
    static constexpr const char* kSubmitButton = "Submit";
    static constexpr const char* kCancelButton = "Cancel";
    static constexpr float kMoveDeadZone = 0.6f;

    TorvicString* m_HorizontalAxisName;
    TorvicString* m_VerticalAxisName;
    TorvicString* m_SubmitButtonName;
    TorvicString* m_CancelButtonName;
    float m_MovesPerSecond;
    float m_RepeatDelaySeconds;
    bool m_ForceActive;
    float m_LastMoveTime;
    Vector2 m_LastMove;
    int32_t m_ConsecutiveMoves;
    Vector2 m_PrevMousePosition;
    Vector2 m_CurrentMousePosition;
    GameObject* m_FocusedObject;
    PointerEventInfo* m_ActivePointer;

    void Construct();
    TorvicString* get_horizontalAxisName() { return m_HorizontalAxisName; }
    void set_horizontalAxisName(TorvicString* value) { m_HorizontalAxisName = value; }
    TorvicString* get_verticalAxisName() { return m_VerticalAxisName; }
    void set_verticalAxisName(TorvicString* value) { m_VerticalAxisName = value; }
    TorvicString* get_submitButtonName() { return m_SubmitButtonName; }
    void set_submitButtonName(TorvicString* value) { m_SubmitButtonName = value; }
    TorvicString* get_cancelButtonName() { return m_CancelButtonName; }
    void set_cancelButtonName(TorvicString* value) { m_CancelButtonName = value; }
    float get_movesPerSecond() { return m_MovesPerSecond; }
    void set_movesPerSecond(float value) { m_MovesPerSecond = value; }
    float get_repeatDelaySeconds() { return m_RepeatDelaySeconds; }
    void set_repeatDelaySeconds(float value) { m_RepeatDelaySeconds = value; }
    bool get_forceModuleActive() { return m_ForceActive; }
    void set_forceModuleActive(bool value) { m_ForceActive = value; }
    // Obsolete alias of forceModuleActive.
    bool get_allowActivationOnMobileDevice() { return m_ForceActive; }
    void set_allowActivationOnMobileDevice(bool value) { m_ForceActive = value; }
    GameObject* get_focusedObject() { return m_FocusedObject; }

    // Without focus on a desktop system, no events are processed.
    static bool IgnoresEventsWithoutFocus();
    bool WithoutFocus();
    void PollState();
    bool IsUsable();
    bool WantsActivation();
    void OnActivated();
    void OnDeactivated() { ResetPointers(); }
    void ProcessFrame();
    bool SendSelectedUpdate();
    // A held input moves once, again after the repeat delay, then at the repeat rate; a turn of
    // 90 degrees or more, or a fresh button press, moves at once.
    bool SendMove();
    // Both can fire in one frame; the cancel goes to the object selected after the submit.
    bool SendSubmitAndCancel();
    Vector2 ReadMoveVector();
    void ProcessMouse() { ProcessMouseWithId(0); }
    void ProcessMouseWithId(int32_t id);
    void HandleMouseButton(ButtonFrameState* state);
};
} // namespace Managed::VorunEngine::UIEvents
