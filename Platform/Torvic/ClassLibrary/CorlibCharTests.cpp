// System.Char's classes and case mappings over a few scripts, separators and surrogate halves.
#include "Platform/Torvic/ClassLibrary/CorlibChar.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstdint>

namespace CorlibCharTests
{
using Managed::System::Char;

// Each row gives one unit with its expected class flags and both mappings. Units without case must
// come back unchanged from both mappings, while U+01C5 changes in both directions although it is
// neither lower nor upper.
TEST(CorlibCharTest, ClassesAndCaseMappingsFollowTheUnicodeProperties)
{
    // U+0085 and the later white space rows lie above 0x7F, so they exercise the property look-up,
    // while space, tab and carriage return take the ASCII branch.
    const struct
    {
        char16_t c;
        bool white;
        bool lower;
        bool upper;
        char16_t upperCase;
        char16_t lowerCase;
    } cases[] = {
        {u'a', false, true, false, u'A', u'a'},
        {u'Z', false, false, true, u'Z', u'z'},
        {u'5', false, false, false, u'5', u'5'},
        {u' ', true, false, false, u' ', u' '},
        {u'\t', true, false, false, u'\t', u'\t'},
        {u'\r', true, false, false, u'\r', u'\r'},
        {0x0085, true, false, false, 0x0085, 0x0085},
        {0x00A0, true, false, false, 0x00A0, 0x00A0},
        {0x2028, true, false, false, 0x2028, 0x2028},
        {0x3000, true, false, false, 0x3000, 0x3000},
        {0x200B, false, false, false, 0x200B, 0x200B}, // zero-width space is a format character
        {0x00E9, false, true, false, 0x00C9, 0x00E9},  // e acute
        {0x03C9, false, true, false, 0x03A9, 0x03C9},  // omega
        {0x0416, false, false, true, 0x0416, 0x0436},  // zhe
        {0x00DF, false, true, false, 0x00DF, 0x00DF},  // sharp s has no simple upper case
        {0x01C5, false, false, false, 0x01C4, 0x01C6}, // title case: neither lower nor upper
        {0x4E00, false, false, false, 0x4E00, 0x4E00},
        {0xD83D, false, false, false, 0xD83D, 0xD83D}, // a surrogate half
    };
    for (const auto& c : cases)
    {
        // EXPECT_EQ carries on after a failure, so the trace tells which row failed. The cast
        // makes it print as a number.
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(Char::IsWhiteSpace(c.c), c.white);
        EXPECT_EQ(Char::IsLower(c.c), c.lower);
        EXPECT_EQ(Char::IsUpper(c.c), c.upper);
        EXPECT_EQ(Char::ToUpper(c.c), c.upperCase);
        EXPECT_EQ(Char::ToLower(c.c), c.lowerCase);
    }
}

// The ASCII answers do not go through the property look-up; every unit answers as the property does.
TEST(CorlibCharTest, WhiteSpaceIsTheUnicodeWhiteSpacePropertyOverTheWholePlane)
{
    // The counter is wider than char16_t on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would never end.
    for (uint32_t c = 0; c <= 0xFFFF; ++c)
    {
        SCOPED_TRACE(c);
        // The expected value comes straight from ICU, so a wrong bound in the ASCII branch shows
        // up here as a mismatch, for example at 0x08 or 0x0E, the units next to the tab to
        // carriage return range.
        EXPECT_EQ(Char::IsWhiteSpace(static_cast<char16_t>(c)), u_isUWhiteSpace(static_cast<UChar32>(c)) != 0);
    }
}

// Checks the four category classes side by side. In these rows at most one flag is true, and a row
// with none, such as the currency symbol or a surrogate half, shows that a unit may belong to no
// class here.
TEST(CorlibCharTest, GeneralCategoryClassesFollowTheUnicodeCategories)
{
    // Tab, line feed and U+0085 are controls and not separators, although IsWhiteSpace accepts
    // them; space and U+00A0 are separators.
    const struct
    {
        char16_t c;
        bool letterOrDigit;
        bool punctuation;
        bool separator;
        bool control;
    } cases[] = {
        {u'a', true, false, false, false},    {0x01C5, true, false, false, false}, // title case
        {0x02B0, true, false, false, false},                                       // modifier letter
        {0x4E00, true, false, false, false},                                       // other letter
        {u'7', true, false, false, false},    {0x0663, true, false, false, false}, // Arabic-Indic digit
        {0x00B2, false, false, false, false}, // superscript two is no decimal digit
        {u'_', false, true, false, false},    {u'-', false, true, false, false},
        {u'(', false, true, false, false},    {u')', false, true, false, false},
        {0x00AB, false, true, false, false},                                      // initial quote
        {0x2019, false, true, false, false},                                      // final quote
        {u'\'', false, true, false, false},   {u'$', false, false, false, false}, // a currency symbol
        {u'+', false, false, false, false},   {u' ', false, false, true, false},
        {0x00A0, false, false, true, false},  {0x2028, false, false, true, false},
        {0x2029, false, false, true, false},  {u'\n', false, false, false, true},
        {0x0085, false, false, false, true},  {0x200B, false, false, false, false}, // format character
        {0x00AD, false, false, false, false}, {0xD83D, false, false, false, false},
        {0x2007, false, false, true, false},  {0x3000, false, false, true, false},
        {u'\t', false, false, false, true},   {0x2060, false, false, false, false}, // word joiner
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(Char::IsLetterOrDigit(c.c), c.letterOrDigit);
        EXPECT_EQ(Char::IsPunctuation(c.c), c.punctuation);
        EXPECT_EQ(Char::IsSeparator(c.c), c.separator);
        EXPECT_EQ(Char::IsControl(c.c), c.control);
    }
}

// Separates IsLetter from IsLetterOrDigit: '7' and U+0663 are accepted by the latter and must be
// refused here. U+2160 looks like a letter, but its category is outside the letter mask.
TEST(CorlibCharTest, LettersAreTheFiveLetterCategoriesAndNoDigits)
{
    const struct
    {
        char16_t c;
        bool letter;
    } cases[] = {
        {u'a', true},   {u'Z', true},    {0x01C5, true},  {0x02B0, true},  {0x4E00, true},
        {0x05D0, true}, {u'7', false},   {0x0663, false}, {u'_', false},   {u'\'', false},
        {u' ', false},  {0x200B, false}, {0xD83D, false}, {0x2160, false}, // roman numeral is a letter number
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(Char::IsLetter(c.c), c.letter);
    }
}
} // namespace CorlibCharTests
