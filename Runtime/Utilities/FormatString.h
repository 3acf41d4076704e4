#pragma once
// printf-style formatting into engine strings and caller buffers. Any thread.
#include "Runtime/Utilities/EngineString.h"

#include <cstdarg>
#include <cstddef>

// Results longer than kFormatStringMaxLength characters are cut there.
constexpr size_t kFormatStringMaxLength = 10239;

EngineString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
EngineString VFormatString(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// The buffer is always terminated at size - 1 (nothing is written when size is 0). Returns
// min(size, length of the full text); a format error counts as an empty text.
size_t FormatToBuffer(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
size_t VFormatToBuffer(char* buffer, size_t size, const char* format, va_list arguments)
    __attribute__((format(printf, 3, 0)));
