/*
 * Checks the pattern rules of FormatWithPlaceholders through its variadic form, and the ten-text
 * limit through FormatWithPlaceholdersList, whose count is passed explicitly.
 */
#include "Runtime/Utilities/FormatWithPlaceholders.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(FormatWithPlaceholders, ReplacesKnownPlaceholdersAndKeepsTheOthers)
{
    EXPECT_EQ(FormatWithPlaceholders("{0} and {1}", "x", nullptr), "x and {1}");
    EXPECT_EQ(FormatWithPlaceholders("SpriteAtlasManager.atlasRequested wasn't listened to while {0} requested.",
                                     "Atlas", nullptr),
              "SpriteAtlasManager.atlasRequested wasn't listened to while Atlas requested.");
    EXPECT_EQ(FormatWithPlaceholders("{1}{0}{1}", "a", "b", nullptr), "bab");
    // The first variadic argument is already the terminator, so there are no texts and even index
    // 0 stays as written.
    EXPECT_EQ(FormatWithPlaceholders("{0}", nullptr), "{0}");
}

TEST(FormatWithPlaceholders, BracesAndMalformedGroups)
{
    // Each pattern gets the single text "T", so only index 0 is replaced. In "{{0}}" the doubled
    // braces are consumed first, leaving a literal "{0}".
    const struct
    {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"{{0}}", "{0}"},    {"a{{b", "a{b"}, {"a}}b", "a}b"}, {"a}b", "a}b"}, {"x{name}y", "xy"}, {"x{}y", "xy"},
        {"x{unclosed", "x"}, {"{0x}", "T"},   {"{5}", "{5}"},  {"{5", "{5"},   {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWithPlaceholders(c.pattern, "T", nullptr).to_std_string(), c.expected) << c.pattern;
}

TEST(FormatWithPlaceholders, TakesAtMostTenTextsAndHandlesLongResults)
{
    const char* texts[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // Eleven texts are offered but index 9 is the last usable one.
    EXPECT_EQ(FormatWithPlaceholdersList("{9}{0}", texts, 11), "90");
    // texts[2] exists, but a count of 2 puts it out of range.
    EXPECT_EQ(FormatWithPlaceholdersList("{2}", texts, 2), "{2}");

    const std::string big(5000, 'q');
    const EngineString result = FormatWithPlaceholders("<{0}>", big.c_str(), nullptr);
    EXPECT_EQ(result.to_std_string(), "<" + big + ">");
}
} // namespace
