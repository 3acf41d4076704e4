#include "Modules/Audio/AudioScriptingClasses.h"

#include "Runtime/Scripting/ScriptingClassTableInvoker.h"

namespace
{
const ScriptingClassTableEntry kAudioEntries[] = {
#define SCRIPTING_CLASS_ENTRY SCRIPTING_CLASS_TABLE_CLASS_ENTRY
#define SCRIPTING_METHOD_ENTRY SCRIPTING_CLASS_TABLE_METHOD_ENTRY
#include "Modules/Audio/AudioScriptingClassEntries.def"
#undef SCRIPTING_CLASS_ENTRY
#undef SCRIPTING_METHOD_ENTRY
};
static_assert(sizeof(kAudioEntries) / sizeof(kAudioEntries[0]) == kAudioScriptingClassesCount);

const ScriptingClassTableDescriptor kAudioDescriptor = {"VorunEngine.AudioModule.dll", kAudioEntries,
                                                        kAudioScriptingClassesCount};
} // namespace

DEFINE_SCRIPTING_CLASS_TABLE(AudioScriptingClasses, kAudioDescriptor)

const ScriptingClassTableDescriptor& GetAudioScriptingClassesDescriptor() { return kAudioDescriptor; }

ScriptingObjectPtr InvokeAudioSettingsOnAudioManagerUpdate(ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetAudioScriptingClasses()->AudioSettings_InvokeOnAudioManagerUpdate, exception);
}

ScriptingObjectPtr InvokeAudioSettingsOnAudioSourcePlay(ScriptingObjectPtr audioSource, ScriptingObjectPtr* exception)
{
    return InvokeClassTableMethod(GetAudioScriptingClasses()->AudioSettings_InvokeOnAudioSourcePlay, exception,
                                  [&](ScriptingArguments& arguments) { arguments.AddObject(audioSource); });
}
