/*
 * Checks version comparison against a table of pairs, and reads two values of the current device.
 */
#include "Platform/UIKit/Views/UIDevice.h"

#include <gtest/gtest.h>

namespace
{
TEST(UIDevice, VersionsCompareNumberByNumber)
{
    // "9.2" comes before "9.10" because 2 is less than 10, though as text it would come after;
    // "8.1" equals "8.1.0".
    const struct
    {
        const char* a;
        const char* b;
        int32_t order;
    } cases[] = {
        {"11.4", "11.2", 1}, {"11.4", "11.4", 0}, {"9.2", "9.10", -1}, {"10.0", "9.1", 1},
        {"8.1", "8.1.0", 0}, {"8", "8.1", -1},    {"", "8.0", -1},     {"12", "11.4", 1},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(CompareVersionNumbers(entry.a, entry.b), entry.order) << entry.a << " vs " << entry.b;
    EXPECT_EQ(UIDevice::CurrentDevice().systemVersion, "11.4");
    EXPECT_GE(UIDevice::CurrentDevice().ProcessorCount(), 1);
}
} // namespace
