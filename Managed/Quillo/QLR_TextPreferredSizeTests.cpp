// The preferred-size pass and the size queries on a UI text whose font has glyphs 8 wide with an
// advance of 10 at font size 90 (scale 1), ascender 80, descender -20 and no line gap: measured
// against the numbers the pass defines and against the generation pass's layout of the same text.
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_Glyph.h"
#include "Managed/Quillo/QLR_InputSource.h"
#include "Managed/Quillo/QLR_LineInfo.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_Settings.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"
#include "Managed/Quillo/QuilloText.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QLR_TextPreferredSizeTests
{
using namespace Managed::Quillo;
using Managed::VorunEngine::Vector2;
using Managed::VorunEngine::Vector3;
using Managed::VorunEngine::Vector4;

// Each test text draws its characters from this string, because SetUp gives the known metrics only
// to the codes listed here. The hyphen is included because a soft hyphen at a line break turns
// into one.
const std::u16string kCodes = u"abcdefgh -\u00AD\n\r";

// Texts made by Text share one font asset, so expected sizes can be worked out by hand: at size 90
// a line of n ordinary characters is 10n wide, and n lines are 100n high. A change to the face
// metrics in SetUp shifts nearly every expected number below.
class QLR_TextPreferredSizeTest : public QuilloTagTest
{
  protected:
    void SetUp() override
    {
        QuilloTagTest::SetUp();
        m_Measured = UseTextWorld("Measured", kCodes);
        QLR_FaceInfo* face = m_Measured->get_faceInfo();
        // With scale 1 and a line height of 100, which equals ascender 80 minus descender -20,
        // each further line adds exactly 100.
        face->scale = 1.0f;
        face->lineHeight = 100.0f;
        for (char16_t code : kCodes)
        {
            QLR_Glyph* glyph = nullptr;
            EXPECT_TRUE(m_Measured->get_characterTable()->TryGetValue(code, glyph));
            glyph->width = 8.0f;
            glyph->xOffset = 0.0f;
            // A carriage return takes no room, as in real faces.
            glyph->xAdvance = code == u'\r' ? 0.0f : 10.0f;
        }
    }
    void TearDown() override
    {
        // The list of masking materials is static, so entries left in it would carry over into the
        // next test.
        QLR_MaterialManager::s_MaskingMaterials->Clear();
        // The mesh is looked up through the text at this point, so a test that sets the mesh field
        // to null must put it back or the mesh is skipped here. This runs before the base
        // TearDown.
        for (QLR_CanvasText* text : m_Made)
            if (Managed::VorunEngine::Object::op_Implicit(text->mesh))
                DestroyAfterTest(text->mesh);
        QuilloTagTest::TearDown();
    }
    // A UI text of the given codes at size 90, read from its text property.
    QLR_CanvasText* Text(const std::u16string& codes)
    {
        auto* text = reinterpret_cast<QLR_CanvasText*>(
            MakeGraphicOf(TorvicClassOf<QLR_CanvasText>(), "Measured Text", nullptr, {200, 50}));
        // Awake made the text's own mesh; the test destroys it.
        text->fontAsset = m_Measured;
        text->sharedMaterial = m_Measured->material;
        text->orthographic = true;
        text->fontSize = 90.0f;
        // The largest size equals the font size, so a width measured at the largest size also has
        // scale 1. The smallest size leaves the auto-size search room to go down.
        text->minFontSize = 10.0f;
        text->maxFontSize = 90.0f;
        text->inputSource = static_cast<int32_t>(QLR_InputSource::TextProperty);
        text->text = torvic_string_new_utf16(codes.data(), static_cast<int32_t>(codes.size()));
        // The fields are written directly, which marks nothing as changed, so the flags are raised
        // by hand. Without them the size properties could return a cached value instead of
        // measuring this string.
        text->parseRequired = true;
        text->preferredWidthDirty = true;
        text->preferredHeightDirty = true;
        m_Made.push_back(text);
        return text;
    }
    // The generation pass over the text within a width, as an update would run it.
    static void LayOut(QLR_CanvasText* text, float width)
    {
        // Conversion comes first because it fills the character buffer that the generation pass
        // reads. The height of 100000 is far more than any text here needs, so only the width
        // shapes the lines.
        text->ConvertInput();
        text->marginWidth = width;
        text->marginHeight = 100000.0f;
        // These four fields carry state from one sizing pass to the next. Resetting them keeps an
        // earlier measurement or layout of the same text from affecting this one.
        text->autoSizeLowerBound = text->minFontSize;
        text->autoSizeUpperBound = text->maxFontSize;
        text->widthReduction = 0.0f;
        text->layoutPassCount = 0;
        TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(text);
    }
    // Reads the buffer up to its terminating 0, so the text must have been converted first. Each
    // element is narrowed to 16 bits, which is enough for the codes used in these tests.
    static std::u16string Buffer(QLR_Text* text)
    {
        std::u16string codes;
        for (int32_t i = 0; TorvicArrayAt(text->charBuffer, i) != 0; ++i)
            codes.push_back(static_cast<char16_t>(TorvicArrayAt(text->charBuffer, i)));
        return codes;
    }

    QLR_FontAsset* m_Measured = nullptr;
    // Text adds each component here so that TearDown can find its mesh, including in tests that
    // make several texts.
    std::vector<QLR_CanvasText*> m_Made;
};

// A measured v is reported as the integer part of v x 100 + 1, over 100.
TEST_F(QLR_TextPreferredSizeTest, MeasuresLinesWordsAndBreaksWithinTheArea)
{
    struct Case
    {
        const char* what;
        std::u16string codes;
        bool wrapping;
        float width;
        Vector4 margin;
        float expectedWidth;
        float expectedHeight;
    };
    // One word: 2 x 10 = 20, reported as 2001 / 100 = 20.01. The margins add 1 + 3 to the width
    // and 2 + 0 to the height. Wrapped at 45, the d of "ab cd" would end at 40 + 8 = 48, so each
    // word gets its own line, and the reported 80 counts all eight characters, both spaces
    // included.
    const Case cases[] = {
        {"one word", u"ab", false, 1000, {}, 20.01f, 100.01f},
        {"trailing spaces do not widen", u"ab   ", false, 1000, {}, 20.01f, 100.01f},
        {"margins, a negative one as 0", u"ab", false, 1000, {1, 2, 3, -4}, 24.01f, 102.01f},
        {"line feed: the wider line, two lines high", u"ab\ncde", false, 1000, {}, 30.01f, 200.01f},
        {"carriage return: the wider segment, one line high", u"abc\rde", false, 1000, {}, 30.01f, 100.01f},
        {"unwrapped words", u"ab cd ef", false, 45, {}, 80.01f, 100.01f},
        {"wrapped words: the lines end to end, three lines high", u"ab cd ef", true, 45, {}, 80.01f, 300.01f},
        {"an unbounded area", u"ab cd ef", true, 2147483648.0f, {}, 80.01f, 100.01f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QLR_CanvasText* text = Text(c.codes);
        text->wordWrapping = c.wrapping;
        text->margin = c.margin;
        const Vector2 size = text->GetPreferredSize(c.width, 100000.0f);
        EXPECT_NEAR(size.x, c.expectedWidth, 1e-4f);
        EXPECT_NEAR(size.y, c.expectedHeight, 1e-4f);
        // The flag is raised only while measuring and must be down again afterwards, or later
        // passes would still be treated as measurements.
        EXPECT_FALSE(text->isComputingPreferredSize);
        // Measuring converts without sizing, so the next update converts again.
        EXPECT_TRUE(text->parseRequired);
    }
}

TEST_F(QLR_TextPreferredSizeTest, AMeasurementBeyondInt32RoundsAsManagedCodeConverts)
{
    QLR_CanvasText* text = Text(u"ab");
    // This spacing pushes the width x 100 + 1 past 2147483647, so the reported width is about
    // -21474836.5 and not a large positive number.
    text->characterSpacing = 1e9f;
    // The integer part of a value outside int32 is the smallest int32.
    EXPECT_EQ(text->GetPreferredSize(2147483648.0f, 1000).x, static_cast<float>(INT32_MIN) / 100.0f);
}

TEST_F(QLR_TextPreferredSizeTest, AgreesWithTheLayoutOfTheSameText)
{
    struct Case
    {
        std::u16string codes;
        bool wrapping;
        float width;
    };
    // At width 55, "ab cd ef gh" lays out as two lines of 50, and with the space at the break that
    // gives 50 + 50 + 10 = 110. The line-feed case reports its widest line, "cdef", at 40.
    const Case cases[] = {
        {u"ab cd", false, 1000}, {u"ab\ncdef\ng", false, 1000}, {u"ab cd ef gh", true, 55}, {u"abc def", true, 45}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.codes.begin(), c.codes.end()));
        QLR_CanvasText* text = Text(c.codes);
        text->wordWrapping = c.wrapping;
        const Vector2 preferred = text->GetPreferredSize(c.width, 100000.0f);
        LayOut(text, c.width);
        const QLR_TextInfo& info = *text->textInfo;
        float widest = 0.0f;
        float wrappedSum = 0.0f;
        for (int32_t l = 0; l < info.lineCount; ++l)
        {
            const QLR_LineInfo& line = TorvicArrayAt(info.lineInfo, l);
            widest = std::max(widest, line.maxAdvance);
            wrappedSum += line.maxAdvance;
        }
        const QLR_LineInfo& first = TorvicArrayAt(info.lineInfo, 0);
        const QLR_LineInfo& last = TorvicArrayAt(info.lineInfo, info.lineCount - 1);
        // The difference does not depend on where the first baseline sits. For two lines, the last
        // descender is 100 + 20 below the first baseline, so the height is 80 + 120 = 200.
        const float height = first.ascender - last.descender;
        // Wrapped lines are put end to end (the break's space included); line feeds start a new
        // width measurement.
        const float expectedWidth = c.wrapping ? wrappedSum + 10.0f * (info.lineCount - 1) : widest;
        EXPECT_NEAR(preferred.x, static_cast<int32_t>(expectedWidth * 100 + 1) / 100.0f, 1e-3f);
        EXPECT_NEAR(preferred.y, static_cast<int32_t>(height * 100 + 1) / 100.0f, 1e-3f);
    }
}

TEST_F(QLR_TextPreferredSizeTest, SoftHyphenAtABreakBecomesAHyphenAndMeasuresAgain)
{
    QLR_CanvasText* text = Text(u"ab\u00ADcd");
    text->wordWrapping = true;
    // Unbroken, the soft hyphen takes no room.
    EXPECT_NEAR(text->GetPreferredSize(1000, 1000).x, 40.01f, 1e-4f);
    EXPECT_FALSE(text->isTruncated);

    text = Text(u"ab\u00ADcd");
    text->wordWrapping = true;
    // At width 35 the c ends at 28 and fits, but the d would end at 38. The line therefore breaks
    // at the soft hyphen, and the hyphen that replaces it ends at 28, which still fits.
    const Vector2 size = text->GetPreferredSize(35, 1000);
    // "ab-" (30) then "cd" (20), two lines.
    EXPECT_NEAR(size.x, 50.01f, 1e-4f);
    EXPECT_NEAR(size.y, 200.01f, 1e-4f);
    // The flag is set although no character was dropped: the buffer below still holds the whole
    // text, with the hyphen in place.
    EXPECT_TRUE(text->isTruncated);
    EXPECT_EQ(Buffer(text), u"ab-cd");
}

TEST_F(QLR_TextPreferredSizeTest, ManySoftHyphensKeepTheStackFlat)
{
    std::u16string codes;
    for (int i = 0; i < 400; ++i)
        codes += u"a\u00AD";
    // The buffer holds 800 codes, and 399 of the soft hyphens end up replaced. If each restart
    // were a nested call, the calls would go that many levels deep.
    QLR_CanvasText* text = Text(codes);
    text->wordWrapping = true;
    // Every break turns one soft hyphen into a hyphen and starts the pass again.
    const Vector2 size = text->GetPreferredSize(25, 1000);
    EXPECT_GT(size.y, 100.0f);
    // Only the last one, at no break, stays.
    const std::u16string after = Buffer(text);
    // The search returns the first soft hyphen left, so finding it at the last index proves that
    // every earlier one was replaced.
    EXPECT_EQ(after.find(u'\u00AD'), after.size() - 1);
}

TEST_F(QLR_TextPreferredSizeTest, AutoSizedHeightNarrowsThenHalvesTheFontSize)
{
    // Eight letters without a space are 80 wide at size 90, far over the margin of 45, so both
    // narrowing and shrinking are needed.
    QLR_CanvasText* text = Text(u"abcdefgh");
    text->autoSize = true;
    text->widthReductionLimit = 10.0f;
    text->marginWidth = 45.0f;
    const float height = text->get_preferredHeight();
    // The width steps of 0.01 run while the reduction is below 0.1; single-precision sums make
    // that 11 steps. Then the size search finds about 56.25, where 8 x 10 x 0.89 x 56.25 / 90 fits 45.
    EXPECT_NEAR(text->widthReduction, 0.11f, 1e-4f);
    // At size 50 the narrowed text is 80 x 0.89 x 50 / 90, about 39.6, and fits. At 60 it is about
    // 47.5 and does not, so the search has to close in between the two.
    EXPECT_GT(text->autoSizeLowerBound, 50.0f);
    EXPECT_LT(text->autoSizeUpperBound, 60.0f);
    // A line is 100 high at size 90 and scales with the size, giving 62.5 at 56.25. The tolerance
    // of 1 covers the gap left between the search bounds and the rounding of the report.
    EXPECT_NEAR(height, 100.0f * text->autoSizeLowerBound / 90.0f, 1.0f);
    EXPECT_FALSE(text->preferredHeightDirty);
    // Auto-size leaves the component's own font size alone.
    EXPECT_EQ(text->fontSize, 90.0f);
}

TEST_F(QLR_TextPreferredSizeTest, CachedSizesAndTheirSources)
{
    QLR_CanvasText* text = Text(u"ab cd");
    text->autoSize = true;
    // The component's own size is half the largest one, so measuring at it would give about 25
    // instead of 50.
    text->fontSize = 45.0f;
    // The width measures at the largest size, over an unbounded area.
    EXPECT_NEAR(text->get_preferredWidth(), 50.01f, 1e-4f);
    EXPECT_FALSE(text->preferredWidthDirty);
    text->text = QuilloText("abcdefgh");
    text->parseRequired = true;
    EXPECT_NEAR(text->get_preferredWidth(), 50.01f, 1e-4f) << "cached until the layout is marked dirty";
    text->preferredWidthDirty = true;
    EXPECT_NEAR(text->get_preferredWidth(), 80.01f, 1e-4f);

    // A margin width of 0 measures against 32767.
    text->autoSize = false;
    text->fontSize = 90.0f;
    text->wordWrapping = true;
    text->marginWidth = 0.0f;
    // No flag is raised first: Text marked the height dirty, and this is the first time it is
    // read.
    EXPECT_NEAR(text->get_preferredHeight(), 100.01f, 1e-4f);
    text->marginWidth = 35.0f;
    text->preferredHeightDirty = true;
    // With no space to break at, the word is split between characters. Three fit in 35, since the
    // third ends at 28, so the lines hold 3, 3 and 2 characters.
    EXPECT_NEAR(text->get_preferredHeight(), 300.01f, 1e-4f);

    const Vector2 both = text->GetPreferredSize();
    EXPECT_NEAR(both.x, 80.01f, 1e-4f);
    EXPECT_NEAR(both.y, 300.01f, 1e-4f);
}

TEST_F(QLR_TextPreferredSizeTest, WithoutSettingsOrFontTheSizesAreZero)
{
    QLR_CanvasText* text = Text(u"ab");
    QLR_Settings* settings = QLR_Settings::s_Instance;
    // The settings instance is static and must be put back before the test ends. The checks in
    // between are EXPECT, not ASSERT, so a failure still reaches the line that restores it.
    QLR_Settings::s_Instance = nullptr;
    EXPECT_EQ(text->get_preferredWidth(), 0.0f);
    EXPECT_EQ(text->get_preferredHeight(), 0.0f);
    // A zero that comes from missing settings is not cached: the flags stay up, so a later read
    // measures for real.
    EXPECT_TRUE(text->preferredWidthDirty);
    EXPECT_TRUE(text->preferredHeightDirty);
    QLR_Settings::s_Instance = settings;
    EXPECT_NEAR(text->get_preferredWidth(), 20.01f, 1e-4f) << "the next read tries again";

    // The text is converted while the font is still set, so the query below meets the missing font
    // during measuring and not during conversion.
    text->ConvertInput();
    text->fontAsset = nullptr;
    LogCapture log;
    EXPECT_EQ(text->GetPreferredWidth(Vector2{100, 100}), 0.0f);
    // This is an ASSERT because the next line indexes the first entry, which must exist.
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find(std::to_string(text->GetInstanceID())), std::string::npos);
}

TEST_F(QLR_TextPreferredSizeTest, StringFormsMeasureTheStringInTheBuffer)
{
    QLR_CanvasText* text = Text(u"ab");
    const Vector2 size = text->GetPreferredSize(QuilloText("abcd"));
    EXPECT_NEAR(size.x, 40.01f, 1e-4f);
    EXPECT_EQ(Buffer(text), u"abcd");
    // The area forms measure whatever the buffer holds, even when the text needs converting.
    text->parseRequired = true;
    // The result is 40, for the "abcd" left in the buffer. Converting the text property again
    // would have measured "ab" and given 20.
    EXPECT_NEAR(text->GetPreferredWidth(Vector2{1000, 1000}), 40.01f, 1e-4f);
    EXPECT_NEAR(text->GetPreferredHeight(Vector2{1000, 1000}), 100.01f, 1e-4f);
    text->wordWrapping = true;
    const Vector2 wrapped = text->GetPreferredSize(QuilloText("ab cd"), 35, 1000);
    EXPECT_NEAR(wrapped.y, 200.01f, 1e-4f);
}

TEST_F(QLR_TextPreferredSizeTest, MeasuringLeavesTheLastLayoutAlone)
{
    QLR_CanvasText* text = Text(u"ab cd");
    LayOut(text, 1000);
    // This is a copy, not a reference: a reference would compare the element with itself. Element
    // 3 is the c, which a width of 25 would move to the second line, so a measurement that wrote
    // into the text info would show here.
    const QLR_CharacterInfo before = TorvicArrayAt(text->textInfo->characterInfo, 3);
    text->wordWrapping = true;
    text->GetPreferredWidth(Vector2{25, 1000});
    const QLR_CharacterInfo& after = TorvicArrayAt(text->textInfo->characterInfo, 3);
    EXPECT_EQ(after.lineNumber, before.lineNumber);
    EXPECT_EQ(after.ascender, before.ascender);
    EXPECT_EQ(after.xAdvance, before.xAdvance);
    EXPECT_EQ(text->textInfo->lineCount, 1);
}

TEST_F(QLR_TextPreferredSizeTest, RenderedSizesOfTheLastLayout)
{
    QLR_CanvasText* text = Text(u"ab cd");
    LayOut(text, 1000);
    const auto at = [](QLR_Text* t, int32_t k) -> QLR_CharacterInfo&
    { return TorvicArrayAt(t->textInfo->characterInfo, k); };
    const float bottomLeft = at(text, 0).bottomLeft.x;
    const float origin = at(text, 0).origin;
    const float right = at(text, 4).xAdvance;
    const Vector2 visible = text->GetRenderedSize();
    // The rendered size starts at the left edge of the first character's quad, while
    // GetRenderedWidth starts at its origin, so the two are checked against different left ends.
    EXPECT_FLOAT_EQ(visible.x, right - bottomLeft);
    EXPECT_FLOAT_EQ(visible.y, 100.0f);
    EXPECT_FLOAT_EQ(text->get_renderedWidth(), visible.x);
    EXPECT_FLOAT_EQ(text->get_renderedHeight(), 100.0f);
    EXPECT_FLOAT_EQ(text->GetRenderedWidth(false), right - origin);

    // Past the visible-character limit the visible walk stops, the full one takes every element.
    text->visibleCharacterLimit = 1;
    // A limit of 1 still counts element 1, because the walk stops only at an index above the
    // limit. The visible width is therefore 20, against 50 for the full walk.
    EXPECT_FLOAT_EQ(text->GetRenderedWidth(true), at(text, 1).xAdvance - origin);
    EXPECT_FLOAT_EQ(text->GetRenderedWidth(false), right - origin);
    // A trailing space counts only in the full walk.
    QLR_CanvasText* spaced = Text(u"ab ");
    LayOut(spaced, 1000);
    EXPECT_FLOAT_EQ(spaced->GetRenderedWidth(true), at(spaced, 1).xAdvance - at(spaced, 0).origin);
    EXPECT_FLOAT_EQ(spaced->GetRenderedWidth(false), at(spaced, 2).xAdvance - at(spaced, 0).origin);
}

TEST_F(QLR_TextPreferredSizeTest, BoundsOfNothing)
{
    QLR_CanvasText* text = Text(u"");
    LayOut(text, 1000);
    for (const Managed::VorunEngine::Bounds& bounds : {text->ComputeTextBounds(true), text->get_visibleBounds()})
    {
        EXPECT_EQ(bounds.center.x, 0.0f);
        EXPECT_EQ(bounds.center.y, 0.0f);
        const Vector3 size = Managed::VorunEngine::Bounds(bounds).get_size();
        // This is what a minimum of 2147483648 and a maximum of -2147483648 give when no character
        // has moved them: center 0 and size -4294967296. Empty bounds thus have a negative size,
        // not a zero one.
        EXPECT_EQ(size.x, -4294967296.0f);
        EXPECT_EQ(size.y, -4294967296.0f);
        EXPECT_EQ(size.z, 0.0f);
    }
    // Only spaces: no visible character.
    QLR_CanvasText* spaces = Text(u"   ");
    LayOut(spaces, 1000);
    EXPECT_EQ(spaces->GetRenderedSize().x, -4294967296.0f);

    // Without a text info the result is plain zero bounds, unlike the inverted bounds of an empty
    // layout.
    text->textInfo = nullptr;
    EXPECT_EQ(text->ComputeTextBounds(false).extents.x, 0.0f);
    EXPECT_EQ(text->get_visibleBounds().extents.x, 0.0f);
}
TEST_F(QLR_TextPreferredSizeTest, LayingOutWithoutDrawingFillsTheTextInfoAndUploadsNoMesh)
{
    QLR_CanvasText* text = Text(u"");
    // Whether any vertex of the mesh was written away from the origin.
    const auto drawn = [text]
    {
        TorvicArrayOf<Vector3>* array = text->mesh->get_vertices();
        for (int32_t i = 0; i < TorvicArrayLength(array); ++i)
            if (TorvicArrayAt(array, i).x != 0.0f || TorvicArrayAt(array, i).y != 0.0f)
                return true;
        return false;
    };
    text->LayOutWithoutDrawing(torvic_string_new_utf8("abc", 3));
    EXPECT_EQ(text->textInfo->characterCount, 3);
    // The flags must read 255 after the call, since the update further down relies on drawing
    // being on.
    EXPECT_EQ(text->renderFlags, 255);
    EXPECT_FALSE(text->parseRequired);
    EXPECT_FALSE(drawn()) << "laid out, not drawn";
    // The layout cleared this flag, so it is raised again to make the update process the text once
    // more.
    text->parseRequired = true;
    // The cast picks the overload without parameters, and the virtual call runs the override of
    // the UI text.
    TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UpdateMeshNow)>(text);
    EXPECT_TRUE(drawn()) << "the same text drawn";
}

TEST_F(QLR_TextPreferredSizeTest, PixelsPerUnitAndTheGeometryBoundsFallBackWithoutWhatTheyScaleBy)
{
    QLR_CanvasText* text = Text(u"ab");
    LayOut(text, 1000);
    // A scale of 2.5 differs from both the font ratio 90 / 45 = 2 and the last fallback of 1, so
    // each expected value shows which branch produced it.
    text->get_canvas()->set_scaleFactor(2.5f);
    const struct
    {
        const char* name;
        float pointSize;
        float fontSize;
        bool font;
        float expected;
    } cases[] = {
        {"font size over point size", 45.0f, 90.0f, true, 2.0f},
        {"no font asset: the canvas's scale", 45.0f, 90.0f, false, 2.5f},
        {"a point size of 0", 0.0f, 90.0f, true, 1.0f},
        {"a font size of 0", 45.0f, 0.0f, true, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        text->fontAsset = c.font ? m_Measured : nullptr;
        // The current font asset stays set in every case, so the row without a font shows that
        // fontAsset alone decides the fallback to the canvas.
        text->currentFontAsset = m_Measured;
        m_Measured->get_faceInfo()->pointSize = c.pointSize;
        text->fontSize = c.fontSize;
        EXPECT_EQ(text->get_pixelsPerUnit(), c.expected);
    }
    // Both links to the canvas are cut, the parent chain and the stored pointer, so the scale of
    // 2.5 can no longer be reached.
    text->get_transform()->SetParent(nullptr);
    text->m_Canvas = nullptr;
    EXPECT_EQ(text->get_pixelsPerUnit(), 1.0f) << "off a canvas";

    Managed::VorunEngine::Mesh* mesh = text->mesh;
    text->mesh = nullptr;
    EXPECT_EQ(text->get_bounds().extents.x, 0.0f) << "zero bounds without a mesh";
    // The mesh is put back because TearDown finds it through this field in order to destroy it.
    text->mesh = mesh;
}
} // namespace QLR_TextPreferredSizeTests
