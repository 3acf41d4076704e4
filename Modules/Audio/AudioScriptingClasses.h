#pragma once
// The audio module's class table: one slot per managed class or static method of
// "VorunEngine.AudioModule.dll" that the module's native code uses, in the order of AudioScriptingClassEntries.def.
// Read it through GetAudioScriptingClasses(); a null slot is a missing class or method.
#include "Runtime/Scripting/ScriptingClassTable.h"
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

struct AudioScriptingClasses
{
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_FIELD
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_FIELD
#include "Modules/Audio/AudioScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};

inline constexpr uint32_t kAudioScriptingClassesCount = 11;
static_assert(sizeof(AudioScriptingClasses) == kAudioScriptingClassesCount * sizeof(void*));

// GetAudioScriptingClasses (builds on first access), InitAudioScriptingClasses (the builder, also run by the
// script manager), CleanupAudioScriptingClasses (frees the record).
DECLARE_SCRIPTING_CLASS_TABLE(AudioScriptingClasses)

// The entries behind the slots, in slot order.
const ScriptingClassTableDescriptor& GetAudioScriptingClassesDescriptor();

// Each invoker calls one static method slot; with an exception slot the exception is stored
// there and not logged, without one it is logged. A null method slot makes no managed call:
// "Failed to call function because it was null" and a null result.
ScriptingObjectPtr InvokeAudioSettingsOnAudioManagerUpdate(ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeAudioSettingsOnAudioSourcePlay(ScriptingObjectPtr audioSource,
                                                        ScriptingObjectPtr* exception = nullptr);
