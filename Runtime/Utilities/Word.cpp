/*
 * Implements byte-wise string comparisons, prefix and suffix tests and ASCII lowering. Ordering
 * functions return the difference of the first unequal bytes, so callers may rely on its sign
 * only. The case-insensitive forms run the same loops over bytes passed through ToLowerAscii.
 */
#include "Runtime/Utilities/Word.h"

#include "Runtime/Utilities/EngineString.h"

namespace
{
// Plain char may be signed, where byte 0xC3 would be -61 and sort before ASCII; the cast makes it
// 195.
inline int Byte(char c) { return static_cast<unsigned char>(c); }
inline int FoldedByte(char c) { return Byte(ToLowerAscii(c)); }
} // namespace

int StrCmp(const char* a, const char* b)
{
    // Only the end of a needs testing: if b ends first, its NUL differs from the byte in a and
    // stops the loop.
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return Byte(*a) - Byte(*b);
}

int StrICmp(const char* a, const char* b)
{
    while (*a != '\0' && FoldedByte(*a) == FoldedByte(*b))
    {
        ++a;
        ++b;
    }
    return FoldedByte(*a) - FoldedByte(*b);
}

int StrNICmp(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const int difference = FoldedByte(a[i]) - FoldedByte(b[i]);
        // With no difference, a NUL in a means both strings ended here, so nothing beyond it is
        // read.
        if (difference != 0 || a[i] == '\0')
            return difference;
    }
    return 0;
}

int StrNCmp(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const int difference = Byte(a[i]) - Byte(b[i]);
        if (difference != 0 || a[i] == '\0')
            return difference;
    }
    return 0;
}

bool BeginsWith(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
    {
        // A text shorter than the prefix fails here, as its NUL cannot equal a prefix byte.
        if (*text != *prefix)
            return false;
    }
    return true;
}

bool BeginsWithCaseInsensitive(const char* text, const char* prefix)
{
    for (; *prefix != '\0'; ++text, ++prefix)
    {
        if (ToLowerAscii(*text) != ToLowerAscii(*prefix))
            return false;
    }
    return true;
}

bool EndsWith(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    // Must precede the subtraction below, which is unsigned and would wrap: 3 - 7 gives a huge
    // offset.
    if (length < suffixLength)
        return false;
    const char* tail = text + (length - suffixLength);
    for (size_t i = 0; i < suffixLength; ++i)
    {
        if (tail[i] != suffix[i])
            return false;
    }
    return true;
}

bool EndsWithCaseInsensitive(const char* text, size_t length, const char* suffix, size_t suffixLength)
{
    if (length < suffixLength)
        return false;
    const char* tail = text + (length - suffixLength);
    for (size_t i = 0; i < suffixLength; ++i)
    {
        if (ToLowerAscii(tail[i]) != ToLowerAscii(suffix[i]))
            return false;
    }
    return true;
}

EngineString ToLower(const EngineString& text)
{
    EngineString lowered(text);
    for (char& c : lowered)
        c = ToLowerAscii(c);
    return lowered;
}
