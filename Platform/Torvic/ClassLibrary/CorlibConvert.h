#pragma once
// System.Convert's text to number: the integer number style (white space around, one leading
// sign, decimal digits) of the invariant culture.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <cstdint>

namespace Managed::System
{
struct Convert : Object
{
    // 0 for null; System.FormatException for text that is no such number, System.OverflowException
    // for one outside Int32.
    static int32_t ToInt32(TorvicString* value);
};
} // namespace Managed::System
