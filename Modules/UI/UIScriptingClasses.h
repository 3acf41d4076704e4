#pragma once
// The UI module's class table: one slot per managed class or static method of
// "VorunEngine.UIModule.dll" that the module's native code uses, in the order of UIScriptingClassEntries.def.
// Read it through GetUIScriptingClasses(); a null slot is a missing class or method.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

// UIScriptingClasses; GetUIScriptingClasses (builds on first access), InitUIScriptingClasses (the builder, also run
// by the script manager), CleanupUIScriptingClasses (frees the record), GetUIScriptingClassesDescriptor.
#define SCRIPTING_CLASS_TABLE_RECORD UIScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/UI/UIScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_COUNT 1
#include "Runtime/Scripting/ScriptingClassTableRecord.inl"
