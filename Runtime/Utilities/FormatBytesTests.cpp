/*
 * Checks byte-count texts at the points where the unit changes, and the conversion from Unix time
 * to file time.
 */
#include "Runtime/Utilities/FormatBytes.h"
#include "Runtime/Utilities/UnixTime.h"

#include <gtest/gtest.h>

namespace
{
TEST(FormatBytes, PicksTheUnitByMagnitude)
{
    // Each unit starts at half of itself: 512 * 1024 = 524288 bytes is already 0.5 MB, one byte
    // less is still in KB.
    const struct
    {
        int64_t bytes;
        const char* expected;
    } cases[] = {
        {-1, "Unknown"},
        {0, "0 B"},
        {511, "511 B"},
        {512, "0.5 KB"},
        {524287, "512.0 KB"},
        {524288, "0.5 MB"},
        {268435456, "256.0 MB"},
        // Megabytes divide whole kilobytes: 1 MiB + 1023 bytes is still 1.0 MB.
        {1048576 + 1023, "1.0 MB"},
        {536870911, "512.0 MB"},
        {536870912, "0.50 GB"},
        {1610612736, "1.50 GB"},
        {INT64_MAX, "8589934592.00 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatBytes(c.bytes).to_std_string(), c.expected) << c.bytes;
}

TEST(FormatBytes, UnixTimeToFileTimeCountsFrom1601)
{
    static_assert(UnixTimeToFileTime(0) == 116444736000000000);
    // File time counts steps of 100 ns, so one second adds 10,000,000.
    EXPECT_EQ(UnixTimeToFileTime(1), 116444736010000000);
}
} // namespace
