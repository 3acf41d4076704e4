#pragma once
// The engine's one log path. Any thread may post; hooks are installed during start-up before
// other threads run.
#include <cstdarg>
#include <cstdint>

// Mode bits of a log entry. The log type and console level are derived from them.
enum LogMode : int32_t
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeWarning = 0x200,
    kLogModeOutOfMemory = 0x8000,
    kLogModeException = 0x20000,
    kLogModeNoStacktrace = 0x40000,
    kLogModeUnchanged = 0x400000,
};

// The same numbering as the managed log type.
enum LogType : int32_t
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

struct LogEntry
{
    const char* message = "";
    const char* strippedStacktrace = "";
    const char* stacktrace = "";
    int32_t errorNum = 0;
    const char* file = "";
    int32_t line = 0;
    int32_t mode = 0;
    int32_t instanceID = 0;
    int32_t identifier = 0;
    void* userData = nullptr;
    bool forwardToListeners = true;
};

void PostLogEntry(const LogEntry& entry);

// Posts a message with empty traces, forwarded to the listeners.
void PostLogMessage(const char* message, int32_t mode, int32_t instanceID = 0, const char* file = "",
                    int32_t line = 0);

// Console output that the platform shell can intercept.
void PrintToConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintToConsoleV(int32_t level, const char* format, va_list args);

// Engine call sites pass the empty file text and their line.
#define ErrorString(message) PostLogMessage((message), kLogModeError, 0, "", __LINE__)
#define ErrorStringObject(message, instanceID) PostLogMessage((message), kLogModeError, (instanceID), "", __LINE__)
#define WarningString(message) PostLogMessage((message), kLogModeWarning, 0, "", __LINE__)
#define WarningStringObject(message, instanceID) PostLogMessage((message), kLogModeWarning, (instanceID), "", __LINE__)
#define LogString(message) PostLogMessage((message), kLogModeLog, 0, "", __LINE__)
#define LogStringWithMode(message, mode) PostLogMessage((message), (mode), 0, "", __LINE__)
