// Objects, boxes, arrays and strings.
#include "Platform/Torvic/TorvicInternal.h"

#include <cstring>
#include <string>

// Reserves instanceSize bytes, header included, and runs no constructor. Null for a null class or
// when the allocator gives none.
TorvicObject* torvic_object_new(TorvicClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return TorvicAllocate(klass, static_cast<size_t>(klass->instanceSize));
}

TorvicObject* torvic_value_box(TorvicClass* klass, const void* value)
{
    TorvicObject* box = torvic_object_new(klass);
    // Raises where torvic_object_new returns null, so callers need not check the box. A null class
    // ends here as well.
    if (box == nullptr)
        torvic_raise_exception(
            torvic_exception_from_name_msg(torvic_get_corlib(), "System", "OutOfMemoryException", nullptr));
    // Copies the value without the header: for an instanceSize of 24 that is 8 bytes, and value
    // must point to at least that many.
    std::memcpy(torvic_object_unbox(box), value, static_cast<size_t>(klass->instanceSize) - kTorvicObjectHeaderSize);
    return box;
}

// Reports an unsuitable class, an excessive length and a failed allocation alike by returning
// null; raising is left to the caller.
TorvicArray* torvic_array_new_specific(TorvicClass* arrayClass, uint64_t length)
{
    if (arrayClass == nullptr || arrayClass->rank != 1 || arrayClass->arrayElementSize < 0)
        return nullptr;
    const uint64_t elementSize = static_cast<uint64_t>(arrayClass->arrayElementSize);
    // Dividing the limit avoids the overflow that length * elementSize could run into. The
    // elements may take up to 2^40 bytes, so with 8-byte elements the longest length is 2^37. An
    // element size of zero counts as 1 to keep the division valid.
    if (length > (uint64_t(1) << 40) / (elementSize == 0 ? 1 : elementSize))
        return nullptr;
    TorvicArray* array =
        reinterpret_cast<TorvicArray*>(TorvicAllocate(arrayClass, kTorvicArrayHeaderSize + length * elementSize));
    if (array != nullptr)
        array->length = length;
    return array;
}

TorvicArray* torvic_array_new(TorvicClass* elementClass, uint64_t length)
{
    return torvic_array_new_specific(torvic_array_class_get(elementClass, 1), length);
}

// The length is in UTF-16 units, not characters, and the units are copied without checking
// surrogate pairs. Null text is accepted with length 0.
TorvicString* torvic_string_new_utf16(const char16_t* text, int32_t length)
{
    if (length < 0 || (text == nullptr && length > 0))
        return nullptr;
    TorvicClass* stringClass = TorvicCore().string;
    // One extra unit keeps the characters NUL-terminated for native readers.
    const size_t size = offsetof(TorvicString, chars) + (static_cast<size_t>(length) + 1) * sizeof(char16_t);
    TorvicString* string = reinterpret_cast<TorvicString*>(TorvicAllocate(stringClass, size));
    if (string == nullptr)
        return nullptr;
    string->length = length;
    if (length > 0)
        std::memcpy(string->chars, text, static_cast<size_t>(length) * sizeof(char16_t));
    return string;
}

namespace
{
// Decodes one UTF-8 sequence; ill-formed input yields U+FFFD and consumes one byte.
char32_t DecodeUtf8(const unsigned char* s, size_t n, size_t& used)
{
    const unsigned char b = s[0];
    // Set before any check, so each early return consumes one byte and the callers' loops move
    // forward even on bad input.
    used = 1;
    if (b < 0x80)
        return b;
    int count;
    char32_t cp;
    // The lead byte gives the number of continuation bytes and the top bits of the code point. For
    // E2 82 AC, count is 2 and cp goes from 0x2 to 0x82 to 0x20AC.
    if ((b & 0xE0) == 0xC0)
        count = 1, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0)
        count = 2, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0)
        count = 3, cp = b & 0x07;
    else
        return 0xFFFD;
    // The sequence needs count + 1 bytes; one cut off by the end of the input is ill-formed.
    if (static_cast<size_t>(count) >= n)
        return 0xFFFD;
    for (int i = 1; i <= count; ++i)
    {
        if ((s[i] & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    // Smallest code point for each count, which rejects overlong forms: C0 80 decodes to 0, below
    // 0x80, and yields U+FFFD. Surrogates and values above 0x10FFFF are refused too.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[count] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    used = static_cast<size_t>(count) + 1;
    return cp;
}
} // namespace

TorvicString* torvic_string_new_utf8(const char* text, size_t byteCount)
{
    if (text == nullptr && byteCount > 0)
        return nullptr;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    // Count first so the string is allocated once; plain ASCII (the common case) needs no decoding.
    size_t ascii = 0;
    // Covers the leading ASCII run; from the first other byte on, everything goes through the
    // decoder.
    while (ascii < byteCount && s[ascii] < 0x80)
        ++ascii;
    size_t units = ascii;
    for (size_t i = ascii; i < byteCount;)
    {
        size_t used;
        units += DecodeUtf8(s + i, byteCount - i, used) > 0xFFFF ? 2 : 1;
        i += used;
    }
    // The string's length field is a signed 32-bit number.
    if (units > 0x7FFFFFFF)
        return nullptr;
    if (units == 0)
        return torvic_string_new_utf16(nullptr, 0);
    TorvicClass* stringClass = TorvicCore().string;
    const size_t size = offsetof(TorvicString, chars) + (units + 1) * sizeof(char16_t);
    TorvicString* string = reinterpret_cast<TorvicString*>(TorvicAllocate(stringClass, size));
    if (string == nullptr)
        return nullptr;
    string->length = static_cast<int32_t>(units);
    char16_t* out = string->chars;
    for (size_t i = 0; i < ascii; ++i)
        *out++ = static_cast<char16_t>(s[i]);
    // Must step through the bytes exactly as the counting loop did, because the allocation has
    // room for just the units counted there.
    for (size_t i = ascii; i < byteCount;)
    {
        size_t used;
        char32_t cp = DecodeUtf8(s + i, byteCount - i, used);
        i += used;
        if (cp > 0xFFFF)
        {
            // Splits into a surrogate pair: U+1F600 becomes 0xF600, whose top part 0x3D gives D83D
            // and low part 0x200 gives DE00.
            cp -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        else
            *out++ = static_cast<char16_t>(cp);
    }
    return string;
}

TorvicString* torvic_string_empty()
{
    static TorvicString* empty = nullptr;
    if (empty == nullptr)
    {
        // Later calls return this same object, so its contents must not be changed. Uncollectable
        // memory keeps it alive without a reference the collector can find.
        empty = reinterpret_cast<TorvicString*>(TorvicAllocateUncollectable(TorvicCore().string));
        // The string class's instance size covers the header, length and one terminating unit.
    }
    return empty;
}

// Null and the empty string both give an empty result, so callers cannot tell them apart by it.
std::string TorvicStringToUtf8(const TorvicString* string)
{
    std::string out;
    if (string == nullptr)
        return out;
    // One byte per unit is exact for ASCII; other text makes the buffer grow.
    out.reserve(static_cast<size_t>(string->length));
    for (int32_t i = 0; i < string->length; ++i)
    {
        char32_t cp = string->chars[i];
        // Joins a high surrogate with the low one after it and steps over the second unit: D83D
        // DE00 gives U+1F600. A surrogate without its partner becomes U+FFFD, so such a string
        // does not survive a round trip.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < string->length && string->chars[i + 1] >= 0xDC00 &&
            string->chars[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (string->chars[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp < 0xE000)
            cp = 0xFFFD;
        // Writes one to four bytes by the size of the code point; U+20AC takes the three-byte form
        // E2 82 AC.
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else if (cp < 0x800)
            out += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
        else if (cp < 0x10000)
            out += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (cp & 0x3F))};
        else
            out += {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    }
    return out;
}
