#pragma once
// Quillo.QLR_PageInfo: the elements of one page and its vertical extent.
#include <cstdint>

namespace Managed::Quillo
{
struct QLR_PageInfo
{
    int32_t firstCharacterIndex;
    int32_t lastCharacterIndex;
    float ascender;
    float descender;
};
} // namespace Managed::Quillo
