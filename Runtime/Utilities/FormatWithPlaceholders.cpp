/*
 * Replaces {0} to {9} in a pattern with the given texts. The variadic form collects its arguments
 * into an array and hands it to the list form, which runs the same expansion twice, first to
 * measure and then to write.
 */
#include "Runtime/Utilities/FormatWithPlaceholders.h"

#include <cstdarg>
#include <cstring>

namespace
{
// One pass over the pattern: measures when `out` is null, writes otherwise.
size_t ExpandPlaceholders(const char* pattern, const char* const* texts, const size_t* lengths, size_t count, char* out)
{
    size_t size = 0;
    auto emit = [&](const char* text, size_t length)
    {
        if (out != nullptr)
            std::memcpy(out + size, text, length);
        size += length;
    };

    const char* p = pattern;
    while (*p != '\0')
    {
        // Doubled braces are tested before groups, so "{{0}}" gives the literal "{0}" and not a
        // text in braces.
        if (p[0] == '{' && p[1] == '{')
        {
            emit("{", 1);
            p += 2;
            continue;
        }
        if (p[0] == '}' && p[1] == '}')
        {
            emit("}", 1);
            p += 2;
            continue;
        }
        if (p[0] != '{')
        {
            emit(p, 1);
            ++p;
            continue;
        }

        const char* close = std::strchr(p, '}');
        // A group that is never closed extends to the end of the pattern.
        const char* groupEnd = close != nullptr ? close + 1 : p + std::strlen(p);
        if (p[1] >= '0' && p[1] <= '9')
        {
            // Only the first digit selects the text, and the rest of the group is skipped: "{12}"
            // uses text 1.
            const size_t index = static_cast<size_t>(p[1] - '0');
            if (index < count)
                emit(texts[index], lengths[index]);
            else
                emit(p, static_cast<size_t>(groupEnd - p));
        }
        p = groupEnd;
    }
    return size;
}
} // namespace

EngineString FormatWithPlaceholdersList(const char* pattern, const char* const* texts, size_t count)
{
    if (count > kMaxPlaceholderTexts)
        count = kMaxPlaceholderTexts;
    size_t lengths[kMaxPlaceholderTexts];
    for (size_t i = 0; i < count; ++i)
    {
        if (texts[i] == nullptr)
        {
            // A null text ends the list, and placeholders for it and later texts are copied as
            // written.
            count = i;
            break;
        }
        lengths[i] = std::strlen(texts[i]);
    }

    // Measured first so the result is allocated once and written in place.
    const size_t length = ExpandPlaceholders(pattern, texts, lengths, count, nullptr);
    EngineString result(kMemString);
    result.resize(length);
    // Needs the same arguments as the measuring pass, so that it writes exactly the length
    // reserved.
    ExpandPlaceholders(pattern, texts, lengths, count, result.data());
    return result;
}

EngineString FormatWithPlaceholders(const char* pattern, ...)
{
    const char* texts[kMaxPlaceholderTexts];
    size_t count = 0;
    va_list arguments;
    va_start(arguments, pattern);
    // The caller ends the list with a null pointer, which is optional only when
    // kMaxPlaceholderTexts texts are passed, since reading stops there.
    while (count < kMaxPlaceholderTexts)
    {
        const char* text = va_arg(arguments, const char*);
        if (text == nullptr)
            break;
        texts[count++] = text;
    }
    va_end(arguments);
    return FormatWithPlaceholdersList(pattern, texts, count);
}
