#pragma once
// How the allocators report: through two hooks, which the log path installs when it starts (the
// allocators sit below logging and cannot call it). A log report carries the entry's mode bits and
// the reporting source line; a console text is printed as it is. Without hooks a log report goes
// to stderr as its text and a line break, a console text to stdout. Any thread may report.
#include "Runtime/Primitives/LogMode.h"

#include <cstdint>

using AllocatorLogHook = void (*)(const char* message, int32_t mode, int32_t line);
using AllocatorConsoleHook = void (*)(const char* text);

// Null restores the default of that hook.
void SetAllocatorReportHooks(AllocatorLogHook logHook, AllocatorConsoleHook consoleHook);

void PostAllocatorMessage(const char* message, int32_t mode, int32_t line);
void PrintAllocatorConsoleText(const char* text);

#define AllocatorErrorString(message) PostAllocatorMessage((message), kLogModeError, __LINE__)
#define AllocatorWarningString(message) PostAllocatorMessage((message), kLogModeWarning, __LINE__)
#define AllocatorLogWithMode(message, mode) PostAllocatorMessage((message), (mode), __LINE__)
