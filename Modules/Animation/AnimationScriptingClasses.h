#pragma once
// The animation module's class table: one slot per managed class or static method of
// "VorunEngine.AnimationModule.dll" that the module's native code uses, in the order of
// AnimationScriptingClassEntries.def. Read it through GetAnimationScriptingClasses(); a null slot is a missing class or
// method.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

// AnimationScriptingClasses; GetAnimationScriptingClasses (builds on first access), InitAnimationScriptingClasses (the
// builder, also run by the script manager), CleanupAnimationScriptingClasses (frees the record),
// GetAnimationScriptingClassesDescriptor.
#define SCRIPTING_CLASS_TABLE_RECORD AnimationScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/Animation/AnimationScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_COUNT 29
#include "Runtime/Scripting/ScriptingClassTableRecord.inl"
