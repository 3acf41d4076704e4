/*
 * Checks the lookup, the fallback order and the registration with the engine against real
 * installed fonts. The lookups depend on the fontconfig environment registered below, and the last
 * test changes the engine's source for the whole process.
 */
#include "Classes/Fonts/SystemFonts.h"

#include "Platform/CoreText/FontconfigTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment, so it must not be deleted here.
testing::Environment* const g_FontconfigEnvironment = testing::AddGlobalTestEnvironment(new FontconfigTestEnvironment);

// Copies the names, so a result stays valid when the list's storage is filled again.
std::vector<std::string> Names(const char* const* list)
{
    std::vector<std::string> names;
    for (; *list != nullptr; ++list)
        names.emplace_back(*list);
    return names;
}
} // namespace

// The test fonts come from the fonts-dejavu-core package.
TEST(SystemFonts, FindsAFamilyWithItsTraits)
{
    const SystemFontInfo bold = VorunFindFont("DejaVu Sans", true, 0);
    EXPECT_STREQ(bold.familyName.c_str(), "DejaVu Sans");
    EXPECT_TRUE(bold.bold);
    EXPECT_FALSE(bold.italic);
    EXPECT_STREQ(bold.name.c_str(), "DejaVuSans-Bold");
    EXPECT_STREQ(bold.styleName.c_str(), "Bold");
    EXPECT_NE(std::string(bold.path.c_str()).find("DejaVuSans-Bold.ttf"), std::string::npos);

    // The lower-case name shows that the family is matched without regard to case.
    const SystemFontInfo italic = VorunFindFont("dejavu sans", false, 1);
    EXPECT_TRUE(italic.italic);
    EXPECT_FALSE(italic.bold);
    const SystemFontInfo regular = VorunFindFont("DejaVu Sans", false, 0);
    EXPECT_FALSE(regular.bold || regular.italic);
    EXPECT_STREQ(regular.name.c_str(), "DejaVuSans");
}

TEST(SystemFonts, AnotherFamilyIsNoMatch)
{
    // Font matching commonly offers a substitute for a family that is not installed; the empty
    // results show that none gets through, not even for "Helvetica", which is in the fallback
    // list.
    for (const char* family : {"No Such Family Anywhere", "Helvetica", ""})
    {
        const SystemFontInfo info = VorunFindFont(family, true, 1);
        EXPECT_STREQ(info.name.c_str(), "") << family;
        EXPECT_STREQ(info.familyName.c_str(), "") << family;
        EXPECT_STREQ(info.path.c_str(), "") << family;
        EXPECT_FALSE(info.bold || info.italic) << family;
    }
    EXPECT_STREQ(VorunFindFont(nullptr, false, 0).name.c_str(), "");
}

TEST(SystemFonts, TheFallbackListFollowsTheLanguage)
{
    const char* storage[19];
    // The one array serves all the calls below, so each list also shows that the one before it was
    // fully replaced.
    const std::vector<std::string> standard = Names(FontFallbackListForLanguage("en-GB", storage));
    ASSERT_EQ(standard.size(), 18u);
    EXPECT_EQ(standard[0], "Hiragino Kaku Gothic ProN");
    EXPECT_EQ(standard[17], ".LastResort");
    EXPECT_EQ(Names(FontFallbackListForLanguage(nullptr, storage)), standard);
    const std::vector<std::string> korean = Names(FontFallbackListForLanguage("ko-KR", storage));
    EXPECT_EQ(std::vector<std::string>(korean.begin(), korean.begin() + 4),
              (std::vector<std::string>{"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"}));
    const std::vector<std::string> chinese = Names(FontFallbackListForLanguage("zh-Hant", storage));
    EXPECT_EQ(std::vector<std::string>(chinese.begin(), chinese.begin() + 4),
              (std::vector<std::string>{"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"}));
    // Past the first four the order does not depend on the language.
    EXPECT_EQ(std::vector<std::string>(chinese.begin() + 4, chinese.end()),
              std::vector<std::string>(standard.begin() + 4, standard.end()));
    // Compares addresses, not names: both calls must return the same array.
    EXPECT_EQ(VorunFontFallbackList(), VorunFontFallbackList()) << "built once";
    EXPECT_EQ(Names(VorunFontFallbackList()).size(), 18u);
}

TEST(SystemFonts, TheEngineFindsInstalledFontsOnlyThroughTheInstalledSource)
{
    // Clears the source first, so the empty answers do not depend on which tests ran before.
    SetSystemFontSource(nullptr);
    EXPECT_STREQ(FindSystemFont("DejaVu Sans", false, 0).path.c_str(), "");
    EXPECT_EQ(GetSystemFontFallbackList(), nullptr);
    InstallSystemFontSource();
    EXPECT_STREQ(FindSystemFont("DejaVu Sans", true, 0).path.c_str(),
                 VorunFindFont("DejaVu Sans", true, 0).path.c_str());
    // The comparison above would also pass with two empty paths; this rules that out.
    EXPECT_NE(std::string(FindSystemFont("DejaVu Sans", true, 0).path.c_str()), "");
    EXPECT_EQ(GetSystemFontFallbackList(), VorunFontFallbackList());
}
