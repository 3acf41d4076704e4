/*
 * Defines the record, entries and assembly macros, which must come before the include that uses
 * them.
 */
#include "Modules/UI/UIScriptingClasses.h"

#define SCRIPTING_CLASS_TABLE_RECORD UIScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/UI/UIScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.UIModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"
