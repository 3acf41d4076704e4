/*
 * Compares the system queries with what the host reports through uname and the platform layer, and
 * pins the answers for a host that is not a phone.
 */
#include "Runtime/Misc/SystemInfo.h"

#include "Platform/System/PlatformSystemInfo.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <string>

namespace
{
TEST(SystemInfoTest, TheSystemTextsComeFromTheHost)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(std::string(GetOperatingSystem().c_str()), std::string(names.sysname) + " " + names.release);
    EXPECT_EQ(std::string(GetProcessorType().c_str()), names.machine);
    EXPECT_GT(GetProcessorCount(), 0);
    // The number for an unknown language.
    EXPECT_EQ(GetSystemLanguage(), 42);
    EXPECT_FALSE(SupportsVibration());
    EXPECT_EQ(GetDeviceModel(), nullptr);
}

// Memory above 4 GiB is not wrapped.
TEST(SystemInfoTest, PhysicalMemoryIsTheHostsInWholeMebibytes)
{
    uint64_t bytes = Platform::GetPhysicalMemoryBytes();
    ASSERT_GT(bytes, 0u);
    EXPECT_EQ(static_cast<uint64_t>(GetPhysicalMemoryMB()), bytes / 1048576);
    // By now the value is cached, and it must not change between calls.
    EXPECT_EQ(GetPhysicalMemoryMB(), GetPhysicalMemoryMB());
}
} // namespace
