#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

// Whether casting value to Int is defined: a number whose integer part (toward zero) lies in
// Int's range.
template <typename Int> constexpr bool TruncatesInto(double value)
{
    static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>);
    // Both bounds are powers of two, exact as doubles. Below the lowest value, anything above
    // lowest - 1 still truncates to it; for 64 bits that sum rounds back to lowest itself.
    constexpr double kAbove = static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0;
    constexpr double kLowest = static_cast<double>(std::numeric_limits<Int>::min());
    return value < kAbove && (value >= kLowest || value > kLowest - 1.0);
}

// Float to integer as a cast does (toward zero), but defined for every value: NaN gives 0 and
// values beyond the integer type's range (infinities too) give its nearest limit. Every float
// from stored or outside data that becomes an integer goes through it; round or floor first
// where the conversion asks for that.
template <typename Int = int32_t> constexpr Int SaturatingTruncate(double value)
{
    if (TruncatesInto<Int>(value))
        return static_cast<Int>(value);
    if (value != value)
        return 0;
    return value > 0.0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}
