#pragma once
// Quillo.TextAnchorPosition: the nine named pivots of a text container, and Custom for any other.
#include <cstdint>

namespace Managed::Quillo
{
enum class TextAnchorPosition : int32_t
{
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Middle = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
    Custom = 9,
};
} // namespace Managed::Quillo
