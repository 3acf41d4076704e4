#pragma once

#include "Runtime/Math/Truncation/SaturatingTruncate.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

inline constexpr float kPI = 3.14159265358979323846f;
inline constexpr float kHalfPI = 1.57079632679489661923f;
inline constexpr float kTwoPI = 2.0f * kPI;
inline constexpr float kDeg2Rad = kPI / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPI;

inline bool CompareApproximately(float a, float b, float epsilon = 1e-6f) { return std::fabs(a - b) <= epsilon; }

template <typename T> constexpr T Clamp(T value, T lo, T hi) { return value < lo ? lo : (value > hi ? hi : value); }

constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float Lerp(float from, float to, float t) { return to * t + from * (1.0f - t); }

inline bool IsFinite(float value) { return std::isfinite(value); }

inline uint32_t FloatAsBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline float BitsAsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Indexed by the biased single-precision exponent. Bits 0-15: the half result times two
// (one spare bit for rounding); bits 16-23: right shift of the 23-bit mantissa.
extern std::array<uint32_t, 256> FloatToHalfTable;

// Fills FloatToHalfTable; runs at runtime start-up. The table is also constant-initialised,
// so conversions made during static initialisation are already correct.
void InitializeFloatToHalfTable();

// Nearest half, ties away from zero; overflow gives infinity, a NaN stays a quiet NaN.
inline uint16_t FloatToHalf(float value)
{
    uint32_t bits = FloatAsBits(value);
    uint32_t sign = (bits >> 16) & 0x8000u;
    uint32_t biasedExponent = (bits >> 23) & 0xFFu;
    uint32_t mantissa = bits & 0x7FFFFFu;
    uint32_t entry = FloatToHalfTable[biasedExponent];
    uint32_t shift = (entry >> 16) & 0xFFu;
    // The largest shift is 24, which drops the whole 23-bit mantissa.
    uint32_t h2 = (entry & 0xFFFFu) | (mantissa >> shift);
    uint32_t half;
    if (biasedExponent == 255 && mantissa != 0)
        half = ((h2 >> 1) & 0x7FFFu) | 0x0100u;
    else
        half = ((h2 & 0xFFFFu) + 1u) >> 1;
    return static_cast<uint16_t>(half | sign);
}
