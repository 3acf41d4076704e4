#pragma once
// Quillo.QLR_TextQueries: the package's name hash, by which fonts, sprites, materials and styles
// are keyed, and the character lookups of tag reading. Any thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_TextQueries : System::Object
{
    // h = (h * 33) ^ unit over the UTF-16 units, wrapping; System.NullReferenceException for null.
    static int32_t HashCode(TorvicString* text);
    // The upper-case form of a code below 128 (ASCII letters), every other code unchanged; the
    // tag matching compares its result with upper-case tag names.
    static char16_t ToUpperByTable(char16_t code);
    // 0-9 for decimal digits, 10-14 for A-E and a-e, 15 for anything else (F and f included).
    static int32_t HexDigitValue(char16_t code);
};
} // namespace Managed::Quillo
