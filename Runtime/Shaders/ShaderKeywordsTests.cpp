/*
 * Checks the keyword table together with the conversions between sets and text. The fixture
 * rebuilds the table before each of its tests, so the indices they expect start right after the 34
 * built-in names. The last test handles bare sets only and needs no table.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Shaders/ConcurrentRegistrationTestHelper.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Tests that fill the table start from the built-in keywords only.
class ShaderKeywordsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Initialize does nothing while a table exists, so without this Cleanup names from an
        // earlier test would keep their indices and "Spot" might not get 34.
        ShaderKeywords::Cleanup();
        ShaderKeywords::Initialize();
    }
};

std::string SetToString(const ShaderKeywordSet& set)
{
    EngineString text;
    ShaderKeywordSetToString(set, text);
    return text.c_str();
}

TEST_F(ShaderKeywordsTest, BuiltinKeywordsHaveFixedIndicesAndTheNextNameIs34)
{
    EXPECT_EQ(ShaderKeywords::GetOrCreateIndex("SPOT"), 0);
    EXPECT_EQ(ShaderKeywords::GetOrCreateIndex("FOG_LINEAR"), kShaderKeywordFogLinear);
    EXPECT_EQ(ShaderKeywords::GetOrCreateIndex("VORUN_HDR_ON"), 23);
    EXPECT_EQ(ShaderKeywords::GetOrCreateIndex("EDITOR_VISUALIZATION"), 33);
    // Names are case-sensitive: "Spot" is not "SPOT" and becomes the first new name.
    EXPECT_EQ(ShaderKeywords::GetOrCreateIndex("Spot"), 34);
    EXPECT_EQ(ShaderKeywords::GetOrCreateIndex("MY_KEYWORD"), 35);
    EXPECT_EQ(ShaderKeywords::GetOrCreateIndex("Spot"), 34);
    EXPECT_STREQ(ShaderKeywords::GetKeywordName(34).c_str(), "Spot");
    EXPECT_STREQ(ShaderKeywords::GetKeywordName(20).c_str(), "_EMISSION");
    EXPECT_STREQ(ShaderKeywords::GetKeywordName(200).c_str(), "");
    EXPECT_STREQ(ShaderKeywords::GetKeywordName(-1).c_str(), "");
}

TEST_F(ShaderKeywordsTest, TextConversionsSkipEmptyWordsAndSortNames)
{
    ShaderKeywordSet set;
    // This bit must be gone after the conversion, which clears the set first; the count of 2 below
    // proves it.
    set.Enable(3);
    ShaderKeywordSetFromString("  FOG_LINEAR   _EMISSION ", set);
    EXPECT_TRUE(set.IsEnabled(17));
    EXPECT_TRUE(set.IsEnabled(20));
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(SetToString(set), "FOG_LINEAR _EMISSION");

    ShaderKeywordSetFromString("", set);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(SetToString(set), "");
    ShaderKeywordSetFromString("   ", set);
    EXPECT_TRUE(set.IsEmpty());

    dynamic_array<EngineString> names;
    names.push_back(EngineString("b"));
    names.push_back(EngineString("B"));
    names.push_back(EngineString("_a"));
    EngineString joined;
    JoinSortedKeywordNames(names, joined);
    // Byte order puts capitals before the underscore and the underscore before small letters:
    // 0x42, 0x5F, 0x62.
    EXPECT_STREQ(joined.c_str(), "B _a b");
    EXPECT_STREQ(names[0].c_str(), "b");
}

TEST_F(ShaderKeywordsTest, LongTextsAroundTheStackBufferLimitConvertTheSame)
{
    // 1998 characters fit the stack buffer, 1999 and more take a temporary allocation.
    for (size_t length : {1997u, 1998u, 1999u, 2000u, 5000u})
    {
        std::string text = "POINT";
        // The spaces fill what the 5 and 10 letters leave, 1982 of them for length 1997, so nearly
        // all words in the text are empty.
        text += std::string(length - 5 - 10, ' ');
        text += "LONG_WORD1";
        ASSERT_EQ(text.size(), length);
        ShaderKeywordSet set;
        ShaderKeywordSetFromString(text.c_str(), set);
        EXPECT_TRUE(set.IsEnabled(kShaderKeywordPoint)) << length;
        EXPECT_TRUE(set.IsEnabled(ShaderKeywords::GetOrCreateIndex("LONG_WORD1"))) << length;
        EXPECT_EQ(set.Count(), 2) << length;
    }
    // A single word as long as the first text that needs an allocation: no space ends it, only the
    // terminator.
    const std::string oneWord(1999, 'K');
    ShaderKeywordSet set;
    ShaderKeywordSetFromString(oneWord.c_str(), set);
    EXPECT_EQ(SetToString(set), oneWord);
}

TEST_F(ShaderKeywordsTest, AFullTableRefusesNewNamesWithOneErrorAndIndex255)
{
    // Adds 222 names to the 34 built-in ones, which fills all 256 places.
    for (int32_t i = kBuiltinShaderKeywordCount; i < 256; ++i)
        ASSERT_EQ(ShaderKeywords::GetOrCreateIndex(("FILL_" + std::to_string(i)).c_str()), i);
    LogCapture log;
    EXPECT_EQ(ShaderKeywords::GetOrCreateIndex("ONE_TOO_MANY"), 255);
    EXPECT_EQ(ShaderKeywords::GetOrCreateIndex("ONE_TOO_MANY"), 255);
    ASSERT_EQ(log.GetCount(), 1u);
    const std::string message = log.GetEntries()[0].message;
    // A match at position 0 means that the message starts with this text. The names are not listed
    // by index: SPOT has index 0, yet DIRECTIONAL comes first.
    EXPECT_EQ(
        message.rfind("Maximum number (256) of shader keywords exceeded, keyword ONE_TOO_MANY will be ignored.\nYou "
                      "will have to delete some shaders or make them use less keywords.\nKeywords used in project "
                      "now: DIRECTIONAL DIRECTIONAL_COOKIE",
                      0),
        0u);
    EXPECT_NE(message.find(" FILL_255"), std::string::npos);
    EXPECT_STREQ(ShaderKeywords::GetKeywordName(255).c_str(), "FILL_255");
    // Existing names still answer.
    EXPECT_EQ(ShaderKeywords::GetOrCreateIndex("FILL_100"), 100);
    EXPECT_EQ(log.GetCount(), 1u);
    ShaderKeywordSet set;
    ShaderKeywordSetFromString("ANOTHER_NEW SPOT", set);
    // The refused word sets bit 255, which FILL_255 owns, while SPOT is still found at 0.
    EXPECT_TRUE(set.IsEnabled(255));
    EXPECT_TRUE(set.IsEnabled(0));
}

TEST_F(ShaderKeywordsTest, EightThreadsRegisteringTheSameNamesGetDenseUniqueIndices)
{
    std::vector<std::string> names;
    // With the built-in names this makes 234, so the table does not fill up and no thread is
    // refused.
    for (int32_t i = 0; i < 200; ++i)
        names.push_back("THREADED_KEYWORD_" + std::to_string(i));
    const auto ids =
        RegisterFromEightThreads(names, [](const char* name) { return ShaderKeywords::GetOrCreateIndex(name); });
    EXPECT_TRUE(IdsAreDenseAndAgree(ids, kBuiltinShaderKeywordCount));
}

TEST(ShaderKeywordSet, BitsMergeAndCompare)
{
    ShaderKeywordSet a;
    ShaderKeywordSet b;
    // Indices 0 and 255 are the outermost bits of the set; 64 and 127 are the two ends of its
    // second word.
    a.Enable(0);
    a.Enable(255);
    b.Enable(64);
    b.Enable(127);
    EXPECT_NE(a, b);
    a.Merge(b);
    for (int32_t index : {0, 64, 127, 255})
        EXPECT_TRUE(a.IsEnabled(index)) << index;
    EXPECT_FALSE(a.IsEnabled(1));
    EXPECT_EQ(a.Count(), 4);
    a.Disable(255);
    EXPECT_FALSE(a.IsEnabled(255));
    // Both sets now hold 0, 64 and 127, though they were built in different ways.
    b.Enable(0);
    EXPECT_EQ(a, b);
}
} // namespace
