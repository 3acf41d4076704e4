/*
 * Checks the device queries first against the source already installed when the tests start, then
 * the version parser by itself, and last a hand-made source and the fallbacks without one. The
 * sources are process-wide, so the last test ends by installing one again for whatever runs after
 * it. The version number and the language keep their first answer, which is why the test that
 * swaps sources does not check them.
 */
#include "Runtime/Utilities/SystemInfoDevice.h"

#include "Classes/Services/DeviceQueries.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
TEST(SystemInfoDeviceTest, TheSystemTextsComeFromTheHost)
{
    // The expected machine name is read from the running host, so the test is not tied to one
    // architecture.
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
    // Besides plain versions, the cases cover trailing white space, a field that is no number, a
    // fourth field that is ignored, a negative major, a major too large to parse (0) and a result
    // too large for 32 bits (clamped).
    const Case cases[] = {{"11.4", 110400},     {"12.1.3", 120103},   {"9", 90000},
                          {"10.3.1\n", 100301}, {"13.x.2", 130000},   {"", 0},
                          {"beta", 0},          {nullptr, 0},         {"8.0.0.7", 80000},
                          {"-1.2", -9800},      {"99999999999.1", 0}, {"300000.0", INT32_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(OperatingSystemVersionNumberFromText(c.text), c.expected) << (c.text != nullptr ? c.text : "null");
}

// Lambdas without captures convert to the plain function pointers of the source, so the state they
// share with the test has to be global.
bool g_IdleTimerEnabled = false;
std::string g_Clipboard;

TEST(SystemInfoDeviceTest, TheAnswersComeFromTheInstalledSourceAndHaveFallbacksWithoutOne)
{
    // Value-initialised, so the entries not set below are null and take the fallback path.
    DeviceQuerySource source{};
    source.deviceModel = [] { return "iPhone10,3"; };
    source.processorCount = [] { return int32_t{6}; };
    source.isIPhone = [] { return true; };
    source.internetReachability = [] { return int32_t{1}; };
    source.loadedImageNames = []
    { return std::vector<std::string>{"/System/Library/Frameworks/ARKit.framework/ARKit"}; };
    source.screenDPI = [] { return 458.0f; };
    source.isIdleTimerEnabled = [] { return g_IdleTimerEnabled; };
    source.setIdleTimerEnabled = [](bool enabled) { g_IdleTimerEnabled = enabled; };
    source.clipboardText = [] { return g_Clipboard; };
    source.setClipboardText = [](const char* text) { g_Clipboard = text; };
    source.activateDisplay = [](const void* screen, int32_t* width, int32_t* height)
    {
        // The address of the clipboard string merely serves as a known screen handle; another
        // pointer leaves the sizes alone.
        if (screen == &g_Clipboard)
            *width = 640, *height = 480;
    };
    SetDeviceQuerySource(&source);
    EXPECT_STREQ(GetDeviceModel(), "iPhone10,3");
    EXPECT_EQ(GetProcessorCount(), 6);
    EXPECT_TRUE(SupportsVibration());
    EXPECT_EQ(GetInternetReachability(), 1);
    EXPECT_TRUE(IsARKitLoaded());
    EXPECT_EQ(GetDeviceScreenDPI(), 458.0f);
    SetIdleTimerEnabled(true);
    EXPECT_TRUE(IsIdleTimerEnabled());
    SetClipboardText("copied");
    EXPECT_EQ(GetClipboardText(), "copied");
    SetClipboardText(nullptr);
    // The lambda assigns its argument to a std::string, which must not be given null; the setter
    // has already turned it into "".
    EXPECT_EQ(g_Clipboard, "");
    int32_t width = -1;
    int32_t height = -1;
    ActivateDisplay(&g_Clipboard, &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // A query the source leaves out answers as without a source.
    EXPECT_EQ(GetDeviceName(), nullptr);
    EXPECT_FALSE(IsWideColorDisplay());
    // Reset to a value no display would report, so that an untouched output can be told from a
    // written one.
    width = -1;
    GetDisplaySystemSize(&g_Clipboard, &width, &height);
    EXPECT_EQ(width, -1);

    SetDeviceQuerySource(nullptr);
    EXPECT_EQ(GetDeviceModel(), nullptr);
    EXPECT_GT(GetProcessorCount(), 0);
    EXPECT_FALSE(SupportsVibration());
    EXPECT_EQ(GetInternetReachability(), 0);
    EXPECT_FALSE(IsARKitLoaded());
    EXPECT_EQ(GetDeviceScreenDPI(), 0.0f);
    SetIdleTimerEnabled(false);
    // The flag keeps the true set earlier, because the setter had no source to call, while the
    // query below answers with its fallback.
    EXPECT_TRUE(g_IdleTimerEnabled);
    EXPECT_FALSE(IsIdleTimerEnabled());
    // Only the space of the format is left between two empty texts.
    EXPECT_EQ(std::string(GetOperatingSystem().c_str()), " ");
    g_Clipboard = "kept";
    SetClipboardText("dropped");
    EXPECT_EQ(g_Clipboard, "kept");
    EXPECT_EQ(GetClipboardText(), "");
    ActivateDisplay(&g_Clipboard, &width, &height);
    // Still the -1 from the reset above: without a source activation writes nothing.
    EXPECT_EQ(width, -1);
    InstallDeviceQuerySource();
}
} // namespace
