#pragma once
// Quillo.QLR_TextQueries: the package's name hash, by which fonts, sprites, materials and styles
// are keyed. Any thread.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::Quillo
{
struct QLR_TextQueries : System::Object
{
    // h = (h * 33) ^ unit over the UTF-16 units, wrapping; System.NullReferenceException for null.
    static int32_t HashCode(TorvicString* text);
};
} // namespace Managed::Quillo
