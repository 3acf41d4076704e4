#pragma once
// URL escaping of texts as form data: UTF-8 bytes, a space as '+', printable ASCII outside the
// reserved set as itself, every other byte as '%' and two lower-case hex digits.
#include "Platform/Torvic/ClassLibrary/CorlibTextIO.h"

namespace Managed::VorunEngine
{
struct WWWTranscoder : System::Object
{
    // Null for a null text or encoding; the escaped bytes are read back with the encoding.
    static TorvicString* UrlEscape(TorvicString* text, System::Text::Encoding* encoding);
    // '+' becomes a space and "%XY" the byte of its hex digits ('?' for a bad digit); a text with
    // neither comes back unchanged. The bytes are read with the encoding.
    static TorvicString* UrlUnescape(TorvicString* text, System::Text::Encoding* encoding);
};
} // namespace Managed::VorunEngine
