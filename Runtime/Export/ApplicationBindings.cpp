// The native side of the managed VorunEngine.Application: play state, platform, well-known
// folders, URL opening, frame rate, language, reachability and the managed log callback. Main
// thread, except the script log listener, which runs on whatever thread logs.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Export/ScriptShellCalls.h"
#include "Runtime/Files/WellKnownFolders.h"
#include "Runtime/Misc/PlayerLoop/PlayerLoop.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/PlatformFacts.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <iterator>

namespace
{
bool GetIsPlaying() { return IsWorldPlaying(); }
bool GetIsEditor() { return false; }
int32_t GetPlatform() { return GetRuntimePlatform(); }

ScriptingStringPtr NewString(const EngineString& text) { return ScriptingStringNewLength(text.c_str(), text.size()); }
ScriptingStringPtr GetStreamingAssetsPathString() { return NewString(GetStreamingAssetsPath()); }
ScriptingStringPtr GetPersistentDataPathString() { return NewString(GetPersistentDataPath()); }

// A null URL opens nothing.
void OpenURL(ScriptingStringPtr url)
{
    if (GetScriptShellCalls().openURL != nullptr)
        GetScriptShellCalls().openURL(ScriptingStringArgument(url).ToUTF8OrNull());
}

// Hands every log entry to Application.CallLogCallback, on threads attached to the runtime
// while the script manager exists.
void ScriptLogListener(const LogEntry& entry, LogType type, bool onMainThread)
{
    if (GetMonoManagerPtr() == nullptr || !ScriptingThreadIsAttached())
        return;
    ScriptingMethodPtr callback = GetCoreScriptingClasses()->Application_CallLogCallback;
    if (callback == nullptr)
        return;
    ScriptingInvocation invocation(callback);
    invocation.arguments.AddString(entry.message);
    invocation.arguments.AddString(entry.strippedStacktrace);
    invocation.arguments.AddInt(type);
    invocation.arguments.AddBoolean(onMainThread);
    invocation.logException = false;
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
        LogScriptingException(exception, 0, nullptr, false);
}

// The script log listener is in the log listeners at most once, however often scripts define the callback.
Mutex g_ScriptLogListenerMutex;
bool g_ScriptLogListenerRegistered = false;

void SetLogCallbackDefined(bool defined)
{
    Mutex::AutoLock lock(g_ScriptLogListenerMutex);
    if (defined == g_ScriptLogListenerRegistered)
        return;
    if (defined)
        g_ScriptLogListenerRegistered = GlobalCallbacks::Get().logMessage.Register(&ScriptLogListener);
    else
    {
        GlobalCallbacks::Get().logMessage.Unregister(&ScriptLogListener);
        g_ScriptLogListenerRegistered = false;
    }
}

#define APPLICATION_CALL(member, function)                                                                             \
    {                                                                                                                  \
        "VorunEngine.Application::" member, reinterpret_cast<const void*>(&function)                                   \
    }
const InternalCallDefinition kApplicationCalls[] = {
    APPLICATION_CALL("get_isPlaying", GetIsPlaying),
    APPLICATION_CALL("get_isEditor", GetIsEditor),
    APPLICATION_CALL("get_platform", GetPlatform),
    APPLICATION_CALL("get_streamingAssetsPath", GetStreamingAssetsPathString),
    APPLICATION_CALL("get_persistentDataPath", GetPersistentDataPathString),
    APPLICATION_CALL("OpenURL", OpenURL),
    APPLICATION_CALL("set_targetFrameRate", SetTargetFrameRate),
    APPLICATION_CALL("get_systemLanguage", GetSystemLanguage),
    APPLICATION_CALL("SetLogCallbackDefined", SetLogCallbackDefined),
    APPLICATION_CALL("get_internetReachability", GetInternetReachability),
};
#undef APPLICATION_CALL
const InternalCallTable g_ApplicationCalls(0, kApplicationCalls, std::size(kApplicationCalls));
} // namespace
