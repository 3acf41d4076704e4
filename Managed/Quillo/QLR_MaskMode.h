#pragma once
// Quillo.QLR_MaskMode: the mask keyword a 3D text's material turns on; other values turn none.
#include <cstdint>

namespace Managed::Quillo
{
enum class QLR_MaskMode : int32_t
{
    Off = 0,
    SecondaryKeyword = 1,
    PrimaryKeyword = 2,
};
} // namespace Managed::Quillo
