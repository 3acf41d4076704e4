#pragma once
// Quillo.QLR_CaretSide: the side of a character on which a caret stands.
#include <cstdint>

namespace Managed::Quillo
{
enum class QLR_CaretSide : int32_t
{
    Left = 1,
    Right = 2,
};
} // namespace Managed::Quillo
