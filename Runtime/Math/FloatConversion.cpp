/*
 * Builds the table that FloatToHalf indexes by exponent, once as a constant and again through a
 * start-up callback.
 */
#include "Runtime/Math/FloatConversion.h"

#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
constexpr uint32_t MakeFloatToHalfEntry(uint32_t base, uint32_t shift) { return base | (shift << 16); }

constexpr uint32_t ComputeFloatToHalfEntry(int biasedExponent)
{
    int e = biasedExponent - 127;
    // Below 2^-25 everything rounds to zero: base 0 plus the rounding one, halved, is 0.
    if (e <= -26)
        return MakeFloatToHalfEntry(0, 24);
    if (e <= -15)
        // Subnormal halves: the implicit leading one is part of the base.
        return MakeFloatToHalfEntry(0x400u >> (-15 - e), static_cast<uint32_t>(-e - 2));
    // For 1.0, e = 0 gives base 0x7800, and (0x7800 + 1) >> 1 is 0x3C00.
    if (e <= 15)
        return MakeFloatToHalfEntry(static_cast<uint32_t>(e + 15) << 11, 12);
    if (e <= 127)
        return MakeFloatToHalfEntry(0xF800u, 24);
    // Infinity and NaN keep ten mantissa bits so a NaN stays a NaN.
    return MakeFloatToHalfEntry(0xF800u, 12);
}

constexpr std::array<uint32_t, 256> ComputeFloatToHalfTable()
{
    std::array<uint32_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = ComputeFloatToHalfEntry(i);
    return table;
}

void InitializeFloatToHalfTableCallback(void*) { InitializeFloatToHalfTable(); }

RegisterRuntimeInitializeAndCleanup g_FloatToHalfTableRegistration(InitializeFloatToHalfTableCallback, nullptr);
} // namespace

// constinit makes the compiler reject any initialiser that would have to run at start-up.
constinit std::array<uint32_t, 256> FloatToHalfTable = ComputeFloatToHalfTable();

void InitializeFloatToHalfTable() { FloatToHalfTable = ComputeFloatToHalfTable(); }
