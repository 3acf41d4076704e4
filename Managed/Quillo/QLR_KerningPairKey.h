#pragma once
// Quillo.QLR_KerningPairKey: the lookup key of a glyph pair, first + (second << 16) in wrapping
// 32-bit arithmetic (a right glyph of 0x8000 or more gives a negative key).
#include <cstdint>

namespace Managed::Quillo
{
struct QLR_KerningPairKey
{
    uint32_t firstGlyph;
    uint32_t secondGlyph;
    int32_t key;

    void Construct(uint32_t first, uint32_t second);
};
} // namespace Managed::Quillo
