/*
 * Builds a native content from the fields of a managed one, without running managed code; a null
 * argument gives a warning and a default content.
 */
#include "Modules/IMGUI/Bindings/GUIContentArgument.h"

#include "Managed/EngineApi/imgui/IMGUIGUIContent.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/LogAssert.h"

GUIContent GUIContentArgument(ScriptingObjectPtr content)
{
    GUIContent native;
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        return native;
    }
    auto* managed = reinterpret_cast<Managed::VorunEngine::GUIContent*>(content);
    native.text.AssignFromScriptingString(managed->m_Text);
    native.tooltip.AssignFromScriptingString(managed->m_Tooltip);
    // Without an image the native content keeps the image value it was constructed with.
    if (managed->m_Image != nullptr)
        native.image = GetInstanceIDFromScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>(managed->m_Image));
    return native;
}
