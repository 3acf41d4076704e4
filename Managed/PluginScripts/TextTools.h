#pragma once
// Text services for the plug-in scripts: a keyed hash as hexadecimal text, a short random text,
// an escape prefix by character code and a length check.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed
{
struct TextTools : System::Object
{
    // HMAC-SHA-256 of the message's UTF-8 bytes under the key's, as 64 lower-case hex digits.
    static TorvicString* HmacSha256Hex(TorvicString* key, TorvicString* message);
    // Eight characters of "abcdefghijklmnopqrstuvwxyz0123456789" from a new default-seeded
    // generator.
    static TorvicString* RandomString();
    // The code's prefix ("%" for '#' and '$', "\\" for '"', "@" for '2', "&" otherwise) and its
    // decimal text.
    static TorvicString* EscapeChar(int32_t code);
    // 0 to 36.
    static bool IsShortEnough(int32_t length) { return static_cast<uint32_t>(length) < 37u; }
};
} // namespace Managed
