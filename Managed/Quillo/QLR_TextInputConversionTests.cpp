// A text's input forms converted into charBuffer over a real component and a style sheet in use:
// escapes by their gates, surrogate pairs, line-break and style tags, formatted numbers and growth.
#include "Managed/Quillo/QLR_InputSource.h"
#include "Managed/Quillo/QLR_StyleSheet.h"
#include "Managed/Quillo/QLR_Text.h"
#include "Managed/Quillo/QuilloNew.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/Quillo/QuilloTestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QLR_TextInputConversionTests
{
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;
using Codes = std::vector<int32_t>;

// Feeds the same kinds of text to a component through its different ways of taking input and
// compares the codes that land in charBuffer. SetUp puts three styles into use first, because the
// cases with style tags look them up by name while converting. Convert maps a form to its calls:
// some only store the input and need ConvertInput afterwards, the others convert as part of the
// call. Converted then reads the buffer back up to its closing 0. The last two tests call the
// assigning methods directly, to check number formatting, buffer growth and refused ranges.
enum class Form
{
    Serialized,
    Property,
    AssignText,
    Builder,
    FormatBuffer,
    Characters,
};

Codes CodesOf(const std::u16string& text) { return Codes(text.begin(), text.end()); }
// A count of zero or less gives an empty text, since the loop never runs.
std::u16string Repeat(const std::u16string& text, int times)
{
    std::u16string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Holds the style sheet and the helpers shared by the tests. Text and Style pass lengths
// explicitly, and NewText hands out a component whose code buffer is small on purpose.
class QLR_TextInputConversionTest : public QuilloTest
{
  protected:
    // The base fixture must be up before an asset is made or the settings are touched. The list is
    // filled and the sheet made the default before RefreshStyles runs, so that the refresh finds
    // all three styles.
    void SetUp() override
    {
        QuilloTest::SetUp();
        auto* sheet = NewAsset<QLR_StyleSheet>("Styles");
        sheet->m_StyleList->Add(Style("Hi", "<b><Br>", "</b>"));
        // Outer's opening codes are themselves a style tag, so opening Outer has to come out as
        // Hi's codes and not as the tag.
        sheet->m_StyleList->Add(Style("Outer", "<style=Hi>", "</style>"));
        // Loop opens itself, which would never end if a style's codes were followed without a
        // check.
        sheet->m_StyleList->Add(Style("Loop", "<style=Loop>", ""));
        Settings()->m_defaultStyleSheet = sheet;
        QLR_StyleSheet::RefreshStyles();
    }
    static TorvicString* Text(const std::u16string& text)
    {
        return torvic_string_new_utf16(text.data(), static_cast<int32_t>(text.size()));
    }
    static QLR_Style* Style(const char* name, const char* opening, const char* closing)
    {
        auto* style = QuilloNew<QLR_Style>();
        style->m_Name = torvic_string_new_utf8(name, std::strlen(name));
        style->m_OpeningDefinition = torvic_string_new_utf8(opening, std::strlen(opening));
        style->m_ClosingDefinition = torvic_string_new_utf8(closing, std::strlen(closing));
        return style;
    }
    // The component is built over PlainText but handled as QLR_Text. The buffer starts with 8
    // entries, so longer results, such as the 17 repeated styles, also have to grow it on the way.
    QLR_Text* NewText()
    {
        auto* text = reinterpret_cast<QLR_Text*>(
            MakeGraphicOf(TorvicClassOf<Managed::QuilloTests::PlainText>(), "Text", nullptr, {200, 50}));
        text->charBuffer = TorvicNewArrayOf<int32_t>(8);
        return text;
    }
    // The codes before the closing 0, which must lie inside the buffer.
    static Codes Converted(QLR_Text* text)
    {
        Codes codes;
        // The loop has no bound of its own and stops only at a 0. A negative code does not end it,
        // which the wrapped escape giving -1 relies on.
        for (int32_t i = 0;; ++i)
        {
            const int32_t code = TorvicArrayAt(text->charBuffer, i);
            if (code == 0)
                return codes;
            codes.push_back(code);
        }
    }
    // The caller sets the component's flags before this call, as the conversion reads them here.
    // Afterwards charBuffer holds the result whichever form was used.
    static void Convert(QLR_Text* text, Form form, const std::u16string& input)
    {
        switch (form)
        {
        case Form::Serialized:
            // The field is written directly, past set_text, so the source has to be set by hand
            // before ConvertInput picks it up. This is the form in which backslash escapes in a
            // plain string are converted.
            text->text = Text(input);
            text->inputSource = 0;
            text->ConvertInput();
            break;
        case Form::Property:
            text->set_text(Text(input));
            text->ConvertInput();
            break;
        case Form::AssignText: text->AssignText(Text(input)); break;
        case Form::Builder:
        {
            auto* builder = Managed::System::Text::StringBuilder::New();
            builder->Append(Text(input));
            text->AssignText(builder);
            break;
        }
        case Form::FormatBuffer:
            // The number goes unused here, because no input in the table has a {0} in it.
            text->AssignFormattedText(Text(input), 0.0f);
            text->ConvertInput();
            break;
        case Form::Characters:
        {
            // The units are copied one by one into a char16_t array, so a surrogate pair stays two
            // elements. The table expects 0xD83D and 0xDE00 apart for this form, where the string
            // forms join them to 0x1F600.
            auto* units = TorvicNewArrayOf<char16_t>(static_cast<int32_t>(input.size()));
            for (size_t i = 0; i < input.size(); ++i)
                TorvicArrayAt(units, static_cast<int64_t>(i)) = input[i];
            text->AssignCharacters(units);
            break;
        }
        }
    }
};

TEST_F(QLR_TextInputConversionTest, EachInputFormConvertsWhatItsGatesAllow)
{
    const struct
    {
        const char* label;
        Form form;
        std::u16string input;
        bool parseControlCharacters;
        bool richText;
        // Whole codes, not UTF-16 units: a joined pair is one entry, and \UFFFFFFFF wraps to -1 in
        // the signed type.
        Codes expected;
    } cases[] = {
        {"serialized escapes", Form::Serialized, u"a\\nb", true, true, {'a', 10, 'b'}},
        {"property keeps escapes", Form::Property, u"a\\nb", true, true, CodesOf(u"a\\nb")},
        {"assigned keeps escapes", Form::AssignText, u"a\\tb", true, true, CodesOf(u"a\\tb")},
        {"code escape without control parsing", Form::Serialized, u"\\u0041\\n", false, true, {65, '\\', 'n'}},
        {"long code escape", Form::Serialized, u"\\U0001F600", true, true, {0x1F600}},
        {"short long escape", Form::Serialized, u"\\U0001F6", true, true, CodesOf(u"\\U0001F6")},
        {"long code escape past int32 wraps", Form::Serialized, u"\\UFFFFFFFFx", true, true, {-1, 'x'}},
        {"doubled backslash", Form::Serialized, u"\\\\n", true, true, {'\\', 'n'}},
        {"closing backslash", Form::Serialized, u"ab\\", true, true, {'a', 'b', '\\'}},
        {"pair through text", Form::Property, u"x\xD83D\xDE00", true, true, {'x', 0x1F600}},
        {"pair assigned", Form::AssignText, u"x\xD83D\xDE00", true, true, {'x', 0x1F600}},
        {"pair formatted", Form::FormatBuffer, u"x\xD83D\xDE00", true, true, {'x', 0x1F600}},
        {"pair through a builder", Form::Builder, u"x\xD83D\xDE00", true, true, {'x', 0x1F600}},
        {"builder escapes", Form::Builder, u"a\\nb\\u0041\\\\n", true, true, {'a', 10, 'b', 'A', '\\', 'n'}},
        {"builder escapes need control parsing", Form::Builder, u"a\\n\\u0041", false, true, CodesOf(u"a\\n\\u0041")},
        {"builder tags without rich text", Form::Builder, u"a<br><style=Hi>", true, false, CodesOf(u"a\n<b>\n")},
        {"pair as characters", Form::Characters, u"x\xD83D\xDE00", true, true, {'x', 0xD83D, 0xDE00}},
        {"lone surrogate", Form::Property, u"\xD83Dx", true, true, {0xD83D, 'x'}},
        {"character escapes", Form::Characters, u"a\\tb\\u0041", false, true, CodesOf(u"a\tb\\u0041")},
        {"line break any case", Form::Property, u"a<br>b<bR>", true, true, {'a', 10, 'b', 10}},
        {"line break as characters", Form::Characters, u"<BR>", true, true, {10}},
        {"no tags without rich text", Form::Property, u"a<br>", true, false, CodesOf(u"a<br>")},
        {"a style and its codes' tags", Form::Property, u"<style=Hi>x</style>", true, true, CodesOf(u"<b>\nx</b>")},
        {"styles inside opening codes", Form::Property, u"<STYLE=Outer>y</style>", true, true, CodesOf(u"<b>\ny</b>")},
        {"quotes skipped in the name", Form::FormatBuffer, u"<style=\"Hi\">z", true, true, CodesOf(u"<b>\nz")},
        {"closing without opening", Form::Property, u"a</style>b", true, true, {'a', 'b'}},
        {"unknown style is text", Form::Property, u"<style=Nope>a", true, true, CodesOf(u"<style=Nope>a")},
        {"unclosed style name is text", Form::Property, u"<style=Hi", true, true, CodesOf(u"<style=Hi")},
        {"a style whose codes open it again ends as text", Form::Property, u"<style=Loop>z", true, true,
         CodesOf(u"<style=Loop>z")},
        // The stack holds 15 styles over its bottom entry: all 17 open, the last two close nothing.
        {"styles past a full stack open unrecorded", Form::Property,
         Repeat(u"<style=Hi>", 17) + u"x" + Repeat(u"</style>", 17), true, true,
         CodesOf(Repeat(u"<b>\n", 17) + u"x" + Repeat(u"</b>", 15))},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh component for each row keeps flags, buffer size and open styles of one row from
        // reaching the next.
        QLR_Text* text = NewText();
        text->parseControlCharacters = c.parseControlCharacters;
        text->richText = c.richText;
        Convert(text, c.form, c.input);
        EXPECT_EQ(Converted(text), c.expected);
        // Forms that end in ConvertInput must leave nothing to parse. The three that assign codes
        // directly are exempt; the growth test below expects parseRequired to be set after
        // AssignText.
        EXPECT_FALSE(c.form != Form::AssignText && c.form != Form::Builder && c.form != Form::Characters &&
                     text->parseRequired);
    }
}

// Only argument 0 is passed, as 12.34. The table shows the other arguments print 255, an index
// such as 5 prints nothing, and an unclosed brace is kept as text. The digit after the colon is
// the number of decimals, so {0:1} gives 12.3.
TEST_F(QLR_TextInputConversionTest, FormattedTextWritesItsNumbersIntoTheFixedBuffer)
{
    const struct
    {
        std::u16string format;
        std::u16string expected;
    } cases[] = {
        {u"{0:1}", u"12.3"}, {u"<{1}>", u"<255>"}, {u"a{5}b", u"ab"}, {u"{0:2} {0}", u"12.34 12.34"},
        {u"{0:x}", u"12"},   {u"ab{", u"ab{"},     {u"a{0", u"a{0"},  {u"{2:0}", u"255"},
    };
    // One component serves all rows, so a shorter result after a longer one also shows that the
    // length starts afresh with each call.
    QLR_Text* text = NewText();
    for (const auto& c : cases)
    {
        text->AssignFormattedText(Text(c.format), 12.34f);
        // The units are compared by formatBufferLength and not up to a 0, so a wrong length fails
        // even when the characters are right.
        EXPECT_EQ(std::u16string(
                      reinterpret_cast<const char16_t*>(reinterpret_cast<TorvicArray*>(text->formatBuffer)->elements),
                      static_cast<size_t>(text->formatBufferLength)),
                  c.expected)
            << std::string(c.format.begin(), c.format.end());
        EXPECT_EQ(text->inputSource, static_cast<int32_t>(QLR_InputSource::FormatBuffer));
    }
    // -1.25 with one decimal rounds away from zero to -1.3, four characters with the sign.
    text->AssignFormattedText(Text(u"{0:1}"), -1.25f);
    EXPECT_EQ(text->formatBufferLength, 4) << "-1.3";
    EXPECT_EQ(TorvicArrayAt(text->formatBuffer, 0), u'-');

    // 300 characters are cut to 255, which leaves index 255 for the closing 0.
    text->AssignFormattedText(Text(std::u16string(300, u'a')), 0.0f);
    EXPECT_EQ(text->formatBufferLength, 255) << "the text and its 0 fit the buffer";
    EXPECT_EQ(TorvicArrayAt(text->formatBuffer, 255), 0);
}

// Eight codes exactly fill the 8 entries, so the 0 needs a ninth and the buffer doubles to 16. The
// second half checks that a range outside the array leaves both the codes and the marks as they
// were.
TEST_F(QLR_TextInputConversionTest, AFullBufferGrowsBeforeItsZeroAndBadRangesChangeNothing)
{
    QLR_Text* text = NewText();
    text->AssignText(Text(u"12345678"));
    EXPECT_EQ(TorvicArrayLength(text->charBuffer), 16);
    EXPECT_EQ(Converted(text), CodesOf(u"12345678"));
    EXPECT_EQ(text->inputSource, static_cast<int32_t>(QLR_InputSource::CharBuffer));
    EXPECT_TRUE(text->parseRequired && text->propertiesChanged && text->sizeRecalcRequired);

    auto* codes = TorvicNewArrayOf<int32_t>(3);
    TorvicArrayAt(codes, 0) = 'x';
    TorvicArrayAt(codes, 1) = 0x1F600;
    TorvicArrayAt(codes, 2) = 'y';
    // Start 1 and length 2 take the last two of three codes. 0x1F600 is already one code in an
    // int32_t array, so nothing is joined.
    text->AssignCharacters(codes, 1, 2);
    EXPECT_EQ(Converted(text), (Codes{0x1F600, 'y'}));

    // With three codes, 2+2 and 0+4 run past the end, 3+1 starts at the end, and a negative start,
    // a zero length and a negative length are refused as well.
    const struct
    {
        int32_t start;
        int32_t length;
    } outside[] = {{-1, 2}, {2, 2}, {0, 4}, {0, 0}, {3, 1}, {1, -1}};
    for (const auto& range : outside)
    {
        // Earlier assignments set these marks, so they are cleared before each range; otherwise a
        // refused call could not be told from an accepted one.
        text->parseRequired = text->propertiesChanged = text->sizeRecalcRequired = false;
        text->AssignCharacters(codes, range.start, range.length);
        EXPECT_EQ(Converted(text), (Codes{0x1F600, 'y'})) << range.start << "+" << range.length;
        EXPECT_FALSE(text->parseRequired || text->propertiesChanged) << "nothing is marked";
    }
}
} // namespace QLR_TextInputConversionTests
