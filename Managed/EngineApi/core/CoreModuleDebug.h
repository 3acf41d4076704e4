#pragma once
// Script logging: VorunEngine.Debug forwards to one default logger (VorunEngine.ScriptLogger),
// which drops entries by type before anything is formatted and hands the rest to its sink; the
// default sink (VorunEngine.DebugLogHandler) formats and posts them to the engine's log. Takes no
// locks; any thread attached to the runtime may log.
#include "Managed/EngineApi/core/CoreModuleColorsAndBounds.h"
#include "Managed/EngineApi/core/CoreModuleObject.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// Also the severity order the filter uses.
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

struct ILogSink : System::Object
{
    void LogFormat(LogType logType, VorunEngine::Object* context, TorvicString* format,
                   TorvicArrayOf<System::Object*>* args);
    void LogException(System::Exception* exception, VorunEngine::Object* context);
};

struct IScriptLogger : ILogSink
{
    void Log(LogType logType, System::Object* message);
    void Log(LogType logType, System::Object* message, VorunEngine::Object* context);
};

struct ScriptLogger : System::Object
{
    ILogSink* sink;
    bool enabled;
    LogType filterType;

    void Construct(ILogSink* logSink);
    ILogSink* get_sink() { return sink; }
    void set_sink(ILogSink* value) { sink = value; }
    bool get_enabled() { return enabled; }
    void set_enabled(bool value) { enabled = value; }
    LogType get_filterType() { return filterType; }
    void set_filterType(LogType value) { filterType = value; }

    bool IsTypeAllowed(LogType logType);
    // The fixed null-message text, else the message's own ToString.
    static TorvicString* MessageText(System::Object* message);
    void Log(LogType logType, System::Object* message) { Log(logType, message, nullptr); }
    void Log(LogType logType, System::Object* message, VorunEngine::Object* context);
    void LogFormat(LogType logType, VorunEngine::Object* context, TorvicString* format,
                   TorvicArrayOf<System::Object*>* args);
    // Only `enabled` applies; no type filter.
    void LogException(System::Exception* exception, VorunEngine::Object* context);
};

struct DebugLogHandler : System::Object
{
    // Class-library formatting errors (a null format) reach the caller.
    void LogFormat(LogType logType, VorunEngine::Object* context, TorvicString* format,
                   TorvicArrayOf<System::Object*>* args);
    void LogException(System::Exception* exception, VorunEngine::Object* context);
    static void Internal_Log(LogType level, TorvicString* msg, VorunEngine::Object* obj);
    static void Internal_LogException(System::Exception* exception, VorunEngine::Object* obj);
};

struct Debug : System::Object
{
    // A DebugLogHandler in a ScriptLogger, made by the class constructor.
    static inline IScriptLogger* s_Logger = nullptr;
    static void InitializeStatics();

    static IScriptLogger* get_defaultLogger();
    static void Log(System::Object* message);
    static void Log(System::Object* message, VorunEngine::Object* context);
    static void LogError(System::Object* message);
    static void LogError(System::Object* message, VorunEngine::Object* context);
    static void LogErrorFormat(VorunEngine::Object* context, TorvicString* format,
                               TorvicArrayOf<System::Object*>* args);
    static void LogWarning(System::Object* message);
    static void LogWarning(System::Object* message, VorunEngine::Object* context);
    static void LogWarningFormat(VorunEngine::Object* context, TorvicString* format,
                                 TorvicArrayOf<System::Object*>* args);
    static void LogException(System::Exception* exception) { LogException(exception, nullptr); }
    static void LogException(System::Exception* exception, VorunEngine::Object* context);
    // Debug lines for the duration in seconds; the player draws none.
    static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest);
    static void DrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest);
    static void DrawRay(Vector3 start, Vector3 direction, Color color, float duration)
    {
        DrawRay(start, direction, color, duration, true);
    }
    static void DrawLine_Injected(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest);
};
} // namespace Managed::VorunEngine
