#include "Modules/Audio/AudioScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableInvoker.h"

#define SCRIPTING_CLASS_TABLE_RECORD AudioScriptingClasses
#define SCRIPTING_CLASS_TABLE_ENTRIES "Modules/Audio/AudioScriptingClassEntries.def"
#define SCRIPTING_CLASS_TABLE_ASSEMBLY "VorunEngine.AudioModule.dll"
#include "Runtime/Scripting/ScriptingClassTableDefinition.inl"

ScriptingObjectPtr InvokeAudioSettingsOnAudioManagerUpdate(ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetAudioScriptingClasses()->AudioSettings_InvokeOnAudioManagerUpdate, exception);
}

ScriptingObjectPtr InvokeAudioSettingsOnAudioSourcePlay(ScriptingObjectPtr audioSource, ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetAudioScriptingClasses()->AudioSettings_InvokeOnAudioSourcePlay, exception,
                                  [&](ScriptingArguments& arguments) { arguments.AddObject(audioSource); });
}
