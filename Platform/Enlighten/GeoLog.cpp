/*
 * Formats log messages and hands them to one process-wide handler, held in an atomic so it can be
 * swapped while other threads log.
 */
#include "Platform/Enlighten/GeoLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace Geo
{
namespace
{
std::atomic<LogHandler> g_LogHandler{nullptr};
}

void SetLogHandler(LogHandler handler) { g_LogHandler.store(handler); }

void GeoPrintf(int severity, const char* format, ...)
{
    LogHandler handler = g_LogHandler.load();
    if (handler == nullptr)
        return;
    // vsnprintf cuts longer messages to 1023 characters plus the terminator.
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    handler(severity, message);
}
} // namespace Geo
