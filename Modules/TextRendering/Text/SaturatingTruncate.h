#pragma once
// Float to int32 as a cast does (toward zero), but defined for every value: NaN gives 0 and
// values beyond int32 saturate. Sizes and widths from assets and markup pass through it.
#include <cstdint>
#include <limits>

namespace TextRendering
{
inline int32_t SaturatingTruncate(double value)
{
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace TextRendering
