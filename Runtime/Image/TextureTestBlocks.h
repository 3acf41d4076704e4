#pragma once
// Compressed blocks built bit by bit for the decoder tests.
#include <cstdint>
#include <vector>

// An ASTC void-extent block: one constant colour, 16-bit channels.
inline std::vector<uint8_t> ConstantASTCBlock(uint16_t r, uint16_t g, uint16_t b, uint16_t a)
{
    std::vector<uint8_t> block = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (uint16_t channel : {r, g, b, a})
    {
        block.push_back(uint8_t(channel));
        block.push_back(uint8_t(channel >> 8));
    }
    return block;
}

// An ETC individual-mode block whose pixels are all (r, g, b) x 17 + 2 (4-bit bases, table 0,
// every pixel index 0).
inline std::vector<uint8_t> FlatETCBlock(uint8_t r4, uint8_t g4, uint8_t b4)
{
    return {uint8_t(r4 << 4 | r4), uint8_t(g4 << 4 | g4), uint8_t(b4 << 4 | b4), 0, 0, 0, 0, 0};
}

// A PVRTC block word pair: modulation bits, then colour B (bits 16-31), colour A (1-15) and the
// mode bit.
inline std::vector<uint8_t> PVRTCBlock(uint32_t modulation, uint16_t colorB, uint16_t colorA, bool modeBit)
{
    const uint32_t color = (uint32_t(colorB) << 16) | (colorA & 0xFFFE) | (modeBit ? 1 : 0);
    std::vector<uint8_t> block;
    for (uint32_t word : {modulation, color})
        for (int i = 0; i < 4; ++i)
            block.push_back(uint8_t(word >> (8 * i)));
    return block;
}

inline void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}
