#pragma once
// `MessageLog`: each line submitted in its rich-text input field is appended to its rich-text log
// as "[hh:mm:ss] line" (local time), and the field is made ready for the next line; the log grows
// without limit. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"
#include "Managed/Quillo/QLR_InputField.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/UI/UIScrollbar.h"

namespace Managed::Demo
{
struct MessageLog : VorunEngine::MonoBehaviour
{
    Quillo::QLR_InputField* input;
    Quillo::QLR_Text* log;
    VorunEngine::UI::Scrollbar* scrollbar;

    void OnEnable();
    void OnDisable();
    void OnSubmitted(TorvicString* text);

  private:
    void Listen(bool add);
};
} // namespace Managed::Demo
