// The settings asset's static access with and without an asset, and the line-breaking sets built
// from its character files.
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QuilloTestFixture.h"

#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace QLR_SettingsTests
{
using namespace Managed::Quillo;

class QLR_SettingsTest : public QuilloTest
{
  protected:
    // Turns a dictionary into an ordered set that can be compared in one assertion, checking on
    // the way that each key maps to itself.
    static std::set<char16_t> Members(QLR_Settings::CharacterSet* set)
    {
        std::set<char16_t> members;
        // The bound lies just above the highest units the cases use, U+3001 and U+3002.
        for (char16_t unit = 0; unit < 0x3100; ++unit)
        {
            char16_t value = 0;
            if (set->TryGetValue(unit, value))
            {
                EXPECT_EQ(value, unit);
                members.insert(unit);
            }
        }
        // Catches entries the loop cannot see: a key of 0x3100 or more would raise count without
        // adding a member.
        EXPECT_EQ(static_cast<size_t>(set->count), members.size());
        return members;
    }
};

TEST_F(QLR_SettingsTest, EveryCodeUnitOfACharacterFileIsAMemberOnce)
{
    // The CRLF case expects both line-break units as members, which pins down that the file is not
    // split or trimmed. The repeats would raise in Add if the duplicate test were dropped.
    const struct
    {
        const char* what;
        const char* text;
        std::set<char16_t> members;
    } cases[] = {
        {"a CRLF file", "\xe3\x80\x81\xe3\x80\x82\r\n", {u'\u3001', u'\u3002', u'\r', u'\n'}},
        {"a file ending in a line feed", ")]\n", {u')', u']', u'\n'}},
        {"repeats and a space", "!! !", {u'!', u' '}},
        {"an empty file", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Members(QLR_Settings::GetCharacters(TextFile(c.text))), c.members) << c.what;
    EXPECT_EQ(Members(QLR_Settings::GetCharacters(nullptr)), std::set<char16_t>{}) << "no file";
}

TEST_F(QLR_SettingsTest, TheLineBreakingSetsAreBuiltOnceUnlessRebuiltOnPurpose)
{
    QLR_Settings* settings = Settings();
    settings->m_leadingCharacters = TextFile("(\r\n");
    settings->m_followingCharacters = TextFile(")");
    QLR_SettingsLineBreakingTable* rules = QLR_Settings::get_lineBreakingRules();
    ASSERT_NE(rules, nullptr);
    QLR_Settings::CharacterSet* leading = rules->leadingCharacters;
    EXPECT_TRUE(leading->ContainsKey(10));
    EXPECT_TRUE(leading->ContainsKey(13));
    EXPECT_TRUE(rules->followingCharacters->ContainsKey(u')'));
    // Pointer equality shows that the table is reused; the next check shows the same for the set
    // inside it.
    EXPECT_EQ(QLR_Settings::get_lineBreakingRules(), rules);
    EXPECT_EQ(rules->leadingCharacters, leading) << "the second use builds nothing";

    // Changing the file field is not enough by itself, so the rebuild is called explicitly. The
    // set is then read through the table again, because the local from before still points to the
    // replaced one.
    settings->m_leadingCharacters = TextFile("[");
    QLR_Settings::LoadLineBreakingRules();
    EXPECT_EQ(QLR_Settings::get_lineBreakingRules(), rules);
    EXPECT_EQ(Members(rules->leadingCharacters), std::set<char16_t>{u'['});
}

// The lookups without an asset must come before the call to Settings, which supplies one for the
// second half.
TEST_F(QLR_SettingsTest, WithoutAnAssetTheLookupsAnswerNullAndTheFieldGettersRaise)
{
    EXPECT_EQ(QLR_Settings::get_instance(), nullptr);
    EXPECT_EQ(QLR_Settings::LoadDefaultSettings(), nullptr);
    EXPECT_EQ(QLR_Settings::GetSettings(), nullptr);
    EXPECT_EQ(QLR_Settings::GetFontAsset(), nullptr);
    EXPECT_EQ(QLR_Settings::GetSpriteAsset(), nullptr);
    EXPECT_EQ(QLR_Settings::GetStyleSheet(), nullptr);
    // Has to return quietly here, unlike the getters that follow.
    QLR_Settings::LoadLineBreakingRules();
    // The unary plus turns each captureless lambda into a plain function pointer, giving the
    // braced list a single element type.
    for (auto getter : {+[] { QLR_Settings::get_suppressWarnings(); }, +[] { QLR_Settings::get_fallbackFontAssets(); },
                        +[] { QLR_Settings::get_lineBreakingRules(); }, +[] { QLR_Settings::set_spareFlag(true); }})
        EXPECT_EQ(CorlibRaisedClassName(getter), "NullReferenceException");

    QLR_Settings* settings = Settings();
    settings->m_missingCharacter = 9633;
    settings->m_defaultFontAsset = Font("Default", u"a");
    // The earlier null results must not stick: the same static call now finds the asset.
    EXPECT_EQ(QLR_Settings::get_instance(), settings);
    EXPECT_EQ(QLR_Settings::get_missingCharacter(), 9633);
    EXPECT_EQ(QLR_Settings::GetFontAsset(), settings->m_defaultFontAsset);
    QLR_Settings::set_spareFlag(true);
    EXPECT_TRUE(settings->m_spareFlag);
}
} // namespace QLR_SettingsTests
