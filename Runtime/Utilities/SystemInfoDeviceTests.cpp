#include "Runtime/Utilities/SystemInfoDevice.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <string>

namespace
{
TEST(SystemInfoDeviceTest, TheSystemTextsComeFromTheHost)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(std::string(GetOperatingSystem().c_str()), std::string(names.sysname) + " " + names.release);
    EXPECT_EQ(std::string(GetProcessorType().c_str()), names.machine);
    EXPECT_GT(GetProcessorCount(), 0);
    EXPECT_EQ(GetSystemLanguage(), 42);
    EXPECT_FALSE(SupportsVibration());
    EXPECT_EQ(GetDeviceModel(), nullptr);
}

} // namespace
