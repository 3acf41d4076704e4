#pragma once
// A point in time as 100-nanosecond ticks since 0001-01-01 (UTC); 0 means no time is known.
#include <cstdint>

struct DateTime
{
    int64_t ticks = 0;

    static constexpr int64_t kTicksPerSecond = 10000000;
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;

    static constexpr DateTime FromUnixTime(int64_t seconds)
    {
        return DateTime{seconds * kTicksPerSecond + kUnixEpochTicks};
    }

    constexpr bool IsKnown() const { return ticks != 0; }
    constexpr bool operator==(const DateTime& other) const { return ticks == other.ticks; }
};
