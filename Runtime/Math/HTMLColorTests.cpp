/*
 * Runs ParseHtmlColor over tables of text, each row holding the expected verdict and colour, and
 * then over strings built with an explicit length. The table tests hand the parser an output
 * already filled with a colour no row expects, so a parse that returns without writing it fails.
 * The length tests show that the stored length decides where the text ends, not a NUL byte or the
 * character that follows in memory.
 */
#include "Runtime/Math/HTMLColor.h"

#include <gtest/gtest.h>

#include <string>

namespace HTMLColorTests
{

namespace
{
// A text that must fail still carries a colour, because the output is compared on success and
// failure alike.
struct ParseCase
{
    std::string text;
    bool parses;
    ColorRGBA32 expected; // opaque white for every failure
};

const ColorRGBA32 kWhite(255, 255, 255, 255);

TEST(HTMLColorTests, HexForms)
{
    // A short form repeats its digit to fill the byte: the final 8 of "#0f08" becomes 0x88, which
    // is 136. Some failing rows have a valid length, so only the digit check can reject them:
    // "#-12" is as long as "#123".
    const ParseCase cases[] = {
        {"#FFF", true, ColorRGBA32(255, 255, 255, 255)},
        {"#0f08", true, ColorRGBA32(0, 255, 0, 136)},
        {"#123", true, ColorRGBA32(0x11, 0x22, 0x33, 255)},
        {"#123456", true, ColorRGBA32(0x12, 0x34, 0x56, 255)},
        {"#12345678", true, ColorRGBA32(0x12, 0x34, 0x56, 0x78)},
        {"#aBcDeF", true, ColorRGBA32(0xAB, 0xCD, 0xEF, 255)},
        {"#00000000", true, ColorRGBA32(0, 0, 0, 0)},
        {"#", false, kWhite},
        {"#1", false, kWhite},
        {"#12", false, kWhite},
        {"#12345", false, kWhite},
        {"#1234567", false, kWhite},
        {"#123456789", false, kWhite},
        {"#1234567890", false, kWhite},
        {"#GG0000", false, kWhite},
        {"#12 456", false, kWhite},
        {"#-12", false, kWhite},
        {"#12345g", false, kWhite},
        {"0x123456", false, kWhite},
    };
    for (const ParseCase& c : cases)
    {
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_EQ(ParseHtmlColor(EngineString(c.text.c_str()), out), c.parses) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(HTMLColorTests, NamesMatchWholeTextIgnoringAsciiCase)
{
    // The near misses pin whole-text matching: "reds" is too long, "re" is only a prefix and "
    // red" is not trimmed. Only the spelling "grey" is a name.
    const ParseCase cases[] = {
        {"red", true, ColorRGBA32(255, 0, 0, 255)},
        {"RED", true, ColorRGBA32(255, 0, 0, 255)},
        {"Red", true, ColorRGBA32(255, 0, 0, 255)},
        {"LightBlue", true, ColorRGBA32(173, 216, 230, 255)},
        {"darkblue", true, ColorRGBA32(0, 0, 160, 255)},
        {"brown", true, ColorRGBA32(165, 42, 42, 255)},
        {"grey", true, ColorRGBA32(128, 128, 128, 255)},
        {"orange", true, ColorRGBA32(255, 165, 0, 255)},
        {"black", true, ColorRGBA32(0, 0, 0, 255)},
        {"aqua", true, ColorRGBA32(0, 255, 255, 255)},
        {"MAGENTA", true, ColorRGBA32(255, 0, 255, 255)},
        {"reds", false, kWhite},
        {"re", false, kWhite},
        {" red", false, kWhite},
        {"gray", false, kWhite},
        {"", false, kWhite},
    };
    for (const ParseCase& c : cases)
    {
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_EQ(ParseHtmlColor(EngineString(c.text.c_str()), out), c.parses) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(HTMLColorTests, AllTwentyTwoNamesParseOpaque)
{
    const char* names[] = {"red",     "cyan",  "blue",   "darkblue", "lightblue", "purple", "yellow", "lime",
                           "fuchsia", "white", "silver", "grey",     "black",     "orange", "brown",  "maroon",
                           "green",   "olive", "navy",   "teal",     "aqua",      "magenta"};
    for (const char* name : names)
    {
        ColorRGBA32 out;
        EXPECT_TRUE(ParseHtmlColor(EngineString(name), out)) << name;
        EXPECT_EQ(out.a, 255) << name;
    }
}

TEST(HTMLColorTests, EmbeddedNulBytesDoNotEndTheText)
{
    ColorRGBA32 out;
    // The length 5 counts the NUL and the x, so this is not the name "red".
    EXPECT_FALSE(ParseHtmlColor(EngineString("red\0x", 5), out));
    EXPECT_EQ(out, kWhite);
    // Four characters match the length of "#RGB", so the NUL stands where the third digit belongs
    // and must be refused as a digit.
    EXPECT_FALSE(ParseHtmlColor(EngineString("#12\0", 4), out));
    // Stopping at the NUL would leave the valid "#123456".
    EXPECT_FALSE(ParseHtmlColor(EngineString("#123456\0", 8), out));
    EXPECT_EQ(out, kWhite);
}

TEST(HTMLColorTests, ExternalTextWithoutTerminatorIsReadOnlyToItsLength)
{
    // "#abc" followed by more digits that are not part of the string.
    const char buffer[] = {'#', 'a', 'b', 'c', 'd', 'e', 'f'};
    EngineString text;
    // Only "#abc" belongs to the string. Reading on would find the equally valid "#abcdef" and
    // give AB CD EF instead of AA BB CC.
    text.assign_external(buffer, 4);
    ColorRGBA32 out;
    EXPECT_TRUE(ParseHtmlColor(text, out));
    EXPECT_EQ(out, ColorRGBA32(0xAA, 0xBB, 0xCC, 255));
}
} // namespace

} // namespace HTMLColorTests
