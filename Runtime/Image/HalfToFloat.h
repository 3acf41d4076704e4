#pragma once
// Exact half-precision to single-precision conversion.
#include "Runtime/Math/FloatConversion.h"

#include <cstdint>

inline float HalfToFloat(uint16_t half)
{
    uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    uint32_t magnitude = half & 0x7FFFu;
    uint32_t exponent = magnitude >> 10;
    if (magnitude == 0)
        return BitsAsFloat(sign);
    if (exponent == 31)
        return BitsAsFloat(sign | 0x7F800000u | ((magnitude & 0x3FFu) << 13));
    if (exponent != 0)
        return BitsAsFloat(sign | ((magnitude << 13) + (112u << 23)));
    // Subnormal m x 2^-24: (2^-14 x (1 + m / 1024)) - 2^-14 is exact in single precision.
    const float kMinNormal = 6.103515625e-05f;
    float value = BitsAsFloat((113u << 23) | (magnitude << 13)) - kMinNormal;
    return BitsAsFloat(sign | FloatAsBits(value));
}
