/*
 * Picks the swap by the size of the type at compile time; single bytes come back unchanged.
 */
#pragma once
// Reverses the bytes of a value of 1, 2, 4 or 8 bytes: big-endian data on this little-endian
// engine.
#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T> inline T SwapBytes(T value)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "basic values only");
    if constexpr (sizeof(T) == 1)
        return value;
    else
    {
        using Bits =
            std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;
        Bits bits;
        // Copying the bits lets floating-point values and enums be swapped without a numeric
        // conversion or an aliasing breach. For example, 0x1234 becomes 0x3412.
        std::memcpy(&bits, &value, sizeof(T));
        if constexpr (sizeof(T) == 2)
            bits = __builtin_bswap16(bits);
        else if constexpr (sizeof(T) == 4)
            bits = __builtin_bswap32(bits);
        else
            bits = __builtin_bswap64(bits);
        std::memcpy(&value, &bits, sizeof(T));
        return value;
    }
}
