/*
 * Formats printf-style text into engine strings or caller buffers. The variadic functions only
 * wrap their va_list forms, and all of them end in VFormatToBuffer, which handles truncation and
 * format errors.
 */
#include "Runtime/Utilities/FormatString.h"

#include <cstdio>

EngineString FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    EngineString result = VFormatString(format, arguments);
    va_end(arguments);
    return result;
}

EngineString VFormatString(const char* format, va_list arguments)
{
    char buffer[kFormatStringMaxLength + 1];
    const size_t written = VFormatToBuffer(buffer, sizeof(buffer), format, arguments);
    // VFormatToBuffer reports the buffer size when the text was cut.
    const size_t length = written < sizeof(buffer) ? written : kFormatStringMaxLength;
    return EngineString(buffer, length, kMemString);
}

size_t FormatToBuffer(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const size_t result = VFormatToBuffer(buffer, size, format, arguments);
    va_end(arguments);
    return result;
}

size_t VFormatToBuffer(char* buffer, size_t size, const char* format, va_list arguments)
{
    // Must come first, because the error branch below writes buffer[0].
    if (size == 0)
        return 0;
    const int length = std::vsnprintf(buffer, size, format, arguments);
    if (length < 0)
    {
        buffer[0] = '\0';
        return 0;
    }
    const size_t full = static_cast<size_t>(length);
    // With size 8, a 10-character text returns 8 although 7 characters were stored, so a result
    // equal to size tells the caller that the text was cut.
    return full < size ? full : size;
}
