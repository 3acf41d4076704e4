#pragma once
// The physics module's class table: one slot per managed class or static method of
// "VorunEngine.PhysicsModule.dll" that the module's native code uses, in the order of PhysicsScriptingClassEntries.def.
// Read it through GetPhysicsScriptingClasses(); a null slot is a missing class or method.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

// PhysicsScriptingClasses; GetPhysicsScriptingClasses (builds on first access), InitPhysicsScriptingClasses (the
// builder, also run by the script manager), CleanupPhysicsScriptingClasses (frees the record),
// GetPhysicsScriptingClassesDescriptor.
#define SCRIPTING_CLASS_TABLE_RECORD PhysicsScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/Physics/PhysicsScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_COUNT 11
#include "Runtime/Scripting/ScriptingClassTableRecord.inl"
