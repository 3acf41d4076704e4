#include "Modules/GameCenter/GameCenterScriptingClasses.h"

namespace
{
const ScriptingClassTableEntry kGameCenterEntries[] = {
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_ENTRY
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_ENTRY
#include "Modules/GameCenter/GameCenterScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
static_assert(sizeof(kGameCenterEntries) / sizeof(kGameCenterEntries[0]) == kGameCenterScriptingClassesCount);

const ScriptingClassTableDescriptor kGameCenterDescriptor = {"VorunEngine.GameCenterModule.dll", kGameCenterEntries,
                                                             kGameCenterScriptingClassesCount};
} // namespace

DEFINE_SCRIPTING_CLASS_TABLE(GameCenterScriptingClasses, kGameCenterDescriptor)

const ScriptingClassTableDescriptor& GetGameCenterScriptingClassesDescriptor() { return kGameCenterDescriptor; }
