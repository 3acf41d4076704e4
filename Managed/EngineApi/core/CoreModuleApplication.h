#pragma once
// VorunEngine.Application: the running application's queries (one internal call each) and its
// global events, held in static delegate fields that the engine raises through five callbacks it
// finds by name. The handler fields are loaded and stored atomically: the log callback arrives on
// any attached thread. Main thread otherwise.
#include "Managed/EngineApi/core/CoreModuleDebug.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct Application : System::Object
{
    // VorunEngine.Application/LogMessageHandler (message, stack trace, type).
    struct LogMessageHandler : System::MulticastDelegate
    {
    };
    // VorunEngine.Application/MemoryWarningHandler ().
    struct MemoryWarningHandler : System::MulticastDelegate
    {
    };

    static inline MemoryWarningHandler* memoryWarning = nullptr;
    static inline LogMessageHandler* logMessageHandler = nullptr;
    static inline LogMessageHandler* threadedLogMessageHandler = nullptr;
    // A System.Func`1<System.Boolean>.
    static inline System::Func_1* quitRequested = nullptr;
    static inline System::Action* quitting = nullptr;

    static bool get_isPlaying();
    static bool get_isEditor();
    static int32_t get_platform();
    static TorvicString* get_streamingAssetsPath();
    static TorvicString* get_persistentDataPath();
    static void OpenURL(TorvicString* url);
    static void set_targetFrameRate(int32_t value);
    static int32_t get_systemLanguage();
    static int32_t get_internetReachability();
    static void SetLogCallbackDefined(bool defined);

    // System.InvalidCastException (the field unchanged) when the result is no LogMessageHandler.
    static void add_messageLogged(LogMessageHandler* value);
    static void remove_messageLogged(LogMessageHandler* value);

    // The main-thread handler only for entries of the main thread, then the threaded one.
    static void CallLogCallback(TorvicString* logString, TorvicString* stackTrace, LogType type,
                                bool invokedOnMainThread);
    static void CallLowMemory();
    // Asks each handler in order until one answers false; a raising one is logged and skipped.
    static bool Internal_ApplicationWantsToQuit();
    static void Internal_ApplicationQuit();
    // Once per frame, before rendering: runs the before-render queue.
    static void InvokeOnBeforeRender();
};
} // namespace Managed::VorunEngine
