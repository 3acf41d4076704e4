#pragma once
// Integer luminance: per channel value v the truncated products v x 0.299, v x 0.587 and
// v x 0.114 in single precision. White gives 254, never 255.
#include <array>
#include <cstdint>

struct LuminanceWeight
{
    uint8_t red, green, blue, unused;
};

// Built at compile time: constant evaluation rounds single-precision products as the hardware
// does, so the table equals one computed on first use, without a start-up step.
constexpr std::array<LuminanceWeight, 256> BuildLuminanceWeightTable()
{
    std::array<LuminanceWeight, 256> table{};
    for (int v = 0; v < 256; ++v)
    {
        float f = static_cast<float>(v);
        table[v] = {static_cast<uint8_t>(f * 0.299f), static_cast<uint8_t>(f * 0.587f),
                    static_cast<uint8_t>(f * 0.114f), 0};
    }
    return table;
}

inline constexpr std::array<LuminanceWeight, 256> kLuminanceWeights = BuildLuminanceWeightTable();

constexpr uint8_t ComputeLuminance(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<uint8_t>(kLuminanceWeights[red].red + kLuminanceWeights[green].green +
                                kLuminanceWeights[blue].blue);
}
static_assert(ComputeLuminance(255, 255, 255) == 254);
