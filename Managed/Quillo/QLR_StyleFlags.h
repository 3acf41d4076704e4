#pragma once
// Quillo.QLR_StyleFlags: the style bits of a component's font style, of the style in effect while
// laying out and of each character record.
#include <cstdint>

namespace Managed::Quillo
{
enum class QLR_StyleFlags : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    Underline = 4,
    LowerCase = 8,
    UpperCase = 16,
    SmallCaps = 32,
    Strikethrough = 64,
    Superscript = 128,
    Subscript = 256,
    Highlight = 512,
};
} // namespace Managed::Quillo
