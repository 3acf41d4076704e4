#pragma once
// The engine's one log path. Any thread may post. Each entry is printed on the console in the
// log line format, handed to the log listeners (GlobalCallbacks::logMessage) and to the log
// callback. Hooks may be changed from any thread; they are normally set during start-up.
#include "Runtime/Primitives/LogMode.h"
#include "Runtime/Utilities/ConsoleOutput.h"

#include <cstdint>

class EngineString;

// The same numbering as the managed log type.
enum LogType : int32_t
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
    // Not the number of types (five): the stack-trace settings keep six slots, and slot 5, which no
    // type selects, is still set and read like the others.
    kLogTypeCount = 6,
};

enum StackTraceLogType : int32_t
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};

struct LogEntry
{
    const char* message = "";
    const char* strippedStacktrace = "";
    const char* stacktrace = "";
    int32_t errorNum = 0;
    // Engine call sites pass the empty string.
    const char* file = "";
    int32_t line = 0;
    int32_t mode = 0;
    int32_t instanceID = 0;
    // Passed through to the log callback; 0 and null at the engine's call sites.
    int32_t identifier = 0;
    void* userData = nullptr;
    // Set: the entry reaches the log listeners.
    bool forwardToListeners = true;
};

// Attaches stack traces by the entry's type (a copy; the caller's entry is not changed), then
// writes it. Never fails outward: missing hooks and deep nesting only reduce what is printed.
void PostLogEntry(const LogEntry& entry);
// Listeners, console, log callback. Logging from inside logging works one level deep per
// thread; deeper entries are dropped.
void WriteLogEntry(const LogEntry& entry);

// Posts a message with empty traces, forwarded to the listeners.
void PostLogMessage(const char* message, int32_t mode, int32_t instanceID = 0, const char* file = "", int32_t line = 0);

LogType GetLogTypeFromMode(int32_t mode);
// The level handed to the console printer: 3, 2, 1 or 0.
int32_t GetConsoleLevelFromMode(int32_t mode);

// Six slots indexed by log type, all None at first. Out-of-range types are ignored.
void SetStackTraceLogTypeForAll(StackTraceLogType value);
void SetStackTraceLogType(LogType type, StackTraceLogType value);
StackTraceLogType GetStackTraceLogType(LogType type);

// Installed by the scripting bridge; consulted for types set to ScriptOnly. It fills the two
// traces and may change the file and line.
using StackTraceProvider = void (*)(const EngineString& message, EngineString& strippedStacktrace,
                                    EngineString& stacktrace, int32_t errorNum, EngineString& file, int32_t& line,
                                    int32_t mode, int32_t instanceID);
void SetStackTraceProvider(StackTraceProvider provider);

// A hook for an embedding host; nothing in the engine installs one. It alone receives the
// "Assertion failed: " prefix of assert entries.
using LogCallback = void (*)(const char* text, int32_t errorNum, const char* file, int32_t line, int32_t mode,
                             int32_t instanceID, int32_t identifier, void* userData);
void SetLogCallback(LogCallback callback);

// Runtime shutdown: frees what the log path still holds.
void CleanupLogging();

// Engine call sites pass the empty file text and their line.
#define ErrorString(message) PostLogMessage((message), kLogModeError, 0, "", __LINE__)
#define ErrorStringObject(message, instanceID) PostLogMessage((message), kLogModeError, (instanceID), "", __LINE__)
#define WarningString(message) PostLogMessage((message), kLogModeWarning, 0, "", __LINE__)
#define WarningStringObject(message, instanceID) PostLogMessage((message), kLogModeWarning, (instanceID), "", __LINE__)
#define LogString(message) PostLogMessage((message), kLogModeLog, 0, "", __LINE__)
#define LogStringWithMode(message, mode) PostLogMessage((message), (mode), 0, "", __LINE__)
