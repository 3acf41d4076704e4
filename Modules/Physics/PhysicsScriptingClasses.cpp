#include "Modules/Physics/PhysicsScriptingClasses.h"

namespace
{
const ScriptingClassTableEntry kPhysicsEntries[] = {
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_ENTRY
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_ENTRY
#include "Modules/Physics/PhysicsScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
static_assert(sizeof(kPhysicsEntries) / sizeof(kPhysicsEntries[0]) == kPhysicsScriptingClassesCount);

const ScriptingClassTableDescriptor kPhysicsDescriptor = {"VorunEngine.PhysicsModule.dll", kPhysicsEntries,
                                                          kPhysicsScriptingClassesCount};
} // namespace

DEFINE_SCRIPTING_CLASS_TABLE(PhysicsScriptingClasses, kPhysicsDescriptor)

const ScriptingClassTableDescriptor& GetPhysicsScriptingClassesDescriptor() { return kPhysicsDescriptor; }
