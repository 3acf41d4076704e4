#pragma once
// The web-request module's class table: one slot per managed class or static method of
// "VorunEngine.VorunWebRequestModule.dll" that the module's native code uses, in the order of
// VorunWebRequestScriptingClassEntries.def. Read it through GetVorunWebRequestScriptingClasses(); a null slot is a
// missing class or method.
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingTypes.h"

struct VorunWebRequestScriptingClasses
{
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_FIELD
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_FIELD
#include "Modules/VorunWebRequest/VorunWebRequestScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};

inline constexpr uint32_t kVorunWebRequestScriptingClassesCount = 7;
static_assert(sizeof(VorunWebRequestScriptingClasses) == kVorunWebRequestScriptingClassesCount * sizeof(void*));

// GetVorunWebRequestScriptingClasses (builds on first access), InitVorunWebRequestScriptingClasses (the builder, also
// run by the script manager), CleanupVorunWebRequestScriptingClasses (frees the record).
DECLARE_SCRIPTING_CLASS_TABLE(VorunWebRequestScriptingClasses)

// The entries behind the slots, in slot order.
const ScriptingClassTableDescriptor& GetVorunWebRequestScriptingClassesDescriptor();
