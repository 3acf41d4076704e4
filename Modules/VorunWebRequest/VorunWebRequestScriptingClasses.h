#pragma once
// The web-request module's class table: one slot per managed class or static method of
// "VorunEngine.VorunWebRequestModule.dll" that the module's native code uses, in the order of
// VorunWebRequestScriptingClassEntries.def. Read it through GetVorunWebRequestScriptingClasses(); a null slot is a
// missing class or method.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

// VorunWebRequestScriptingClasses; GetVorunWebRequestScriptingClasses (builds on first access),
// InitVorunWebRequestScriptingClasses (the builder, also run by the script manager),
// CleanupVorunWebRequestScriptingClasses (frees the record), GetVorunWebRequestScriptingClassesDescriptor.
#define SCRIPTING_CLASS_TABLE_RECORD VorunWebRequestScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/VorunWebRequest/VorunWebRequestScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_COUNT 7
#include "Runtime/Scripting/ScriptingClassTableRecord.inl"
