#pragma once
// The Game Center module's class table: one slot per managed class or static method of
// "VorunEngine.GameCenterModule.dll" that the module's native code uses, in the order of
// GameCenterScriptingClassEntries.def. Read it through GetGameCenterScriptingClasses(); a null slot is a missing class
// or method.
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingTypes.h"

struct GameCenterScriptingClasses
{
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_FIELD
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_FIELD
#include "Modules/GameCenter/GameCenterScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};

inline constexpr uint32_t kGameCenterScriptingClassesCount = 26;
static_assert(sizeof(GameCenterScriptingClasses) == kGameCenterScriptingClassesCount * sizeof(void*));

// GetGameCenterScriptingClasses (builds on first access), InitGameCenterScriptingClasses (the builder, also run by the
// script manager), CleanupGameCenterScriptingClasses (frees the record).
DECLARE_SCRIPTING_CLASS_TABLE(GameCenterScriptingClasses)

// The entries behind the slots, in slot order.
const ScriptingClassTableDescriptor& GetGameCenterScriptingClassesDescriptor();
