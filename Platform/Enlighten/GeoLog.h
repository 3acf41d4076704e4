#pragma once
// The kit's log. Reports go to the installed handler (the engine's console), or nowhere.
namespace Geo
{
enum LogSeverity : int
{
    kLogInfo = 1,
    kLogWarning = 8,
    kLogError = 16,
};

using LogHandler = void (*)(int severity, const char* message);

void SetLogHandler(LogHandler handler);
void GeoPrintf(int severity, const char* format, ...) __attribute__((format(printf, 2, 3)));
} // namespace Geo
