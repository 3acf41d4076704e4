#pragma once
// The immediate-mode GUI module's class table: one slot per managed class or static method of
// "VorunEngine.IMGUIModule.dll" that the module's native code uses, in the order of IMGUIScriptingClassEntries.def.
// Read it through GetIMGUIScriptingClasses(); a null slot is a missing class or method.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

// IMGUIScriptingClasses; GetIMGUIScriptingClasses (builds on first access), InitIMGUIScriptingClasses (the builder,
// also run by the script manager), CleanupIMGUIScriptingClasses (frees the record), GetIMGUIScriptingClassesDescriptor.
#define SCRIPTING_CLASS_TABLE_RECORD IMGUIScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/IMGUI/IMGUIScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_COUNT 13
#include "Runtime/Scripting/ScriptingClassTableRecord.inl"

// Each invoker calls one static method slot; with an exception slot the exception is stored
// there and not logged, without one it is logged. A null method slot makes no managed call:
// "Failed to call function because it was null" and a null result.
ScriptingObjectPtr InvokeEventMakeMasterEventCurrent(int32_t displayIndex, ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeGUICallWindowDelegate(ScriptingObjectPtr function, int32_t id, int32_t instanceID,
                                               ScriptingObjectPtr skin, int32_t forceRect, float width, float height,
                                               ScriptingObjectPtr style, ScriptingObjectPtr* exception = nullptr);
// The managed bool result; false after an exception.
bool InvokeGUIUtilityEndGUIFromException(ScriptingObjectPtr exceptionObject, ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeGUIUtilityBeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout,
                                            ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeGUIUtilityEndGUI(int32_t layoutType, ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeGUIUtilityRemoveCapture(ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeGUIUtilityTakeCapture(ScriptingObjectPtr* exception = nullptr);
