#pragma once
// The shell's console-output hook, installed when no debugger traces the process: the engine
// calls it before it writes console text; it writes the text to the system log (NSLogv) and
// returns true, so the engine still writes it to standard output as well. The system log of this
// host is standard error: where that is the same file as standard output (a terminal both share,
// 2>&1), the copy is left out, so each line shows once. Any thread.
#include <cstdarg>
#include <cstdint>

bool VorunConsoleCallback(int32_t level, const char* format, va_list args);
