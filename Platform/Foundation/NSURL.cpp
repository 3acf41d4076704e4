#include "Platform/Foundation/NSURL.h"

#include <cctype>
#include <cstring>

std::optional<std::string> NSURLWithString(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr)
            return std::nullopt;
        if (c == '%' && (i + 2 >= length || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                         !std::isxdigit(static_cast<unsigned char>(text[i + 2]))))
            return std::nullopt;
    }
    return std::string(text, length);
}
