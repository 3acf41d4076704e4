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
// The languages' numbers, as the engine's platform facts give them.
enum class SystemLanguage : int32_t
{
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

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
    static SystemLanguage get_systemLanguage();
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
