#pragma once
// VorunEngine.UIEvents.UIInputSource: the device as the input modules read it. Every member is
// virtual and forwards to the engine's input, so a script (or a test) can put its own source in
// a module's place. Main thread.
#include "Managed/EngineApi/core/CoreModuleInput.h"
#include "Managed/UI/UIEvents/UIComponentBase.h"

namespace Managed::VorunEngine::UIEvents
{
struct UIInputSource : UIComponentBase
{
    void Construct() { UIComponentBase::Construct(); }

    TorvicString* get_compositionString() { return Input::get_compositionString(); }
    IMECompositionMode get_imeCompositionMode() { return Input::get_imeCompositionMode(); }
    void set_imeCompositionMode(IMECompositionMode value) { Input::set_imeCompositionMode(value); }
    Vector2 get_compositionCursorPos() { return Input::get_compositionCursorPos(); }
    void set_compositionCursorPos(Vector2 value) { Input::set_compositionCursorPos(value); }
    bool get_mousePresent() { return Input::get_mousePresent(); }
    bool GetMouseButtonDown(int32_t button) { return Input::GetMouseButtonDown(button); }
    bool GetMouseButtonUp(int32_t button) { return Input::GetMouseButtonUp(button); }
    bool GetMouseButton(int32_t button) { return Input::GetMouseButton(button); }
    // The z coordinate dropped.
    Vector2 get_mousePosition();
    Vector2 get_mouseScrollDelta() { return Input::get_mouseScrollDelta(); }
    bool get_touchSupported() { return Input::get_touchSupported(); }
    int32_t get_touchCount() { return Input::get_touchCount(); }
    Touch GetTouch(int32_t index) { return Input::GetTouch(index); }
    float GetAxisRaw(TorvicString* axisName) { return Input::GetAxisRaw(axisName); }
    bool GetButtonDown(TorvicString* buttonName) { return Input::GetButtonDown(buttonName); }
};
} // namespace Managed::VorunEngine::UIEvents
