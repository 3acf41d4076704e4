#pragma once
// Quillo.TagUnit: the unit letter after a tag's number; one per tag.
#include <cstdint>

namespace Managed::Quillo
{
enum class TagUnit : int32_t
{
    Pixels = 0,
    Ems = 1,
    Percent = 2,
};
} // namespace Managed::Quillo
