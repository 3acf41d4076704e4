/*
 * Pins the fixed platform answers and checks the language code table together with
 * SystemLanguageFromTag, whose result is used as the index.
 */
#include "Classes/Services/DeviceQueries.h"
#include "Runtime/Utilities/PlatformFacts.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(PlatformFacts, ThePlayersFixedAnswers)
{
    EXPECT_EQ(GetRuntimePlatform(), 8);
    EXPECT_EQ(std::string(GetPlatformName().c_str()), "iPhonePlayer");
    EXPECT_EQ(GetOperatingSystemFamily(), 0);
    EXPECT_TRUE(SupportsAccelerometer());
    EXPECT_TRUE(SupportsLocationService());
}

TEST(PlatformFacts, DetectedLanguagesBecomeTheirCodes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"zh-Hans", "zh-hans"}, {"zh-Hant-TW", "zh-hant"}, {"sr-RS", "hr"}, {"hr", "hr"}, {"pt-BR", "pt"}, {"xx", ""}};
    // Running each tag through both functions makes a mismatch between the detected numbers and
    // the table's order show up as a wrong code.
    for (const auto& [tag, code] : cases)
        EXPECT_EQ(std::string(SystemLanguageToCode(SystemLanguageFromTag(tag)).c_str()), code) << tag;
    // Below the table's range, then its first entry, then the last one before the two
    // script-specific Chinese codes.
    EXPECT_EQ(std::string(SystemLanguageToCode(-1).c_str()), "");
    EXPECT_EQ(std::string(SystemLanguageToCode(0).c_str()), "af");
    EXPECT_EQ(std::string(SystemLanguageToCode(39).c_str()), "vi");
}
} // namespace
