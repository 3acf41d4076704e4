/*
 * Expands the shared class table definition for this module; the three macros must be set before
 * the .inl include.
 */
#include "Modules/GameCenter/GameCenterScriptingClasses.h"

#define SCRIPTING_CLASS_TABLE_RECORD GameCenterScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/GameCenter/GameCenterScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.GameCenterModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"
