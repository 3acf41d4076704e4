#include "Runtime/Utilities/SystemInfoDevice.h"

#include "Classes/Services/DeviceQueries.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <climits>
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
    EXPECT_EQ(GetOSVersionNumber(), 110400);
    // No augmented-reality framework is loaded in a test.
    EXPECT_FALSE(IsARKitLoaded());
}

TEST(SystemInfoDeviceTest, TheVersionNumberReadsUpToThreeFields)
{
    struct Case
    {
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {{"11.4", 110400},     {"12.1.3", 120103},   {"9", 90000},
                          {"10.3.1\n", 100301}, {"13.x.2", 130000},   {"", 0},
                          {"beta", 0},          {nullptr, 0},         {"8.0.0.7", 80000},
                          {"-1.2", -9800},      {"99999999999.1", 0}, {"300000.0", INT32_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(OperatingSystemVersionNumberFromText(c.text), c.expected) << (c.text != nullptr ? c.text : "null");
}

} // namespace
