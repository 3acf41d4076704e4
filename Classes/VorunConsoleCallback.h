#pragma once
// The shell's console callback, installed at start-up. This host has no system log beside
// standard output, so it only lets every text through to standard output.
#include <cstdarg>
#include <cstdint>

bool VorunConsoleCallback(int32_t level, const char* format, va_list args);
