#include "Runtime/Utilities/SystemInfo.h"

#include <gtest/gtest.h>

TEST(SystemInfo, PhysicalMemoryComesFromTheHostUnlessOverridden)
{
    const uint32_t host = GetPhysicalMemoryMB();
    EXPECT_GT(host, 0u);
    SetPhysicalMemoryMBOverride(449);
    EXPECT_EQ(GetPhysicalMemoryMB(), 449u);
    SetPhysicalMemoryMBOverride(0);
    EXPECT_EQ(GetPhysicalMemoryMB(), 0u);
    SetPhysicalMemoryMBOverride(-1);
    EXPECT_EQ(GetPhysicalMemoryMB(), host);
}
