#pragma once
// Console output that the platform shell can intercept. Any thread may print; the callback is
// called on the printing thread.
#include <cstdarg>
#include <cstdint>

// Called with the text's level, format and arguments. Returning false means the text was
// handled; returning true lets it through to standard output as well.
using ConsoleCallback = bool (*)(int32_t level, const char* format, va_list args);
void SetConsoleCallback(ConsoleCallback callback);
ConsoleCallback GetConsoleCallback();

// The level of plain console output.
constexpr int32_t kConsoleLevelPrint = 5;

void PrintToConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintToConsoleV(int32_t level, const char* format, va_list args);
void PrintToConsoleWithLevel(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Prints long text line by line, each piece at most `limit` characters (1023 for -1 or any
// limit below 1). Leading CR and LF are skipped, as is each run of CR and LF after a line.
void PrintMultilineToConsole(const char* text, int32_t limit = -1);
