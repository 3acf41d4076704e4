#pragma once
// The text-rendering module's class table: one slot per managed class or static method of
// "VorunEngine.TextRenderingModule.dll" that the module's native code uses, in the order of
// TextRenderingScriptingClassEntries.def. Read it through GetTextRenderingScriptingClasses(); a null slot is a missing
// class or method.
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingTypes.h"

struct TextRenderingScriptingClasses
{
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_FIELD
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_FIELD
#include "Modules/TextRendering/TextRenderingScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};

inline constexpr uint32_t kTextRenderingScriptingClassesCount = 6;
static_assert(sizeof(TextRenderingScriptingClasses) == kTextRenderingScriptingClassesCount * sizeof(void*));

// GetTextRenderingScriptingClasses (builds on first access), InitTextRenderingScriptingClasses (the builder, also run
// by the script manager), CleanupTextRenderingScriptingClasses (frees the record).
DECLARE_SCRIPTING_CLASS_TABLE(TextRenderingScriptingClasses)

// The entries behind the slots, in slot order.
const ScriptingClassTableDescriptor& GetTextRenderingScriptingClassesDescriptor();
