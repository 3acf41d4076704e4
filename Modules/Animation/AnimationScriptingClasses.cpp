/*
 * Defines the animation module's class table: the three macros tell the included template its
 * record, entries and assembly.
 */
#include "Modules/Animation/AnimationScriptingClasses.h"

#define SCRIPTING_CLASS_TABLE_RECORD AnimationScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/Animation/AnimationScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.AnimationModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"
