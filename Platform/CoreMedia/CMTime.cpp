#include "Platform/CoreMedia/CMTime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double kMaxValue = 9223372036854775807.0;

// -1, 0 or 1 for the infinite and indefinite kinds, ordered for comparison.
int32_t NonNumericRank(CMTime time)
{
    if (CMTimeIsNegativeInfinity(time))
        return -1;
    if (CMTimeIsPositiveInfinity(time))
        return 1;
    return 2; // indefinite
}

CMTime AddSigned(CMTime a, CMTime b, int32_t signOfB)
{
    if (!CMTimeIsValid(a) || !CMTimeIsValid(b))
        return kCMTimeInvalid;
    if (CMTimeIsIndefinite(a) || CMTimeIsIndefinite(b))
        return CMTime{0, 0, kCMTimeFlags_Valid | kCMTimeFlags_Indefinite, 0};
    const int32_t infinityA = CMTimeIsPositiveInfinity(a) ? 1 : CMTimeIsNegativeInfinity(a) ? -1 : 0;
    int32_t infinityB = CMTimeIsPositiveInfinity(b) ? 1 : CMTimeIsNegativeInfinity(b) ? -1 : 0;
    infinityB *= signOfB;
    if (infinityA != 0 || infinityB != 0)
    {
        if (infinityA != 0 && infinityB != 0 && infinityA != infinityB)
            return CMTime{0, 0, kCMTimeFlags_Valid | kCMTimeFlags_Indefinite, 0};
        return (infinityA != 0 ? infinityA : infinityB) > 0 ? kCMTimePositiveInfinity : kCMTimeNegativeInfinity;
    }
    const CMTimeScale scale = std::max(a.timescale, b.timescale);
    const long double valueA = static_cast<long double>(a.value) * scale / a.timescale;
    const long double valueB = static_cast<long double>(b.value) * scale / b.timescale;
    const long double sum = valueA + signOfB * valueB;
    if (a.timescale == b.timescale || (scale % a.timescale == 0 && scale % b.timescale == 0))
    {
        if (std::fabs(static_cast<double>(sum)) < kMaxValue)
            return CMTimeMake(static_cast<CMTimeValue>(std::llround(static_cast<double>(sum))), scale);
    }
    CMTime rounded = CMTimeMakeWithSeconds(static_cast<double>(sum / scale), scale);
    rounded.flags |= kCMTimeFlags_HasBeenRounded;
    return rounded;
}
} // namespace

CMTime CMTimeMake(CMTimeValue value, CMTimeScale timescale)
{
    if (timescale <= 0)
        return kCMTimeInvalid;
    return CMTime{value, timescale, kCMTimeFlags_Valid, 0};
}

CMTime CMTimeMakeWithSeconds(double seconds, CMTimeScale preferredTimescale)
{
    if (std::isnan(seconds) || preferredTimescale <= 0)
        return kCMTimeInvalid;
    const double value = std::round(seconds * preferredTimescale);
    if (!(std::fabs(value) < kMaxValue))
        return value > 0 ? kCMTimePositiveInfinity : kCMTimeNegativeInfinity;
    return CMTimeMake(static_cast<CMTimeValue>(value), preferredTimescale);
}

double CMTimeGetSeconds(CMTime time)
{
    if (!CMTimeIsValid(time) || CMTimeIsIndefinite(time))
        return std::numeric_limits<double>::quiet_NaN();
    if (CMTimeIsPositiveInfinity(time))
        return std::numeric_limits<double>::infinity();
    if (CMTimeIsNegativeInfinity(time))
        return -std::numeric_limits<double>::infinity();
    return static_cast<double>(time.value) / time.timescale;
}

bool CMTimeIsValid(CMTime time) { return (time.flags & kCMTimeFlags_Valid) != 0; }

bool CMTimeIsNumeric(CMTime time)
{
    return CMTimeIsValid(time) &&
           (time.flags & (kCMTimeFlags_PositiveInfinity | kCMTimeFlags_NegativeInfinity | kCMTimeFlags_Indefinite)) ==
               0 &&
           time.timescale > 0;
}

bool CMTimeIsPositiveInfinity(CMTime time)
{
    return CMTimeIsValid(time) && (time.flags & kCMTimeFlags_PositiveInfinity) != 0;
}

bool CMTimeIsNegativeInfinity(CMTime time)
{
    return CMTimeIsValid(time) && (time.flags & kCMTimeFlags_NegativeInfinity) != 0;
}

bool CMTimeIsIndefinite(CMTime time) { return CMTimeIsValid(time) && (time.flags & kCMTimeFlags_Indefinite) != 0; }

int32_t CMTimeCompare(CMTime a, CMTime b)
{
    const bool validA = CMTimeIsValid(a);
    const bool validB = CMTimeIsValid(b);
    if (!validA || !validB)
        return validA == validB ? 0 : validA ? 1 : -1;
    const bool numericA = CMTimeIsNumeric(a);
    const bool numericB = CMTimeIsNumeric(b);
    if (!numericA || !numericB)
    {
        const int32_t rankA = numericA ? 0 : NonNumericRank(a);
        const int32_t rankB = numericB ? 0 : NonNumericRank(b);
        return rankA == rankB ? 0 : rankA < rankB ? -1 : 1;
    }
    if (a.timescale == b.timescale)
        return a.value == b.value ? 0 : a.value < b.value ? -1 : 1;
    // Cross products in 128 bits: exact for every value and scale.
    const __int128 left = static_cast<__int128>(a.value) * b.timescale;
    const __int128 right = static_cast<__int128>(b.value) * a.timescale;
    return left == right ? 0 : left < right ? -1 : 1;
}

CMTime CMTimeAdd(CMTime a, CMTime b) { return AddSigned(a, b, 1); }

CMTime CMTimeSubtract(CMTime a, CMTime b) { return AddSigned(a, b, -1); }

CMTime CMTimeMultiplyByFloat64(CMTime time, double multiplier)
{
    if (!CMTimeIsNumeric(time))
        return time;
    const double product = std::round(static_cast<double>(time.value) * multiplier);
    if (std::isnan(product))
        return kCMTimeInvalid;
    if (!(std::fabs(product) < kMaxValue))
        return (product > 0) ? kCMTimePositiveInfinity : kCMTimeNegativeInfinity;
    CMTime result = CMTimeMake(static_cast<CMTimeValue>(product), time.timescale);
    if (product != static_cast<double>(time.value) * multiplier)
        result.flags |= kCMTimeFlags_HasBeenRounded;
    return result;
}

CMTimeRange CMTimeRangeMake(CMTime start, CMTime duration) { return CMTimeRange{start, duration}; }

bool CMTimeRangeIsValid(CMTimeRange range)
{
    return CMTimeIsValid(range.start) && CMTimeIsNumeric(range.duration) && range.duration.value >= 0;
}

CMTime CMTimeRangeGetEnd(CMTimeRange range)
{
    return CMTimeRangeIsValid(range) ? CMTimeAdd(range.start, range.duration) : kCMTimeInvalid;
}
