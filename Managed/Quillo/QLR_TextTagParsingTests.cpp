// The tag parser over a component ready for layout: every tag name in both cases and its closing
// form dispatched, the reading limits, value kinds and units, attribute records, the colour
// shorthand and the no-parse state; and that parsing allocates nothing.
#include "Managed/Quillo/QLR_ColorGradient.h"
#include "Managed/Quillo/QLR_MaterialReferenceManager.h"
#include "Managed/Quillo/QLR_TextTagHandlers.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace QLR_TextTagParsingTests
{
using namespace Managed::Quillo;

// Widens char by char, which holds for ASCII only, as in the tag texts built here.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }
std::string Upper(std::string text)
{
    // toupper is undefined for a negative char, hence the cast. Hyphens stay as they are, so
    // margin-left becomes MARGIN-LEFT.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Adds the assets that the tags under test name: the gradient G and a sprite asset holding smile
// and frown, in that order.
class QLR_TextTagParsingTest : public QuilloTagTest
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first because it makes m_Font and m_Text, which the lines below
        // use.
        QuilloTagTest::SetUp();
        auto* gradient = NewAsset<QLR_ColorGradient>("G");
        // The reader stores a literal value as its place and hash, so the gradient is registered
        // under the value hash: for G that is (0 * 33) ^ 71 = 71.
        QLR_MaterialReferenceManager::AddColorGradient(TagValueHash("G"), gradient);
        QLR_SpriteAsset* sprites = SpriteAssetOf("Icons", {{"smile", 0xE000}, {"frown", 0xE001}});
        sprites->material = m_Font->material;
        // Only this text gets the sprites. A test that replaces m_Text with NewText() must set
        // spriteAsset again before it parses a sprite tag.
        m_Text->spriteAsset = sprites;
    }
    // Refers into the current m_Text's own array, which the next parse overwrites, so check a
    // record before parsing again.
    const TagAttribute& Record(int32_t r) { return TorvicArrayAt(m_Text->tagAttributes, r); }
};

TEST_F(QLR_TextTagParsingTest, EveryTagIsDispatchedInLowerAndUpperCaseAndMixedCaseIsNot)
{
    // Marks a closing form that is no tag; no hash in the table is 0.
    constexpr int32_t kNone = 0;
    // The hashes are written out as numbers because two pieces of code must agree on them:
    // NameStep, which hashes while reading, and TagNameHash, which makes the case labels. For b
    // they are 98 and, with the slash, 47 * 7 + 98 = 427. Long names wrap around 32 bits, so some
    // hashes are negative.
    const struct
    {
        const char* name;
        int32_t hash, upper, closing, upperClosing;
        const char* value; // makes the opening tag acceptable
    } tags[] = {
        {"b", 98, 66, 427, 395, ""},
        {"i", 105, 73, 434, 402, ""},
        {"u", 117, 85, 446, 414, ""},
        {"s", 115, 83, 444, 412, ""},
        {"mark", 43045, 30245, 155892, 143092, "=#FF0000"},
        {"sup", 6566, 4742, 22687, 20863, ""},
        {"sub", 6552, 4728, 22673, 20849, ""},
        {"font-weight", -330774850, 2012149182, -1885698441, 457225591, "=300"},
        {"color", 281955, 192323, 1071884, 982252, "=red"},
        {"alpha", 276254, 186622, kNone, kNone, "=#80"},
        {"lowercase", 730022849, 514803617, -1668324918, -1883544150, ""},
        {"uppercase", 781906058, 566686826, -1616441709, -1831660941, ""},
        {"allcaps", 13526026, 9133802, 52232547, 47840323, ""},
        {"smallcaps", 766244328, 551025096, -1632103439, -1847322671, ""},
        {"nobr", 43969, 31169, 156816, 144016, ""},
        {"page", 43991, 31191, kNone, kNone, ""},
        {"link", 43066, 30266, 155913, 143113, "=id"},
        {"action", 1913798, 1286342, 7443301, 6815845, "=go"},
        {"table", 317446, 227814, 1107375, 1017743, ""},
        {"td", 912, 656, 3215, 2959, ""},
        {"th", 916, 660, 3219, 2963, ""},
        {"tr", 926, 670, 3229, 2973, ""},
        {"size", 45545, 32745, 158392, 145592, "=12"},
        {"align", 275917, 186285, 1065846, 976214, "=left"},
        {"width", 327550, 237918, 1117479, 1027847, "=10"},
        {"margin", 2109854, 1482398, 7639357, 7011901, "=1"},
        {"margin-left", 1100728678, -855002522, kNone, kNone, "=1"},
        {"margin-right", -884817987, -1690034531, kNone, kNone, "=1"},
        {"indent", 2068980, 1441524, 7598483, 6971027, "=1"},
        {"line-indent", 1109386397, -842656867, -445537194, 1897386838, "=1"},
        {"line-height", 1109349752, -842693512, -445573839, 1897350193, "=1"},
        {"cspace", 1983971, 1356515, 7513474, 6886018, "=1"},
        {"mspace", 2152041, 1524585, 7681544, 7054088, "=1"},
        {"space", 320078, 230446, kNone, kNone, "=1"},
        {"pos", 6380, 4556, 22501, 20677, "=1"},
        {"voffset", 16034505, 11642281, 54741026, 50348802, "=1"},
        {"rotate", 2227963, 1600507, 7757466, 7130010, "=1"},
        {"scale", 315682, 226050, 1105611, 1015979, "=1"},
        {"font", 41311, 28511, 154158, 141358, "=default"},
        {"material", 103415287, 72669687, 374360934, 343615334, "=default"},
        {"gradient", 100149144, 69403544, 371094791, 340349191, "=G"},
        {"sprite", 2246877, 1619421, kNone, kNone, "=1"},
    };
    for (const auto& tag : tags)
    {
        SCOPED_TRACE(tag.name);
        const std::string name = tag.name;
        const struct
        {
            std::string text;
            int32_t hash;
        } forms[] = {
            {name, tag.hash},
            {Upper(name), tag.upper},
            {"/" + name, tag.closing},
            {"/" + Upper(name), tag.upperClosing},
        };
        for (const auto& form : forms)
        {
            SCOPED_TRACE(form.text);
            const bool opening = form.text[0] != '/';
            // The value goes on opening forms only; closing forms are parsed bare.
            const Parsed parsed = Parse(U16("<" + form.text + (opening ? tag.value : "") + ">"));
            // A refused closing form is still read to its end and hashed, so its record is checked
            // against the computed hash.
            const int32_t expected = form.hash == kNone ? TagNameHash(form.text.c_str()) : form.hash;
            EXPECT_EQ(Record(0).nameHash, expected);
            EXPECT_EQ(parsed.accepted, form.hash != kNone);
        }
        // Only the two spellings are tags.
        std::string mixed = name;
        // Raising the first letter gives Mark or Font-weight, a third spelling with a hash of its
        // own. One-letter names are left out below, since B is already the upper-case form.
        mixed[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(mixed[0])));
        if (mixed.size() > 1)
        {
            EXPECT_FALSE(Parse(U16("<" + mixed + tag.value + ">")).accepted);
        }
    }
    // An exception to the pairs above: the closing form is a tag in lower case alone, and the
    // opening form is none.
    EXPECT_TRUE(Parse(u"</a>").accepted);
    EXPECT_FALSE(Parse(u"<a>").accepted);
    EXPECT_FALSE(Parse(u"</A>").accepted);
    // While noParseTag is set, DispatchParsedTag refuses everything except the no-parse close.
    // Each opening below is therefore followed by a close, crossing the cases to show that either
    // spelling ends the state.
    m_Text->noParseTag = false;
    EXPECT_TRUE(Parse(u"<noparse>").accepted);
    EXPECT_EQ(Record(0).nameHash, 15115642);
    EXPECT_TRUE(Parse(u"</NOPARSE>").accepted);
    EXPECT_EQ(Record(0).nameHash, 49429939);
    EXPECT_TRUE(Parse(u"<NOPARSE>").accepted);
    EXPECT_TRUE(Parse(u"</noparse>").accepted);
    EXPECT_EQ(Record(0).nameHash, 53822163);
}

TEST_F(QLR_TextTagParsingTest, ReadingStopsAtItsLimitsAndTheEndIndexMarksTheClosingBracket)
{
    // Six of these seven characters come after the "<". With 120 x and the closing quote the tag
    // has 127 characters, so its ">" is met at count 127 and endIndex is 1 + 127 = 128. One more x
    // puts the ">" at count 128, where the capacity check refuses it.
    const std::u16string link = u"<link=\"";
    // The parse starts at 1, so an endIndex of 1 means that reading broke off before the ">". A
    // larger one means the ">" was reached, even if the tag was then refused: "<bold>" gives 5.
    // The 0 case passes its length of 4 because the literal would otherwise end at the 0. In the
    // case with a space after a number, that space ends the value and never reaches ReadName, so
    // it does not use up the one space allowed there.
    const struct
    {
        const char* label;
        std::u16string text;
        bool accepted;
        int32_t endIndex;
    } cases[] = {
        {"short tag", u"<b>", true, 2},
        {"upper case", u"<B>", true, 2},
        {"mixed-case name", u"<Bold>", false, 5},
        {"mixed-case colour", u"<Color=red>", false, 10},
        {"127 characters", link + std::u16string(120, u'x') + u"\">", true, 128},
        {"128 characters", link + std::u16string(121, u'x') + u"\">", false, 1},
        {"a second opening bracket", u"<b<i>", false, 1},
        {"end of text", u"<b", false, 1},
        {"a 0 inside", std::u16string(u"<b\0>", 4), false, 1},
        {"two spaces after the name", u"<sprite  index=1>", false, 1},
        {"one space after the name", u"<sprite index=1>", true, 15},
        {"a space after a number does not count", u"<sprite=1 tint=1>", true, 16},
        {"an unknown name", u"<bold>", false, 5},
        {"a rejected value keeps the end", u"<size=>", false, 6},
        // Eight records: the tag's and seven attributes; a space asking for a ninth is no tag.
        {"eight records", u"<sprite=0 index=0 index=0 index=0 index=0 index=0 index=0 index=0>", true, 65},
        {"a ninth record", u"<sprite=0 index=0 index=0 index=0 index=0 index=0 index=0 index=0 >", false, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        m_Text->noParseTag = false;
        const Parsed parsed = Parse(c.text);
        EXPECT_EQ(parsed.accepted, c.accepted);
        EXPECT_EQ(parsed.endIndex, c.endIndex);
        // tagChars starts after the "<", one place behind the text, so the 0 stands at endIndex -
        // 1: for "<b>" endIndex is 2 and the 0 is at 1. A tag broken off in reading gets no 0.
        if (c.endIndex > 1)
        {
            EXPECT_EQ(TorvicArrayAt(m_Text->tagChars, c.endIndex - 1), 0) << "tagChars ends with its 0";
        }
    }
}

TEST_F(QLR_TextTagParsingTest, ValuesAreReadByKindWithTheTagsUnit)
{
    // Starts and lengths count within tagChars: in "size=12px" the value starts at 5 and has
    // length 2, as the p ends it. A sign belongs to the value, so -4 has length 2. The sizes
    // follow from a font size of 36: 1.5em is 54, 80% is 28.8 and -4 gives 32.
    const struct
    {
        std::u16string text;
        TagValueKind kind;
        int32_t start, length;
        TagUnit unit;
        float size;
    } cases[] = {
        {u"<size=12px>", TagValueKind::Numeric, 5, 2, TagUnit::Pixels, 12.0f},
        {u"<size=12 px>", TagValueKind::Numeric, 5, 2, TagUnit::Pixels, 12.0f},
        {u"<size=12>", TagValueKind::Numeric, 5, 2, TagUnit::Pixels, 12.0f},
        {u"<size=1.5em>", TagValueKind::Numeric, 5, 3, TagUnit::Ems, 54.0f},
        {u"<size=80%>", TagValueKind::Numeric, 5, 2, TagUnit::Percent, 28.8f},
        {u"<size=-4>", TagValueKind::Numeric, 5, 2, TagUnit::Pixels, 32.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // A signed size is relative to the current one, so every case needs a fresh text.
        m_Text = NewText();
        ASSERT_TRUE(Parse(c.text).accepted);
        EXPECT_EQ(Record(0).valueType, c.kind);
        EXPECT_EQ(Record(0).valueStartIndex, c.start);
        EXPECT_EQ(Record(0).valueLength, c.length);
        EXPECT_EQ(m_Text->tagUnit, c.unit);
        EXPECT_FLOAT_EQ(m_Text->currentFontSize, c.size);
    }

    Parse(u"<mark=#FF00AA80>");
    EXPECT_EQ(Record(0).valueType, TagValueKind::HexColor);
    // The length counts the "#", as HexToColor32 expects: one sign and eight digits.
    EXPECT_EQ(Record(0).valueLength, 9);
    EXPECT_EQ(Record(0).valueHash, 0) << "only literal values are hashed";
    // A space does not end a literal value, so it goes into the hash like any other character.
    Parse(u"<link=\"a b\">");
    EXPECT_EQ(Record(0).valueType, TagValueKind::Literal);
    EXPECT_EQ(Record(0).valueStartIndex, 6) << "after the quote";
    EXPECT_EQ(Record(0).valueHash, TagValueHash("a b"));
}

TEST_F(QLR_TextTagParsingTest, QuotesEndALiteralValueElseItRunsToTheEndOfTheTag)
{
    // The space after the name opens record 1. The closing quote ends smile and opens record 2,
    // and the space after it only switches back to reading a name.
    Parse(u"<sprite name=\"smile\" tint=1>");
    EXPECT_EQ(Record(0).nameHash, TagNameHash("sprite"));
    EXPECT_EQ(Record(1).nameHash, TagNameHash("name"));
    EXPECT_EQ(Record(1).valueHash, TagValueHash("smile"));
    EXPECT_EQ(Record(2).nameHash, TagNameHash("tint"));
    EXPECT_EQ(Record(2).valueType, TagValueKind::Numeric);
    // ParseRichTextTag clears the record after the last one read, so the handlers find the end of
    // the list.
    EXPECT_EQ(Record(3).nameHash, 0) << "three records";
    EXPECT_EQ(m_Text->spriteIndex, 0);
    EXPECT_TRUE(m_Text->tintSprite);

    // Without quotes nothing ends the literal value, so tint=1 becomes part of the sprite's name.
    EXPECT_FALSE(Parse(u"<sprite name=smile tint=1>").accepted) << "no sprite is named so";
    EXPECT_EQ(Record(1).valueHash, TagValueHash("smile tint=1"));
    // The first parse left tint in this record; it must not show through here.
    EXPECT_EQ(Record(2).nameHash, 0) << "two records";
}

TEST_F(QLR_TextTagParsingTest, ShorthandColoursAndTheNoParseState)
{
    // One digit stands for a doubled pair: A is 10 * 16 + 10 = 170 and 8 is 136, whereas the pair
    // 80 is 128. "#FF00A" has six characters, a length that is no shorthand, so the colour stays
    // white.
    const struct
    {
        std::u16string text;
        bool accepted;
        std::vector<int> rgba;
    } cases[] = {
        {u"<#F0A>", true, {255, 0, 170, 255}},      {u"<#F0A8>", true, {255, 0, 170, 136}},
        {u"<#FF00AA>", true, {255, 0, 170, 255}},   {u"<#FF00AA80>", true, {255, 0, 170, 128}},
        {u"<#FF00A>", false, {255, 255, 255, 255}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        // A fresh text has white as its colour and colorStack.index at 1, so an accepted shorthand
        // must leave 2.
        m_Text = NewText();
        EXPECT_EQ(Parse(c.text).accepted, c.accepted);
        const auto colour = m_Text->htmlColor;
        EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b, colour.a}), c.rgba);
        EXPECT_EQ(m_Text->colorStack.index, c.accepted ? 2 : 1);
    }

    EXPECT_TRUE(Parse(u"<noparse>").accepted);
    EXPECT_TRUE(m_Text->noParseTag);
    EXPECT_FALSE(Parse(u"<b>").accepted);
    // The no-parse check comes before the shorthand in DispatchParsedTag, so colours are held back
    // too.
    EXPECT_FALSE(Parse(u"<#F00>").accepted);
    // The refused b tag must not have changed the style either.
    EXPECT_EQ(m_Text->currentFontStyle, 0);
    EXPECT_TRUE(Parse(u"</noparse>").accepted);
    EXPECT_FALSE(m_Text->noParseTag);
    EXPECT_TRUE(Parse(u"<b>").accepted);
}

// Reused scratch storage and stacks: a mixed set of tags, opened and closed, parsed again and
// again, leaves the collector's count of handed-out bytes where it was.
TEST_F(QLR_TextTagParsingTest, ParsingAllocatesNothing)
{
    // The shorthand has no closing form of its own and is paired with a color close, so that
    // repeated rounds do not pile entries onto colorStack.
    const std::u16string tags[] = {
        u"<b>",
        u"</b>",
        u"<i>",
        u"</i>",
        u"<u color=#FF000080>",
        u"</u>",
        u"<s>",
        u"</s>",
        u"<mark=#FFFF0080>",
        u"</mark>",
        u"<sup>",
        u"</sup>",
        u"<sub>",
        u"</sub>",
        u"<font-weight=300>",
        u"</font-weight>",
        u"<color=#F0A>",
        u"<color=\"red\">",
        u"</color>",
        u"</color>",
        u"<#FF00AA>",
        u"</color>",
        u"<alpha=#80>",
        u"<smallcaps>",
        u"</smallcaps>",
        u"<nobr>",
        u"</nobr>",
        u"<size=50%>",
        u"</size>",
        u"<align=center>",
        u"</align>",
        u"<width=60%>",
        u"</width>",
        u"<margin=2em>",
        u"</margin>",
        u"<indent=10>",
        u"</indent>",
        u"<line-height=120%>",
        u"</line-height>",
        u"<cspace=1em>",
        u"</cspace>",
        u"<mspace=2>",
        u"</mspace>",
        u"<space=3>",
        u"<pos=10%>",
        u"<voffset=1em>",
        u"</voffset>",
        u"<rotate=45>",
        u"</rotate>",
        u"<scale=2>",
        u"</scale>",
        u"<font=default>",
        u"</font>",
        u"<material=default>",
        u"</material>",
        u"<gradient=G>",
        u"</gradient>",
        u"<sprite=1>",
        u"<sprite name=\"frown\" tint=1 color=#FF0000>",
        u"<sprite anim=0,1,2>",
        u"<Bold>",
        u"<b<i>",
        u"<sprite  index=1>",
        u"<page>",
    };
    // The buffers are made before counting starts, because Parse allocates a new array on every
    // call and would spoil the measurement.
    std::vector<TorvicArrayOf<int32_t>*> buffers;
    for (const auto& tag : tags)
    {
        // The extra place stays 0 and ends the text, as in Parse.
        auto* chars =
            Managed::System::Collections::Generic::TorvicNewArrayOf<int32_t>(static_cast<int32_t>(tag.size()) + 1);
        for (size_t i = 0; i < tag.size(); ++i)
            TorvicArrayAt(chars, static_cast<int32_t>(i)) = tag[i];
        buffers.push_back(chars);
    }
    // Once through: the registry's and the material table's entries exist from here on.
    int32_t end = 0;
    for (auto* chars : buffers)
        m_Text->ParseRichTextTag(chars, 1, end);

    const int64_t before = torvic_gc_get_total_bytes();
    int32_t accepted = 0;
    for (int32_t n = 0; n < 10000; ++n)
    {
        auto* chars = buffers[static_cast<size_t>(n) % buffers.size()];
        accepted += m_Text->ParseRichTextTag(chars, 1, end) ? 1 : 0;
    }
    EXPECT_EQ(torvic_gc_get_total_bytes(), before);
    // Guards against a run that allocates nothing because the tags are refused. Three of the 64
    // are meant to fail: the mixed-case name, the second "<" and the double space. 10000 parses
    // make 156 full rounds and 16 more, so 468 refusals and 9532 accepted tags are expected.
    EXPECT_GT(accepted, 9000);
}
} // namespace QLR_TextTagParsingTests
