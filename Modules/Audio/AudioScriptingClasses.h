#pragma once
// The audio module's class table: one slot per managed class or static method of
// "VorunEngine.AudioModule.dll" that the module's native code uses, in the order of AudioScriptingClassEntries.def.
// Read it through GetAudioScriptingClasses(); a null slot is a missing class or method.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

// AudioScriptingClasses; GetAudioScriptingClasses (builds on first access), InitAudioScriptingClasses (the builder,
// also run by the script manager), CleanupAudioScriptingClasses (frees the record), GetAudioScriptingClassesDescriptor.
#define SCRIPTING_CLASS_TABLE_RECORD AudioScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/Audio/AudioScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_COUNT 11
#include "Runtime/Scripting/ScriptingClassTableRecord.inl"

// Each invoker calls one static method slot; with an exception slot the exception is stored
// there and not logged, without one it is logged. A null method slot makes no managed call:
// "Failed to call function because it was null" and a null result.
ScriptingObjectPtr InvokeAudioSettingsOnAudioManagerUpdate(ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeAudioSettingsOnAudioConfigurationChanged(bool deviceWasChanged,
                                                                  ScriptingObjectPtr* exception = nullptr);
ScriptingObjectPtr InvokeAudioSettingsOnAudioSourcePlay(ScriptingObjectPtr audioSource,
                                                        ScriptingObjectPtr* exception = nullptr);
// The sample provider's notifications on its managed object: "InvokeSampleFramesAvailable", or
// "InvokeSampleFramesOverflow" when overflow is set, with the frame count. The calling thread (the
// provider's producer) is attached to the domain first; an exception is logged.
void InvokeAudioSampleProviderNotification(ScriptingObjectPtr provider, ScriptingDomainPtr domain, bool overflow,
                                           uint32_t frameCount);
