/*
 * Tests the lookup tables with fixed inputs and the live answers against this host. The model, the
 * idle timer, the tracking choice and the installed framework are process-wide state, so each test
 * that changes one puts it back for those that follow.
 */
#include "Classes/Services/DeviceQueries.h"

#include "Platform/AdSupport/ASFrameworkBundle.h"
#include "Platform/AdSupport/ASIdentifierManager.h"
#include "Platform/System/PlatformNetworkReachability.h"
#include "Platform/UIKit/Views/UIIdleTimer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(DeviceQueries, ModelsMapToGenerationsAndDensities)
{
    struct Case
    {
        const char* model;
        int32_t generation;
        float dpi;
    };
    // Pairs lie on both sides of each split: "iPad5,9" is a known generation while "iPad5,0" falls
    // to the family's 10002, and "iPod4,1" is matched whole while "iPod4,2" is not.
    const Case cases[] = {{"iPad6,11", 34, 264.0f},   {"iPad6,5", 10002, 264.0f},
                          {"iPhone5,3", 17, 326.0f},  {"iPhone5,2", 13, 326.0f},
                          {"iPad4,7", 23, 326.0f},    {"iPad4,4", 20, 326.0f},
                          {"iPad4,1", 19, 264.0f},    {"x86_64", 0, 0.0f},
                          {"iPhone2,1", 3, 163.0f},   {"iPhone2,2", 10001, 326.0f},
                          {"iPhone10,6", 39, 458.0f}, {"iPhone7,1", 22, 401.0f},
                          {"iPod4,1", 9, 326.0f},     {"iPod4,2", 10003, 326.0f},
                          {"iPad5,9", 24, 264.0f},    {"iPad5,0", 10002, 264.0f},
                          {"iPad7,5", 10002, 264.0f}, {"iPad2,5", 15, 163.0f},
                          {"iPad3,4", 16, 264.0f},    {"", 0, 0.0f}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(DeviceGenerationFromModel(c.model), c.generation) << c.model;
        // Uses the expected generation, not the computed one, so a mistake in the first table does
        // not show up as a second failure here.
        EXPECT_EQ(ScreenDPIFromGeneration(c.generation), c.dpi) << c.model;
    }
    EXPECT_EQ(DeviceGenerationFromModel(nullptr), 0);
}

TEST(DeviceQueries, TheInjectedModelDrivesTheCachedAnswers)
{
    // Generation and density may already be cached from the host's model; the right answers below
    // show that the override cleared them.
    SetDeviceModelForTesting("iPad6,7");
    EXPECT_STREQ(VorunDeviceModel(), "iPad6,7");
    EXPECT_EQ(VorunDeviceGeneration(), 27);
    EXPECT_EQ(VorunGetScreenDPI(), 264.0f);
    EXPECT_TRUE(VorunDeviceHasStylusSupport());
    EXPECT_FALSE(VorunIsIPhone());
    SetDeviceModelForTesting("iPhone10,3");
    EXPECT_TRUE(VorunIsIPhone());
    EXPECT_FALSE(VorunDeviceHasStylusSupport());
    SetDeviceModelForTesting(nullptr);
    // This host's machine name, which no table knows.
    ASSERT_NE(VorunDeviceModel(), nullptr);
    // Compared with the table's own result, so the check holds for whatever name the host reports;
    // the density check below needs a name that the table does not know.
    EXPECT_EQ(VorunDeviceGeneration(), DeviceGenerationFromModel(VorunDeviceModel()));
    EXPECT_EQ(VorunGetScreenDPI(), 0.0f);
}

TEST(DeviceQueries, LanguageTagsMapToLanguageNumbers)
{
    // "zh-CN" gets the plain Chinese number because only the Hans, Hant, HK and TW forms are
    // singled out. "e" is too short for a code, and "xx" has the length but no entry.
    const std::pair<const char*, int32_t> cases[] = {
        {"zh-Hant-TW", 41}, {"zh-Hans-CN", 40}, {"zh-HK", 41}, {"zh-TW", 41}, {"zh-CN", 6},
        {"pt-BR", 28},      {"hr-HR", 31},      {"sr", 31},    {"xx", 42},    {"e", 42},
        {"", 42},           {"nb-NO", 26},      {"iw", 17},    {"in-ID", 20}, {"en-US", 10}};
    for (const auto& [tag, number] : cases)
        EXPECT_EQ(SystemLanguageFromTag(tag), number) << tag;
    EXPECT_EQ(SystemLanguageFromTag(nullptr), 42);
}

TEST(DeviceQueries, ReachabilityFollowsTheFlags)
{
    using namespace Platform;
    EXPECT_EQ(InternetReachabilityFromFlags(false, kReachabilityReachable), 0);
    EXPECT_EQ(InternetReachabilityFromFlags(true, 0), 0);
    EXPECT_EQ(InternetReachabilityFromFlags(true, kReachabilityReachable | kReachabilityConnectionRequired), 0);
    // The cellular flag outweighs the required connection: the same flags without it gave 0 just
    // above.
    EXPECT_EQ(InternetReachabilityFromFlags(true, kReachabilityReachable | kReachabilityConnectionRequired |
                                                      kReachabilityIsWWAN),
              1);
    EXPECT_EQ(InternetReachabilityFromFlags(true, kReachabilityReachable), 2);
    const int32_t live = VorunInternetReachability();
    EXPECT_TRUE(live == 0 || live == 2) << "a host has no cellular network";
}

TEST(DeviceQueries, TheIdleTimerIsEnabledExactlyWhenTheSystemsIsNotDisabled)
{
    // Relies on the timer being enabled at the start, so a test that disables it has to enable it
    // again.
    EXPECT_TRUE(VorunIsIdleTimerEnabled());
    VorunSetIdleTimerEnabled(false);
    EXPECT_TRUE(IsSystemIdleTimerDisabled());
    EXPECT_FALSE(VorunIsIdleTimerEnabled());
    // Changed on the system's side this time, which shows that the getter reads the system's state
    // and keeps none of its own.
    SetSystemIdleTimerDisabled(false);
    EXPECT_TRUE(VorunIsIdleTimerEnabled());
}

TEST(DeviceQueries, TheAdvertisingAnswersComeFromTheFrameworkWhileItIsThere)
{
    ASIdentifierManager& manager = ASIdentifierManager::SharedManager();
    const char* identifier = VorunAdvertisingIdentifier();
    ASSERT_NE(identifier, nullptr);
    // One side is a std::string, so this compares text.
    EXPECT_EQ(identifier, manager.AdvertisingIdentifierUUIDString());
    EXPECT_TRUE(VorunAdvertisingTrackingEnabled());
    // Both sides are char pointers, so this compares addresses: an unchanged identifier must not
    // be copied anew.
    EXPECT_EQ(VorunAdvertisingIdentifier(), identifier) << "the same text keeps its copy";

    // The user limits tracking: the next call reads the new text.
    manager.SetAdvertisingTrackingEnabled(false);
    EXPECT_FALSE(VorunAdvertisingTrackingEnabled());
    // The changed text has replaced the stored string, so the pointer in identifier is dead from
    // here on and is not used again.
    EXPECT_STREQ(VorunAdvertisingIdentifier(), kZeroAdvertisingIdentifier);
    manager.SetAdvertisingTrackingEnabled(true);

    ASFrameworkBundle::SetInstalledForTesting(false);
    EXPECT_EQ(VorunAdvertisingIdentifier(), nullptr);
    EXPECT_FALSE(VorunAdvertisingTrackingEnabled());
    // Shows that a missing framework is not remembered: the next call opens it again and answers.
    ASFrameworkBundle::SetInstalledForTesting(true);
    EXPECT_STREQ(VorunAdvertisingIdentifier(), manager.AdvertisingIdentifierUUIDString().c_str());
}

TEST(DeviceQueries, TheSystemIsTheDeviceSettingAndTheIdentifiersAreStable)
{
    EXPECT_STREQ(VorunSystemName(), "iOS");
    EXPECT_STREQ(VorunSystemVersion(), "11.4");
    // The host may have no vendor identifier, and then there is nothing to compare.
    if (const char* vendor = VorunVendorIdentifier())
    {
        // The length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(std::strlen(vendor), 36u);
        EXPECT_STREQ(VorunDeviceIdentifier(), vendor);
    }
    // Has to stop the test on null, since the loop compares strings with this pointer.
    ASSERT_NE(VorunExecutablePath(), nullptr);
    for (const std::string& name : VorunLoadedImageNames())
        EXPECT_NE(name, VorunExecutablePath());
}
} // namespace
