#pragma once
// The system log of this host: standard error, one entry a line. Any thread; each entry is
// written whole.
#include <cstdarg>

void NSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NSLogv(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
