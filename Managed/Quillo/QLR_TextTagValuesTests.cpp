// The readers of tag values over tagChars-like arrays: colour forms by length, digits read as 15,
// numbers with signs, points, letters and commas, and number lists up to the list's size.
#include "Managed/Quillo/QLR_Text.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Managed::Quillo::QLR_Text;
using Managed::System::Collections::Generic::TorvicNewArrayOf;
using Managed::VorunEngine::Color32;

// The text in a 128-place array, as the parser leaves it.
TorvicArrayOf<char16_t>* Chars(const std::u16string& text)
{
    auto* chars = TorvicNewArrayOf<char16_t>(128);
    for (size_t i = 0; i < text.size(); ++i)
        TorvicArrayAt(chars, static_cast<int32_t>(i)) = text[i];
    return chars;
}

std::vector<int> Bytes(Color32 c) { return {c.r, c.g, c.b, c.a}; }

TEST(QLR_TextTagValuesTest, TagColoursAreReadAtTheirFormsPlaces)
{
    EnsureTestScriptingRuntime();
    const struct
    {
        std::u16string tag;
        std::vector<int> rgba;
    } cases[] = {
        {u"#F0A", {255, 0, 170, 255}},
        {u"#F0A8", {255, 0, 170, 136}},
        {u"#FF00AA", {255, 0, 170, 255}},
        {u"#ff00aa80", {255, 0, 170, 128}},
        {u"color=#F0A", {255, 0, 170, 255}},
        {u"COLOR=#F0A8", {255, 0, 170, 136}},
        {u"color=#00FF00", {0, 255, 0, 255}},
        {u"color=#00FF0080", {0, 255, 0, 128}},
        // Not hexadecimal digits read as 15.
        {u"#GG0", {255, 255, 0, 255}},
        {u"#FF00A", {255, 255, 255, 255}},
        {u"color=#F0AB", {255, 0, 170, 187}},
        {u"#F0A80", {255, 255, 255, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bytes(QLR_Text::TagHexToColor32(Chars(c.tag), static_cast<int32_t>(c.tag.size()))), c.rgba)
            << std::string(c.tag.begin(), c.tag.end());
}

TEST(QLR_TextTagValuesTest, ValueColoursNeedSevenOrNineCharacters)
{
    EnsureTestScriptingRuntime();
    auto* chars = Chars(u"u c=#00FF00 #0000FF80");
    EXPECT_EQ(Bytes(QLR_Text::HexToColor32(chars, 4, 7)), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(Bytes(QLR_Text::HexToColor32(chars, 4, 8)), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(Bytes(QLR_Text::HexToColor32(chars, 12, 9)), (std::vector<int>{0, 0, 255, 128}));
    EXPECT_EQ(Bytes(QLR_Text::HexToColor32(chars, 0, 0)), (std::vector<int>{255, 255, 255, 255}));
}

TEST(QLR_TextTagValuesTest, NumbersSkipWhatIsNotADigitAndStopAtACommas)
{
    EnsureTestScriptingRuntime();
    const struct
    {
        std::u16string value;
        float number;
        int32_t last; // from the value's start at 1
    } cases[] = {
        {u"-1.25", -1.25f, 6},
        {u"12px", 12.0f, 5},
        {u"1.5.5", 2.0f, 6},
        {u"+3", 3.0f, 3},
        {u"\"7\"", 7.0f, 4},
        {u"", 0.0f, 1},
        {u"4,5", 4.0f, 2},
        {u"4, 5", 4.0f, 3},
        // A comma at the end of the span.
        {u"4,", 4.0f, 2},
    };
    for (const auto& c : cases)
    {
        // Position 0 holds the tag's first character; a value starts after it.
        auto* chars = Chars(u"=" + c.value);
        int32_t last = -1;
        EXPECT_FLOAT_EQ(QLR_Text::ParseNumber(chars, 1, static_cast<int32_t>(c.value.size()), last), c.number)
            << std::string(c.value.begin(), c.value.end());
        EXPECT_EQ(last, c.last) << std::string(c.value.begin(), c.value.end());
    }
    int32_t last = -1;
    EXPECT_EQ(QLR_Text::ParseNumber(Chars(u"12"), 0, 2, last), -9999.0f);
    EXPECT_EQ(last, 0);
}

TEST(QLR_TextTagValuesTest, NumberListsFillTheListUpToItsSize)
{
    EnsureTestScriptingRuntime();
    auto* list = TorvicNewArrayOf<float>(16);
    const auto parse = [&](const std::u16string& value)
    { return QLR_Text::ParseNumberList(Chars(u"=" + value), 1, static_cast<int32_t>(value.size()), list); };
    EXPECT_EQ(parse(u"1,2, 3"), 3);
    EXPECT_EQ((std::vector<float>{TorvicArrayAt(list, 0), TorvicArrayAt(list, 1), TorvicArrayAt(list, 2)}),
              (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(parse(u"1,2,"), 3);
    EXPECT_EQ(TorvicArrayAt(list, 2), 0.0f);
    EXPECT_EQ(parse(u""), 0);
    // Twenty numbers: the list keeps sixteen and nothing is written past it.
    std::u16string twenty;
    for (int n = 1; n <= 20; ++n)
        twenty += (n > 1 ? u"," : u"") + std::u16string(1, static_cast<char16_t>(u'a' + n % 26)) + u"9";
    EXPECT_EQ(parse(twenty), 16);
    EXPECT_EQ(TorvicArrayLength(list), 16);
}
} // namespace
