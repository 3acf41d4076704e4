#pragma once
// The UI module's class table: one slot per managed class or static method of
// "VorunEngine.UIModule.dll" that the module's native code uses, in the order of UIScriptingClassEntries.def.
// Read it through GetUIScriptingClasses(); a null slot is a missing class or method.
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingTypes.h"

struct UIScriptingClasses
{
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_FIELD
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_FIELD
#include "Modules/UI/UIScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};

inline constexpr uint32_t kUIScriptingClassesCount = 1;
static_assert(sizeof(UIScriptingClasses) == kUIScriptingClassesCount * sizeof(void*));

// GetUIScriptingClasses (builds on first access), InitUIScriptingClasses (the builder, also run by the
// script manager), CleanupUIScriptingClasses (frees the record).
DECLARE_SCRIPTING_CLASS_TABLE(UIScriptingClasses)

// The entries behind the slots, in slot order.
const ScriptingClassTableDescriptor& GetUIScriptingClassesDescriptor();
