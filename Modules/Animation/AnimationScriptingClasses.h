#pragma once
// The animation module's class table: one slot per managed class or static method of
// "VorunEngine.AnimationModule.dll" that the module's native code uses, in the order of
// AnimationScriptingClassEntries.def. Read it through GetAnimationScriptingClasses(); a null slot is a missing class or
// method.
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingTypes.h"

struct AnimationScriptingClasses
{
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_FIELD
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_FIELD
#include "Modules/Animation/AnimationScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};

inline constexpr uint32_t kAnimationScriptingClassesCount = 29;
static_assert(sizeof(AnimationScriptingClasses) == kAnimationScriptingClassesCount * sizeof(void*));

// GetAnimationScriptingClasses (builds on first access), InitAnimationScriptingClasses (the builder, also run by the
// script manager), CleanupAnimationScriptingClasses (frees the record).
DECLARE_SCRIPTING_CLASS_TABLE(AnimationScriptingClasses)

// The entries behind the slots, in slot order.
const ScriptingClassTableDescriptor& GetAnimationScriptingClassesDescriptor();
