// Temporary body: prints each message. Replaced by the full log path.
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

void PostLogEntry(const LogEntry& entry) { std::printf("%s\n", entry.message); }

void PostLogMessage(const char* message, int32_t mode, int32_t instanceID, const char* file, int32_t line)
{
    LogEntry entry;
    entry.message = message;
    entry.mode = mode;
    entry.instanceID = instanceID;
    entry.file = file;
    entry.line = line;
    PostLogEntry(entry);
}

void PrintToConsoleV(int32_t, const char* format, va_list args)
{
    std::vfprintf(stdout, format, args);
    std::fflush(stdout);
}

void PrintToConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintToConsoleV(5, format, args);
    va_end(args);
}
