#pragma once
// The 8-bit reciprocal and reciprocal square root estimates of the 64-bit ARM FRECPE and FRSQRTE
// instructions (single precision, round to nearest, no flush to zero), computed from the integer
// definitions rather than taken from rcpps/rsqrtps, whose 12-bit values differ between processor
// makers. Both four-lane backends use these, so their refined results agree bit for bit. Pure.
#include <array>
#include <bit>
#include <cstdint>

namespace FloatX4Estimates
{
// 9-bit estimates (256..511) of 1/x for x = (a + 0.5) / 512, a in 256..511.
constexpr std::array<uint16_t, 256> BuildReciprocalTable()
{
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        const uint32_t a = (256 + i) * 2 + 1;
        const uint32_t b = (1u << 19) / a;
        table[i] = static_cast<uint16_t>((b + 1) / 2);
    }
    return table;
}

// 9-bit estimates of 1/sqrt(x) for a in 128..511: x = a / 512 in [0.25, 1).
constexpr std::array<uint16_t, 384> BuildReciprocalSqrtTable()
{
    std::array<uint16_t, 384> table{};
    for (uint32_t i = 0; i < 384; ++i)
    {
        uint64_t a = 128 + i;
        if (a < 256)
            a = a * 2 + 1;
        else
            a = (((a >> 1) << 1) + 1) * 2;
        uint64_t b = 512;
        while (a * (b + 1) * (b + 1) < (1ull << 28))
            ++b;
        table[i] = static_cast<uint16_t>((b + 1) / 2);
    }
    return table;
}

inline constexpr std::array<uint16_t, 256> kReciprocalTable = BuildReciprocalTable();
inline constexpr std::array<uint16_t, 384> kReciprocalSqrtTable = BuildReciprocalSqrtTable();

// For a positive normal float: the result's fraction bits of FRSQRTE by (bits >> 15) & 0x1FF, the
// exponent's lowest bit and the fraction's top eight.
constexpr std::array<uint32_t, 512> BuildReciprocalSqrtFractions()
{
    std::array<uint32_t, 512> table{};
    for (uint32_t i = 0; i < 512; ++i)
    {
        const uint32_t top = i & 0xFF;
        const uint32_t scaled = (i & 0x100) == 0 ? 256 + top : 128 + (top >> 1);
        table[i] = static_cast<uint32_t>(kReciprocalSqrtTable[scaled - 128] & 0xFF) << 15;
    }
    return table;
}
inline constexpr std::array<uint32_t, 512> kReciprocalSqrtFractions = BuildReciprocalSqrtFractions();

constexpr uint32_t kSignBit = 0x80000000u;
constexpr uint32_t kInfinity = 0x7F800000u;
constexpr uint32_t kDefaultNaN = 0x7FC00000u;

constexpr bool IsNaN(uint32_t bits) { return (bits & 0x7FFFFFFFu) > kInfinity; }

// FRECPE on the bits of a float.
constexpr uint32_t ReciprocalEstimateBits(uint32_t bits)
{
    const uint32_t sign = bits & kSignBit;
    const uint32_t magnitude = bits & ~kSignBit;
    if (IsNaN(bits))
        return bits | 0x00400000u; // quietened
    if (magnitude == kInfinity)
        return sign;
    // Below 2^-128 the reciprocal overflows, zero included.
    if (magnitude < 0x00200000u)
        return sign | kInfinity;
    int32_t exponent = static_cast<int32_t>(magnitude >> 23);
    uint64_t fraction = static_cast<uint64_t>(magnitude & 0x7FFFFFu) << 29; // 52 bits
    if (exponent == 0)
    {
        if ((fraction >> 51 & 1) == 0)
        {
            exponent = -1;
            fraction = (fraction << 2) & ((1ull << 52) - 1);
        }
        else
            fraction = (fraction << 1) & ((1ull << 52) - 1);
    }
    const uint32_t estimate = kReciprocalTable[static_cast<uint32_t>(fraction >> 44) & 0xFF];
    int32_t resultExponent = 253 - exponent;
    uint64_t resultFraction = static_cast<uint64_t>(estimate & 0xFF) << 44;
    if (resultExponent == 0)
        resultFraction = (1ull << 51) | (resultFraction >> 1);
    else if (resultExponent == -1)
    {
        resultFraction = (1ull << 50) | (resultFraction >> 2);
        resultExponent = 0;
    }
    return sign | static_cast<uint32_t>(resultExponent) << 23 | static_cast<uint32_t>(resultFraction >> 29);
}

// FRSQRTE on the bits of a float.
constexpr uint32_t ReciprocalSqrtEstimateBits(uint32_t bits)
{
    const uint32_t magnitude = bits & ~kSignBit;
    if (IsNaN(bits))
        return bits | 0x00400000u;
    if (magnitude == 0)
        return (bits & kSignBit) | kInfinity;
    if ((bits & kSignBit) != 0)
        return kDefaultNaN;
    if (magnitude == kInfinity)
        return 0;
    int32_t exponent = static_cast<int32_t>(magnitude >> 23);
    uint64_t fraction = static_cast<uint64_t>(magnitude & 0x7FFFFFu) << 29;
    if (exponent == 0)
    {
        while ((fraction >> 51 & 1) == 0)
        {
            fraction = (fraction << 1) & ((1ull << 52) - 1);
            --exponent;
        }
        fraction = (fraction << 1) & ((1ull << 52) - 1);
    }
    const uint32_t scaled =
        (exponent & 1) == 0 ? 256 + static_cast<uint32_t>(fraction >> 44) : 128 + static_cast<uint32_t>(fraction >> 45);
    const uint32_t estimate = kReciprocalSqrtTable[scaled - 128];
    const int32_t resultExponent = (380 - exponent) / 2;
    return static_cast<uint32_t>(resultExponent) << 23 | (estimate & 0xFF) << 15;
}

inline float ReciprocalEstimate(float x)
{
    return std::bit_cast<float>(ReciprocalEstimateBits(std::bit_cast<uint32_t>(x)));
}
inline float ReciprocalSqrtEstimate(float x)
{
    return std::bit_cast<float>(ReciprocalSqrtEstimateBits(std::bit_cast<uint32_t>(x)));
}

// The Newton factors, each computed exactly in double precision and rounded once to float:
// 2 − a × y for the reciprocal and (3 − (y × a) × y) / 2, with y × a already rounded, for the
// reciprocal square root.
inline float ReciprocalStepFactor(float a, float y)
{
    return static_cast<float>(2.0 - static_cast<double>(a) * static_cast<double>(y));
}
inline float ReciprocalSqrtStepFactor(float ya, float y)
{
    return static_cast<float>((3.0 - static_cast<double>(ya) * static_cast<double>(y)) * 0.5);
}
} // namespace FloatX4Estimates
