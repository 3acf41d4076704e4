#pragma once
// The system log of this host: standard error, one entry a line. Any thread; each entry is
// written whole.
#include <cstdarg>

void NSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NSLogv(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// True when standard error and standard output are one file (same device and inode: the terminal
// both share, 2>&1, or the same file opened twice), so what reaches one shows in the other. False
// when either cannot be queried. Any thread.
bool SystemLogIsStandardOutput();
