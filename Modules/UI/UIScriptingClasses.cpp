#include "Modules/UI/UIScriptingClasses.h"

namespace
{
const ScriptingClassTableEntry kUIEntries[] = {
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_ENTRY
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_ENTRY
#include "Modules/UI/UIScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
static_assert(sizeof(kUIEntries) / sizeof(kUIEntries[0]) == kUIScriptingClassesCount);

const ScriptingClassTableDescriptor kUIDescriptor = {"VorunEngine.UIModule.dll", kUIEntries, kUIScriptingClassesCount};
} // namespace

DEFINE_SCRIPTING_CLASS_TABLE(UIScriptingClasses, kUIDescriptor)

const ScriptingClassTableDescriptor& GetUIScriptingClassesDescriptor() { return kUIDescriptor; }
