/*
 * Converts text between UTF-8 and UTF-16. Each converter loops over the source, decodes one
 * character to a code point and writes it in the other form. A character is taken whole or not at
 * all: on an early stop the source position rests on its first byte or unit, and the target
 * position just past the last complete output. The two wrappers at the end run the converters in
 * lenient mode and reduce the result to a flag and a count.
 */
#include "Runtime/Utilities/UnicodeConversion.h"

namespace
{
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kMaxBMP = 0xFFFF;
constexpr char32_t kMaxUnicode = 0x10FFFF;
constexpr char32_t kSurrogateHighStart = 0xD800;
constexpr char32_t kSurrogateHighEnd = 0xDBFF;
constexpr char32_t kSurrogateLowStart = 0xDC00;
constexpr char32_t kSurrogateLowEnd = 0xDFFF;

// Trailing bytes by lead byte. Leads 0xF8-0xFF describe 5- and 6-byte forms that are never legal.
constexpr uint8_t TrailingBytesForLead(uint8_t lead)
{
    // A stray trailing byte (0x80 to 0xBF) also lands here; IsLegalUTF8 then rejects it as a
    // one-byte sequence.
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// What the lead-byte mark and the 0x80 of every trailing byte add to a value accumulated as
// value * 64 + byte, by trailing-byte count.
constexpr char32_t kOffsetsFromUTF8[6] = {0x00000000, 0x00003080, 0x000E2080, 0x03C82080, 0xFA082080, 0x82082080};

// Lead-byte marks by sequence length (index 1 to 6).
constexpr uint8_t kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// The bounds the byte after `lead` must lie in for the sequence to be well-formed.
constexpr void SecondByteBounds(uint8_t lead, uint8_t& low, uint8_t& high)
{
    low = 0x80;
    high = 0xBF;
    // The narrowed bounds shut out overlong forms, surrogates and values that are too large. E0 A0
    // 80 is 0x800, the first value that needs three bytes; ED 9F BF is 0xD7FF, the last before the
    // surrogates; F0 90 80 80 is 0x10000 and F4 8F BF BF is 0x10FFFF.
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
}

// 0xC0 and 0xC1 could only encode values below 0x80, which fit in one byte, and leads above 0xF4
// start beyond 0x10FFFF.
bool IsLegalLead(uint8_t lead) { return lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4); }

// Whether the `available` bytes at the end of the input could begin a well-formed sequence of
// more bytes; if not, the input is ill-formed rather than merely cut short.
bool IsLegalTruncatedUTF8(const uint8_t* bytes, size_t available)
{
    if (!IsLegalLead(bytes[0]) || bytes[0] < 0x80)
        return false;
    if (available < 2)
        return true;
    uint8_t low, high;
    SecondByteBounds(bytes[0], low, high);
    if (bytes[1] < low || bytes[1] > high)
        return false;
    for (size_t i = 2; i < available; ++i)
    {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return false;
    }
    return true;
}
} // namespace

bool IsLegalUTF8(const uint8_t* bytes, size_t length)
{
    // Comes first because an empty input has no bytes[0] to read.
    if (length < 1 || length > 4)
        return false;
    for (size_t i = 2; i < length; ++i)
    {
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return false;
    }
    if (length >= 2)
    {
        uint8_t low, high;
        SecondByteBounds(bytes[0], low, high);
        if (bytes[1] < low || bytes[1] > high)
            return false;
    }
    return IsLegalLead(bytes[0]);
}

ConversionResult ConvertUTF8ToUTF16(const uint8_t** sourceStart, const uint8_t* sourceEnd, char16_t** targetStart,
                                    ConversionFlags flags)
{
    ConversionResult result = kConversionOK;
    const uint8_t* source = *sourceStart;
    char16_t* target = *targetStart;
    while (source < sourceEnd)
    {
        const size_t trailing = TrailingBytesForLead(*source);
        const size_t available = static_cast<size_t>(sourceEnd - source);
        // The sequence takes trailing + 1 bytes. This test must precede IsLegalUTF8, which would
        // otherwise read past sourceEnd.
        if (trailing >= available)
        {
            // A cut sequence is only "exhausted" if more bytes could still make it legal.
            result = IsLegalTruncatedUTF8(source, available) ? kConversionSourceExhausted : kConversionSourceIllegal;
            break;
        }
        if (!IsLegalUTF8(source, trailing + 1))
        {
            result = kConversionSourceIllegal;
            break;
        }

        char32_t ch = 0;
        for (size_t i = 0; i <= trailing; ++i)
            ch = (ch << 6) + source[i];
        // The sum still holds the mark bits, which come off in one step. C3 A9: 0xC3 * 64 + 0xA9 =
        // 0x3169, less 0x3080 is 0xE9.
        ch -= kOffsetsFromUTF8[trailing];

        // Values from 0x10000 to 0x10FFFF match neither of the first two branches, so strict mode
        // replaces them too and still reports kConversionOK.
        const bool surrogate = ch >= kSurrogateHighStart && ch <= kSurrogateLowEnd;
        if (ch <= kMaxBMP && !surrogate)
        {
            *target++ = static_cast<char16_t>(ch);
        }
        else if ((surrogate || ch > kMaxUnicode) && flags == kStrictConversion)
        {
            result = kConversionSourceIllegal;
            break;
        }
        else
        {
            *target++ = static_cast<char16_t>(kReplacementCharacter);
        }
        source += trailing + 1;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF16ToUTF8(const char16_t** sourceStart, const char16_t* sourceEnd, uint8_t** targetStart,
                                    uint8_t* targetEnd, ConversionFlags flags)
{
    ConversionResult result = kConversionOK;
    const char16_t* source = *sourceStart;
    uint8_t* target = *targetStart;
    while (source < sourceEnd)
    {
        // Kept so that an early stop can hand back the whole character; for a pair, source has
        // moved two units by the time the room is tested.
        const char16_t* unitStart = source;
        char32_t ch = *source++;
        if (ch >= kSurrogateHighStart && ch <= kSurrogateHighEnd)
        {
            // A high surrogate that ends the input is not checked in either mode and is encoded as
            // it stands: 0xD800 gives ED A0 80.
            if (source < sourceEnd)
            {
                const char32_t low = *source;
                if (low >= kSurrogateLowStart && low <= kSurrogateLowEnd)
                {
                    // D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    ch = 0x10000 + ((ch - kSurrogateHighStart) << 10) + (low - kSurrogateLowStart);
                    ++source;
                }
                else if (flags == kStrictConversion)
                {
                    source = unitStart;
                    result = kConversionSourceIllegal;
                    break;
                }
            }
        }
        else if (ch >= kSurrogateLowStart && ch <= kSurrogateLowEnd && flags == kStrictConversion)
        {
            source = unitStart;
            result = kConversionSourceIllegal;
            break;
        }

        const size_t bytes = ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
        // Tested before the first byte is written, so a character is never split.
        if (static_cast<size_t>(targetEnd - target) < bytes)
        {
            source = unitStart;
            result = kConversionTargetExhausted;
            break;
        }
        target += bytes;
        // Bytes are written last to first, six bits at a time, and the lead mark goes on what
        // remains: 0x20AC gives AC, then 82, then E2.
        uint8_t* write = target;
        for (size_t i = bytes; i > 1; --i)
        {
            *--write = static_cast<uint8_t>((ch | 0x80) & 0xBF);
            ch >>= 6;
        }
        *--write = static_cast<uint8_t>(ch | kFirstByteMark[bytes]);
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

bool UTF8ToUTF16(const char* bytes, size_t byteCount, char16_t* units, size_t* unitCount)
{
    const uint8_t* source = reinterpret_cast<const uint8_t*>(bytes);
    char16_t* target = units;
    if (ConvertUTF8ToUTF16(&source, source + byteCount, &target, kLenientConversion) == kConversionSourceIllegal)
    {
        *unitCount = 0;
        return false;
    }
    *unitCount = static_cast<size_t>(target - units);
    return true;
}

bool UTF16ToUTF8(const char16_t* units, size_t unitCount, char* bytes, size_t* byteCount)
{
    const char16_t* source = units;
    uint8_t* target = reinterpret_cast<uint8_t*>(bytes);
    // A unit takes at most three bytes, and a pair four for its two units, so this bound never
    // stops the conversion.
    if (ConvertUTF16ToUTF8(&source, units + unitCount, &target, target + 4 * unitCount, kLenientConversion) ==
        kConversionSourceIllegal)
    {
        *byteCount = 0;
        return false;
    }
    *byteCount = static_cast<size_t>(target - reinterpret_cast<uint8_t*>(bytes));
    return true;
}
