#pragma once
// The physics module's class table: one slot per managed class or static method of
// "VorunEngine.PhysicsModule.dll" that the module's native code uses, in the order of PhysicsScriptingClassEntries.def.
// Read it through GetPhysicsScriptingClasses(); a null slot is a missing class or method.
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingTypes.h"

struct PhysicsScriptingClasses
{
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_FIELD
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_FIELD
#include "Modules/Physics/PhysicsScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};

inline constexpr uint32_t kPhysicsScriptingClassesCount = 11;
static_assert(sizeof(PhysicsScriptingClasses) == kPhysicsScriptingClassesCount * sizeof(void*));

// GetPhysicsScriptingClasses (builds on first access), InitPhysicsScriptingClasses (the builder, also run by the
// script manager), CleanupPhysicsScriptingClasses (frees the record).
DECLARE_SCRIPTING_CLASS_TABLE(PhysicsScriptingClasses)

// The entries behind the slots, in slot order.
const ScriptingClassTableDescriptor& GetPhysicsScriptingClassesDescriptor();
