#pragma once
// Media times: a value over a time scale (value / timescale seconds) with flags that mark a valid
// time and the non-numeric ones (positive or negative infinity, indefinite), and ranges of them.
// Plain values; any thread.
#include <cstdint>

using CMTimeValue = int64_t;
using CMTimeScale = int32_t;

enum CMTimeFlags : uint32_t
{
    kCMTimeFlags_Valid = 1u << 0,
    kCMTimeFlags_HasBeenRounded = 1u << 1,
    kCMTimeFlags_PositiveInfinity = 1u << 2,
    kCMTimeFlags_NegativeInfinity = 1u << 3,
    kCMTimeFlags_Indefinite = 1u << 4,
};

inline constexpr CMTimeScale kCMTimeMaxTimescale = 0x7fffffff;

struct CMTime
{
    CMTimeValue value = 0;
    CMTimeScale timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;
};

inline constexpr CMTime kCMTimeInvalid{};
inline constexpr CMTime kCMTimeZero{0, 1, kCMTimeFlags_Valid, 0};
inline constexpr CMTime kCMTimePositiveInfinity{0, 0, kCMTimeFlags_Valid | kCMTimeFlags_PositiveInfinity, 0};
inline constexpr CMTime kCMTimeNegativeInfinity{0, 0, kCMTimeFlags_Valid | kCMTimeFlags_NegativeInfinity, 0};

// Invalid for a time scale that is not positive.
CMTime CMTimeMake(CMTimeValue value, CMTimeScale timescale);
// The nearest time on the scale; infinities for seconds beyond the value's range, invalid for NaN
// or a scale that is not positive.
CMTime CMTimeMakeWithSeconds(double seconds, CMTimeScale preferredTimescale);
// NaN for an invalid or indefinite time, infinities for the infinite ones.
double CMTimeGetSeconds(CMTime time);

bool CMTimeIsValid(CMTime time);
bool CMTimeIsNumeric(CMTime time);
bool CMTimeIsPositiveInfinity(CMTime time);
bool CMTimeIsNegativeInfinity(CMTime time);
bool CMTimeIsIndefinite(CMTime time);

// -1, 0 or 1; invalid times are less than every valid one, infinities beyond every number.
int32_t CMTimeCompare(CMTime a, CMTime b);
// On the finer of the two scales; invalid when either is, infinities as arithmetic has them
// (opposite infinities give indefinite), a result out of range is rounded to seconds.
CMTime CMTimeAdd(CMTime a, CMTime b);
CMTime CMTimeSubtract(CMTime a, CMTime b);
// The same scale, the value multiplied and rounded; non-numeric times stay as they are, a product
// out of range becomes the infinity of its sign.
CMTime CMTimeMultiplyByFloat64(CMTime time, double multiplier);

struct CMTimeRange
{
    CMTime start;
    CMTime duration;
};

inline constexpr CMTimeRange kCMTimeRangeInvalid{};
inline constexpr CMTimeRange kCMTimeRangeZero{kCMTimeZero, kCMTimeZero};

CMTimeRange CMTimeRangeMake(CMTime start, CMTime duration);
// Valid when both times are and the duration is numeric and not negative.
bool CMTimeRangeIsValid(CMTimeRange range);
CMTime CMTimeRangeGetEnd(CMTimeRange range);
