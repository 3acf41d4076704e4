/*
 * Checks the memory queries through the test override, which makes the expected figures
 * independent of the host. The override is process-wide, so each test removes it at the end.
 */
#include "Runtime/Utilities/SystemInfo.h"

#include <gtest/gtest.h>

TEST(SystemInfo, PhysicalMemoryComesFromTheHostUnlessOverridden)
{
    const uint32_t host = GetPhysicalMemoryMB();
    EXPECT_GT(host, 0u);
    SetPhysicalMemoryMBOverride(449);
    EXPECT_EQ(GetPhysicalMemoryMB(), 449u);
    // Zero is a real override and not a removal; only negative values remove it.
    SetPhysicalMemoryMBOverride(0);
    EXPECT_EQ(GetPhysicalMemoryMB(), 0u);
    SetPhysicalMemoryMBOverride(-1);
    EXPECT_EQ(GetPhysicalMemoryMB(), host);
}

TEST(SystemInfo, TheGraphicsMemoryEstimateIsAQuarterOfThePhysicalMemoryRoundedUpToAPowerOfTwo)
{
    // 2048 is already a power of two and gives 512, while 2049 rounds up to 4096 and gives 1024.
    const struct
    {
        int64_t physical;
        uint32_t graphics;
    } cases[] = {{4096, 1024}, {3000, 1024}, {2049, 1024}, {2048, 512}, {5, 2}, {1, 0}, {0, 0}};
    for (const auto& c : cases)
    {
        SetPhysicalMemoryMBOverride(c.physical);
        EXPECT_EQ(GetGraphicsMemoryEstimateMB(), c.graphics) << c.physical;
    }
    SetPhysicalMemoryMBOverride(-1);
}
