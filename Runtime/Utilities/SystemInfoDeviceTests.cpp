#include "Runtime/Utilities/SystemInfoDevice.h"

#include "Classes/DeviceQueries.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <string>

namespace
{
TEST(SystemInfoDeviceTest, TheSystemTextsComeFromTheHost)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    // The system is the device setting's; the processor the host's.
    EXPECT_EQ(std::string(GetOperatingSystem().c_str()), "iOS 11.4");
    EXPECT_EQ(std::string(GetProcessorType().c_str()), names.machine);
    EXPECT_GT(GetProcessorCount(), 0);
    EXPECT_EQ(GetSystemLanguage(), VorunGetSystemLanguage());
    // This host's model is its machine name: no phone.
    EXPECT_FALSE(SupportsVibration());
    ASSERT_NE(GetDeviceModel(), nullptr);
    EXPECT_STREQ(GetDeviceModel(), names.machine);
}

} // namespace
