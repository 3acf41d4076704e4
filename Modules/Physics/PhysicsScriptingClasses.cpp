/*
 * Expands the shared class-table definition with the physics module's record name, entry list and
 * assembly name.
 */
#include "Modules/Physics/PhysicsScriptingClasses.h"

#define SCRIPTING_CLASS_TABLE_RECORD PhysicsScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/Physics/PhysicsScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.PhysicsModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"
