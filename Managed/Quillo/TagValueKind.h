#pragma once
// Quillo.TagValueKind: what the value of a tag attribute was read as.
#include <cstdint>

namespace Managed::Quillo
{
enum class TagValueKind : int32_t
{
    Absent = 0,
    Numeric = 1,
    Literal = 2,
    HexColor = 4,
};
} // namespace Managed::Quillo
