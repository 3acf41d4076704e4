#pragma once
// The Game Center module's class table: one slot per managed class or static method of
// "VorunEngine.GameCenterModule.dll" that the module's native code uses, in the order of
// GameCenterScriptingClassEntries.def. Read it through GetGameCenterScriptingClasses(); a null slot is a missing class
// or method.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

// GameCenterScriptingClasses; GetGameCenterScriptingClasses (builds on first access), InitGameCenterScriptingClasses
// (the builder, also run by the script manager), CleanupGameCenterScriptingClasses (frees the record),
// GetGameCenterScriptingClassesDescriptor.
#define SCRIPTING_CLASS_TABLE_RECORD GameCenterScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/GameCenter/GameCenterScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_COUNT 26
#include "Runtime/Scripting/ScriptingClassTableRecord.inl"
