/*
 * Defines the audio module's class table record and calls managed methods through its slots. The
 * AudioSettings invokers pass a slot, the caller's exception slot and, where there are arguments,
 * a lambda that appends them to InvokeClassTableMethod. The sample provider notification assembles
 * its invocation by hand, because it calls on an object and must attach its thread first.
 */
#include "Modules/Audio/AudioScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableInvoker.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

// The definition include below reads these macros, so they have to be set before it; the record
// and entry list must match those in the header.
#define SCRIPTING_CLASS_TABLE_RECORD AudioScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/Audio/AudioScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.AudioModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"

ScriptingObjectPtr InvokeAudioSettingsOnAudioManagerUpdate(ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetAudioScriptingClasses()->AudioSettings_InvokeOnAudioManagerUpdate, exception);
}

ScriptingObjectPtr InvokeAudioSettingsOnAudioConfigurationChanged(bool deviceWasChanged, ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetAudioScriptingClasses()->AudioSettings_InvokeOnAudioConfigurationChanged,
                                  exception,
                                  [&](ScriptingArguments& arguments) { arguments.AddBoolean(deviceWasChanged); });
}

ScriptingObjectPtr InvokeAudioSettingsOnAudioSourcePlay(ScriptingObjectPtr audioSource, ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetAudioScriptingClasses()->AudioSettings_InvokeOnAudioSourcePlay, exception,
                                  [&](ScriptingArguments& arguments) { arguments.AddObject(audioSource); });
}

void InvokeAudioSampleProviderNotification(ScriptingObjectPtr provider, ScriptingDomainPtr domain, bool overflow,
                                           uint32_t frameCount)
{
    // Attached before the table is read or a managed call is made, and held until the function
    // returns.
    ScopedScriptingThreadAttach attach(domain);
    const AudioScriptingClasses* classes = GetAudioScriptingClasses();
    ScriptingInvocation invocation(provider, overflow ? classes->AudioSampleProvider_InvokeSampleFramesOverflow
                                                      : classes->AudioSampleProvider_InvokeSampleFramesAvailable);
    ScriptingObjectPtr* exception = nullptr;
    ScriptingObjectPtr local = nullptr;
    // On false the function ends here, before an argument is added or a managed call is made.
    if (!PrepareClassTableInvocation(invocation, exception, local))
        return;
    invocation.arguments.AddInt(static_cast<int32_t>(frameCount));
    invocation.Invoke(exception);
}
