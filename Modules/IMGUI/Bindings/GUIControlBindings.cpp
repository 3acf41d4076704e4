// The engine side of GUI.DoLabel and GUI.DoButton: the managed content as the native content
// (its texts referred to, not copied, for the length of the call; a null content warns and
// counts as empty) and the native label and button on the current display's GUI state. The
// style arrives as the pointer to its native record. Main thread.
#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Modules/IMGUI/Bindings/GUIContentArgument.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Modules/IMGUI/Module/GUIControls.h"
#include "Modules/IMGUI/Public/GUIStyle.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <iterator>

namespace
{
const GUIStyle& Style(void* style)
{
    if (style == nullptr)
        RaiseNullException("GetRef");
    return *static_cast<const GUIStyle*>(style);
}

void DoLabel(const Rectf* position, ScriptingObjectPtr content, void* style)
{
    const GUIStyle& native = Style(style);
    if (DisplayGUIState* state = GetCurrentDisplayGUIState())
        DoLabelControl(*state, *position, GUIContentArgument(content), native);
}

bool DoButton(const Rectf* position, ScriptingObjectPtr content, void* style)
{
    const GUIStyle& native = Style(style);
    DisplayGUIState* state = GetCurrentDisplayGUIState();
    return state != nullptr && DoButtonControl(*state, *position, GUIContentArgument(content), native);
}

const InternalCallDefinition kControlCalls[] = {
    {"VorunEngine.GUI::INTERNAL_CALL_DoLabel", reinterpret_cast<const void*>(&DoLabel)},
    {"VorunEngine.GUI::INTERNAL_CALL_DoButton", reinterpret_cast<const void*>(&DoButton)},
};
const InternalCallTable g_ControlCalls(0, kControlCalls, std::size(kControlCalls));
} // namespace
