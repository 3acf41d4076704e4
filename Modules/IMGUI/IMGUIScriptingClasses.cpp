/*
 * Defines the GUI module's class table and wraps managed GUI methods in typed native functions. A
 * wrapper takes its method from the table, adds the arguments and invokes it, in all but one case
 * through InvokeClassTableMethod. The exception pointer lets a caller such as CallOnGUI see what
 * the managed method threw.
 */
#include "Modules/IMGUI/IMGUIScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableInvoker.h"

// The .inl takes its input from these three macros, so they must be defined above its include. The
// assembly name is also spelled out in IMGUIModule::GetGUIStyleClass; keep the two equal.
#define SCRIPTING_CLASS_TABLE_RECORD IMGUIScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/IMGUI/IMGUIScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.IMGUIModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"

ScriptingObjectPtr InvokeEventMakeMasterEventCurrent(int32_t displayIndex, ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetIMGUIScriptingClasses()->Event_Internal_MakeMasterEventCurrent, exception,
                                  [&](ScriptingArguments& arguments) { arguments.AddInt(displayIndex); });
}

ScriptingObjectPtr InvokeGUICallWindowDelegate(ScriptingObjectPtr function, int32_t id, int32_t instanceID,
                                               ScriptingObjectPtr skin, int32_t forceRect, float width, float height,
                                               ScriptingObjectPtr style, ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetIMGUIScriptingClasses()->GUI_CallWindowDelegate, exception,
                                  [&](ScriptingArguments& arguments)
                                  {
                                      // Arguments are added by position. id and instanceID are
                                      // both integers, so swapping them would still compile.
                                      arguments.AddObject(function);
                                      arguments.AddInt(id);
                                      arguments.AddInt(instanceID);
                                      arguments.AddObject(skin);
                                      arguments.AddInt(forceRect);
                                      arguments.AddFloat(width);
                                      arguments.AddFloat(height);
                                      arguments.AddObject(style);
                                  });
}

// Prepares its own invocation because the result is a bool. exceptionObject is the argument for
// the managed method, while exception receives what that method throws itself. When the call
// cannot be prepared the answer is false, which CallOnGUI takes as a real error and logs.
bool InvokeGUIUtilityEndGUIFromException(ScriptingObjectPtr exceptionObject, ScriptingObjectPtr* exception)
{
    ScriptingInvocation invocation(GetIMGUIScriptingClasses()->GUIUtility_EndGUIFromException);
    ScriptingObjectPtr local = nullptr;
    if (!PrepareClassTableInvocation(invocation, exception, local))
        return false;
    invocation.arguments.AddObject(exceptionObject);
    return invocation.InvokeBool(exception);
}

ScriptingObjectPtr InvokeGUIUtilityBeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout,
                                            ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetIMGUIScriptingClasses()->GUIUtility_BeginGUI, exception,
                                  [&](ScriptingArguments& arguments)
                                  {
                                      // The order differs from CallOnGUI's own parameters, where
                                      // the layout comes before the skin; all three are integers,
                                      // so the compiler will not notice a mix-up.
                                      arguments.AddInt(skinMode);
                                      arguments.AddInt(instanceID);
                                      arguments.AddInt(useGUILayout);
                                  });
}

// CallOnGUI comes here only when neither BeginGUI nor OnGUI threw; otherwise
// InvokeGUIUtilityEndGUIFromException takes its place.
ScriptingObjectPtr InvokeGUIUtilityEndGUI(int32_t layoutType, ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetIMGUIScriptingClasses()->GUIUtility_EndGUI, exception,
                                  [&](ScriptingArguments& arguments) { arguments.AddInt(layoutType); });
}

ScriptingObjectPtr InvokeGUIUtilityRemoveCapture(ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetIMGUIScriptingClasses()->GUIUtility_RemoveCapture, exception);
}

ScriptingObjectPtr InvokeGUIUtilityTakeCapture(ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetIMGUIScriptingClasses()->GUIUtility_TakeCapture, exception);
}
