#include "Runtime/Allocator/AllocatorLog.h"

#include <atomic>
#include <cstdio>

namespace
{
// Constant-initialised, so reports from static initialisers find valid (null) hooks.
constinit std::atomic<AllocatorLogHook> g_LogHook{nullptr};
constinit std::atomic<AllocatorConsoleHook> g_ConsoleHook{nullptr};
} // namespace

void SetAllocatorReportHooks(AllocatorLogHook logHook, AllocatorConsoleHook consoleHook)
{
    g_LogHook.store(logHook, std::memory_order_release);
    g_ConsoleHook.store(consoleHook, std::memory_order_release);
}

void PostAllocatorMessage(const char* message, int32_t mode, int32_t line)
{
    if (AllocatorLogHook hook = g_LogHook.load(std::memory_order_acquire))
    {
        hook(message, mode, line);
        return;
    }
    std::fprintf(stderr, "%s\n", message);
}

void PrintAllocatorConsoleText(const char* text)
{
    if (AllocatorConsoleHook hook = g_ConsoleHook.load(std::memory_order_acquire))
    {
        hook(text);
        return;
    }
    std::fputs(text, stdout);
    std::fflush(stdout);
}
