/*
 * Calls each system information binding by its managed signature and compares it with the native
 * function behind it or with a fixed answer. Text goes through SystemInfoText, which turns a null
 * managed string into a visible marker, so null and empty stay distinct.
 */
#include "Runtime/Export/BindingTestFixture.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Utilities/SystemInfo.h"
#include "Runtime/Utilities/SystemInfoDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using SystemInfoBindingsTest = BindingTest;

std::string SystemInfoText(const char* signature)
{
    ScriptingStringPtr text = Icall<ScriptingStringPtr()>(signature)();
    // The converted string is a temporary; it lives until the returned std::string has copied its
    // characters.
    return text != nullptr ? ScriptingStringToCore(text).c_str() : "(null)";
}

TEST_F(SystemInfoBindingsTest, TheDeviceCallsAnswerWhatTheEngineKnows)
{
    EXPECT_EQ(SystemInfoText("VorunEngine.SystemInfo::GetOperatingSystem()"), GetOperatingSystem().c_str());
    EXPECT_EQ(SystemInfoText("VorunEngine.SystemInfo::GetProcessorType()"), GetProcessorType().c_str());
    // Null strings where the device does not tell, not empty ones.
    const auto textOrNull = [](const char* text) { return std::string(text != nullptr ? text : "(null)"); };
    EXPECT_EQ(SystemInfoText("VorunEngine.SystemInfo::GetDeviceUniqueIdentifier()"),
              textOrNull(GetDeviceUniqueIdentifier()));
    EXPECT_EQ(SystemInfoText("VorunEngine.SystemInfo::GetDeviceName()"), textOrNull(GetDeviceName()));
    EXPECT_EQ(SystemInfoText("VorunEngine.SystemInfo::GetDeviceModel()"), textOrNull(GetDeviceModel()));

    struct IntCall
    {
        const char* signature;
        int32_t expected;
    };
    // The processor count and memory size are compared with the engine's own functions, so the
    // test holds on any machine. Family 0 and device type 1 are fixed.
    for (const IntCall& call :
         {IntCall{"VorunEngine.SystemInfo::GetOperatingSystemFamily()", 0},
          IntCall{"VorunEngine.SystemInfo::GetProcessorCount()", GetProcessorCount()},
          IntCall{"VorunEngine.SystemInfo::GetPhysicalMemoryMB()", static_cast<int32_t>(GetPhysicalMemoryMB())},
          IntCall{"VorunEngine.SystemInfo::GetDeviceType()", 1}})
        EXPECT_EQ(Icall<int32_t()>(call.signature)(), call.expected) << call.signature;
    // The comparison above would also pass if both sides were 0, so the count gets a lower bound
    // of its own.
    EXPECT_GT(GetProcessorCount(), 0);
    EXPECT_TRUE(Icall<bool()>("VorunEngine.SystemInfo::SupportsAccelerometer()")());
    EXPECT_TRUE(Icall<bool()>("VorunEngine.SystemInfo::SupportsLocationService()")());
    EXPECT_FALSE(Icall<bool()>("VorunEngine.SystemInfo::SupportsVibration()")());
}
} // namespace
