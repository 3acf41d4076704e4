#include "Modules/TextRendering/TextRenderingScriptingClasses.h"

namespace
{
const ScriptingClassTableEntry kTextRenderingEntries[] = {
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_ENTRY
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_ENTRY
#include "Modules/TextRendering/TextRenderingScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
static_assert(sizeof(kTextRenderingEntries) / sizeof(kTextRenderingEntries[0]) == kTextRenderingScriptingClassesCount);

const ScriptingClassTableDescriptor kTextRenderingDescriptor = {
    "VorunEngine.TextRenderingModule.dll", kTextRenderingEntries, kTextRenderingScriptingClassesCount};
} // namespace

DEFINE_SCRIPTING_CLASS_TABLE(TextRenderingScriptingClasses, kTextRenderingDescriptor)

const ScriptingClassTableDescriptor& GetTextRenderingScriptingClassesDescriptor() { return kTextRenderingDescriptor; }
