#include "Modules/Animation/AnimationScriptingClasses.h"

namespace
{
const ScriptingClassTableEntry kAnimationEntries[] = {
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_ENTRY
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_ENTRY
#include "Modules/Animation/AnimationScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
static_assert(sizeof(kAnimationEntries) / sizeof(kAnimationEntries[0]) == kAnimationScriptingClassesCount);

const ScriptingClassTableDescriptor kAnimationDescriptor = {"VorunEngine.AnimationModule.dll", kAnimationEntries,
                                                            kAnimationScriptingClassesCount};
} // namespace

DEFINE_SCRIPTING_CLASS_TABLE(AnimationScriptingClasses, kAnimationDescriptor)

const ScriptingClassTableDescriptor& GetAnimationScriptingClassesDescriptor() { return kAnimationDescriptor; }
