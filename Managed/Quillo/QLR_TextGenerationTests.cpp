// The first phase of the generation pass over a UI text with a font whose glyphs are 8 x 12 with
// an advance of 10 at scale 1 (point size 90, font size 90): set-up, element corners and pen
// advance, line breaking and word wrapping, the overflow modes and the auto-size search, seen
// through the whole pass.
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_CharacterInfo.h"
#include "Managed/Quillo/QLR_EventHub.h"
#include "Managed/Quillo/QLR_Glyph.h"
#include "Managed/Quillo/QLR_KerningTable.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_Sprite.h"
#include "Managed/Quillo/QLR_SpriteAnimator.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QLR_TextTagTestFixture.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/Quillo/QuilloText.h"

#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicException.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Managed::QuilloTests
{
// Notes every text the text-changed event is raised with.
struct TextChangedListener : System::Object
{
    // Static, so the test can read the list without holding the listener. It keeps growing across
    // passes, and a test clears it before the pass it wants to observe.
    static inline std::vector<System::Object*> s_Texts;
    void OnTextChanged(System::Object* text) { s_Texts.push_back(text); }
};
// A delegate type with nothing of its own. The event test fills in its method and target by hand
// before subscribing it.
struct TextChangedCallback : System::MulticastDelegate
{
};

TORVIC_CLASS("QuilloTests.dll", TextChangedListener, System::Object, "QuilloTests", "TextChangedListener",
             kTorvicTypePublic)
{
    Method<&TextChangedListener::OnTextChanged>("OnTextChanged");
}
TORVIC_CLASS("QuilloTests.dll", TextChangedCallback, System::MulticastDelegate, "QuilloTests", "TextChangedCallback",
             kTorvicTypePublic | kTorvicTypeSealed)
{
}
} // namespace Managed::QuilloTests

namespace QLR_TextGenerationTests
{
using namespace Managed::Quillo;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

// The pass places the text Top Left in a rectangle whose corners are all at zero, without
// margins: every element and line moves down by the text's highest ascender (80 at size 90) and
// keeps its x, so the layout's y values below are written plus this anchor.
constexpr float kTopAnchorY = -80.0f;

// The characters the layout font gets a glyph for; Glyph fails the test for any other. The
// capitals serve the case tags, and the codes after the line feed serve the white-space,
// line-breaking and CJK cases.
const std::u16string kCodes = u"abmAB -<\u00AD\t\n\r\u200B\u00A0\u2007\u2011\u202F\u2060\u2026\u4E00\u4E01\u4E02";

// Gives each test a font with round metrics and a canvas text large enough that nothing wraps or
// overflows until the test narrows it. Layout writes codes straight into charBuffer, resolves them
// and runs the pass, so expectations can be worked out from an advance of 10 and a line height of
// 100. Auto-sizing, wrapping and overflow are switched on by the tests that need them.
class QLR_TextGenerationTest : public QuilloTagTest
{
  protected:
    void SetUp() override
    {
        QuilloTagTest::SetUp();
        UseEngineComponents();
        QLR_MaterialManager::EnsureInitialized();
        Settings();
        m_Layout = Font("Layout", kCodes);
        // The gradient scale of 6 enters the bold test's style padding.
        m_Layout->material = MaterialOf("Layout Material", {{"_GradientScale", 6.0f}, {"_FaceRatio", 1.0f}});
        m_Layout->m_Atlas = Atlas();
        QLR_FaceInfo* face = m_Layout->get_faceInfo();
        face->scale = 1.0f;
        // Equal to the ascender of 80 plus the 20 below the baseline, so the face adds no gap and
        // each line lies exactly 100 below the last.
        face->lineHeight = 100.0f;
        face->capHeight = 70.0f;
        face->scriptScale = 0.5f;
        for (char16_t code : kCodes)
        {
            QLR_Glyph* glyph = Glyph(code);
            // The letter m is wider and has an offset, so the mono spacing cases can tell centring
            // by width from centring that also counts the offset.
            glyph->width = code == u'm' ? 10.0f : 8.0f;
            glyph->xOffset = code == u'm' ? 1.0f : 0.0f;
            glyph->xAdvance = 10.0f;
        }
        // The font takes its tab stop from the tab glyph when it builds its tables.
        face->tabWidth = 40.0f;
        m_Canvas = NewCanvas();
    }
    void TearDown() override
    {
        // Child meshes are objects of their own, made for texts that use more than one material,
        // such as the sprite cases. The array may be null and its entries may be empty.
        TorvicArrayOf<QLR_ChildMeshUI*>* subs = m_Canvas->subTextObjects;
        for (int32_t j = 0; subs != nullptr && j < TorvicArrayLength(subs); ++j)
            if (Managed::VorunEngine::Object::op_Implicit(TorvicArrayAt(subs, j)))
                DestroyAfterTest(TorvicArrayAt(subs, j)->get_gameObject());
        // This store is static, so entries left here would reach the next test.
        QLR_MaterialManager::s_MaskingMaterials->Clear();
        // Meshes are kept by instance id, because one may already be gone by now; an id that no
        // longer resolves is skipped.
        for (InstanceID id : m_Meshes)
            if (Object* object = LookUpRegistered(id))
                DestroySingleObject(object);
        QuilloTagTest::TearDown();
    }
    QLR_Glyph* Glyph(char16_t code)
    {
        QLR_Glyph* glyph = nullptr;
        EXPECT_TRUE(m_Layout->get_characterTable()->TryGetValue(code, glyph));
        return glyph;
    }
    QLR_CanvasText* NewCanvas()
    {
        auto* text = reinterpret_cast<QLR_CanvasText*>(
            MakeGraphicOf(TorvicClassOf<QLR_CanvasText>(), "Layout Text", nullptr, {200, 50}));
        // Awake made the text's own mesh; the test destroys it.
        m_Meshes.push_back(text->mesh->GetInstanceID());
        text->fontAsset = m_Layout;
        text->sharedMaterial = m_Layout->material;
        text->fontSize = 90.0f;
        // At an advance of 10 a line holds a hundred elements, so only tests that lower the
        // margins see wrapping or overflow.
        text->marginWidth = 1000.0f;
        text->marginHeight = 1000.0f;
        return text;
    }
    // Converts nothing: the codes go into the buffer as they are, are resolved, and laid out;
    // beforePass changes the text between the two.
    void Layout(QLR_CanvasText* text, const std::u16string& codes,
                const std::function<void(QLR_CanvasText*)>& beforePass = {})
    {
        // The extra entry stays 0 in the new array and ends the text for the pass.
        text->charBuffer = TorvicNewArrayOf<int32_t>(static_cast<int32_t>(codes.size()) + 1);
        for (size_t i = 0; i < codes.size(); ++i)
            TorvicArrayAt(text->charBuffer, static_cast<int32_t>(i)) = codes[i];
        // Resolving must come first: it sizes the records and sets totalCharacterCount, from which
        // the pass knows its last element.
        TorvicCallVirtual<&QLR_Text::ResolveElementsAndBuffers>(text, text->charBuffer);
        // Changes made here are seen by the layout but not by the resolution, which lets a case
        // take the font away after the elements have been counted.
        if (beforePass)
            beforePass(text);
        // The pass adds to this counter without resetting it, so starting at 0 makes the value
        // afterwards the number of passes since the last restart.
        text->layoutPassCount = 0;
        TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(text);
    }
    void Layout(const std::u16string& codes) { Layout(m_Canvas, codes); }
    static QLR_CharacterInfo& Record(QLR_Text* text, int32_t k)
    {
        return TorvicArrayAt(text->textInfo->characterInfo, k);
    }
    QLR_CharacterInfo& Record(int32_t k) { return Record(m_Canvas, k); }
    QLR_LineInfo& Line(int32_t k) { return TorvicArrayAt(m_Canvas->textInfo->lineInfo, k); }
    // The first and last element of every line up to the text's last line.
    std::vector<std::pair<int32_t, int32_t>> Lines()
    {
        // Each pair is the first and last element of a line, trailing spaces and line feeds
        // included, so {0, 2} for "ab ab" means that the space ends the first line.
        std::vector<std::pair<int32_t, int32_t>> lines;
        for (int32_t k = 0; k <= m_Canvas->lineNumber; ++k)
            lines.emplace_back(Line(k).firstCharacterIndex, Line(k).lastCharacterIndex);
        return lines;
    }
    int32_t Code(int32_t i) { return TorvicArrayAt(m_Canvas->charBuffer, i); }
    static void AutoSize(QLR_CanvasText* text, float minimum, float maximum, float start)
    {
        text->autoSize = true;
        text->minFontSize = minimum;
        text->maxFontSize = maximum;
        text->fontSize = start;
        // The search bracket is state on the text and is narrowed by the passes, so it is set back
        // to the full range along with the limits and the first size to try.
        text->autoSizeLowerBound = minimum;
        text->autoSizeUpperBound = maximum;
    }
    void AutoSize(float minimum, float maximum, float start) { AutoSize(m_Canvas, minimum, maximum, start); }

    QLR_FontAsset* m_Layout = nullptr;
    QLR_CanvasText* m_Canvas = nullptr;
    std::vector<InstanceID> m_Meshes;
};

TEST_F(QLR_TextGenerationTest, WithoutAFontOneWarningNamesTheInstanceAndNothingChanges)
{
    Layout(u"ab");
    const float right = Record(1).topRight.x;
    m_Canvas->fontAsset = nullptr;
    LogCapture log;
    // Runs the pass alone on the buffer that is already resolved, so a change in the records could
    // come only from the pass.
    TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(m_Canvas);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find(std::to_string(m_Canvas->GetInstanceID())), std::string::npos);
    EXPECT_EQ(m_Canvas->textInfo->characterCount, 2) << "the container keeps the last pass's counts";
    EXPECT_EQ(m_Canvas->characterCount, 2);
    EXPECT_EQ(Record(1).topRight.x, right);
    // The 1 is from the first layout; the attempt without a font ended before counting.
    EXPECT_EQ(m_Canvas->layoutPassCount, 1);
}

TEST_F(QLR_TextGenerationTest, AnEmptyBufferZeroesThePreferredSizesWithoutLayingOut)
{
    // Both ways an existing buffer can be empty: no entries at all, and an end mark in front of
    // other codes. The second shows that the letters behind the mark are not laid out.
    for (const std::u16string& codes : {std::u16string(), std::u16string(u"\0ab", 3)})
    {
        SCOPED_TRACE(codes.size());
        Layout(u"ab");
        // Non-zero values, so that the zeros expected below must have been written by the pass.
        m_Canvas->preferredWidthCache = 5.0f;
        m_Canvas->preferredHeightCache = 6.0f;
        m_Canvas->charBuffer = TorvicNewArrayOf<int32_t>(static_cast<int32_t>(codes.size()));
        for (size_t i = 0; i < codes.size(); ++i)
            TorvicArrayAt(m_Canvas->charBuffer, static_cast<int32_t>(i)) = codes[i];
        m_Canvas->layoutPassCount = 0;
        TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(m_Canvas);
        EXPECT_EQ(m_Canvas->preferredWidthCache, 0.0f);
        EXPECT_EQ(m_Canvas->preferredHeightCache, 0.0f);
        EXPECT_EQ(m_Canvas->characterCount, 0);
        EXPECT_EQ(m_Canvas->layoutPassCount, 0) << "ended before the pass counted";
    }
}

TEST_F(QLR_TextGenerationTest, WithoutARecordContainerATextRaisesInsteadOfLayingOut)
{
    // Awake gave the text a container; a script can take it away.
    m_Canvas->textInfo = nullptr;
    m_Canvas->charBuffer = TorvicNewArrayOf<int32_t>(2);
    TorvicArrayAt(m_Canvas->charBuffer, 0) = u'a';
    EXPECT_THROW(TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(m_Canvas), TorvicManagedException);
    // The same text without a container, now ending at its first code. The empty check comes
    // before the container is needed, so this call must not raise.
    TorvicArrayAt(m_Canvas->charBuffer, 0) = 0;
    TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(m_Canvas);
    EXPECT_EQ(m_Canvas->characterCount, 0) << "an empty text needs none";
}

TEST_F(QLR_TextGenerationTest, GlyphCornersMetricsAndLineRecordOfOneLine)
{
    Layout(u"ab");
    ASSERT_EQ(m_Canvas->characterCount, 2);
    // Each glyph is 8 wide and advances by 10, so the second starts where the first one's advance
    // ends and leaves a gap of 2.
    const struct
    {
        float left, right, origin, advance;
    } elements[] = {{0, 8, 0, 10}, {10, 18, 10, 20}};
    for (int32_t k = 0; k < 2; ++k)
    {
        SCOPED_TRACE(k);
        const QLR_CharacterInfo& r = Record(k);
        EXPECT_EQ(r.bottomLeft.x, elements[k].left);
        EXPECT_EQ(r.topRight.x, elements[k].right);
        EXPECT_EQ(r.topLeft.y, 60.0f + kTopAnchorY);
        EXPECT_EQ(r.bottomLeft.y, 48.0f + kTopAnchorY);
        EXPECT_EQ(r.origin, elements[k].origin);
        EXPECT_EQ(r.xAdvance, elements[k].advance);
        EXPECT_EQ(r.ascender, 80.0f + kTopAnchorY);
        EXPECT_EQ(r.descender, -20.0f + kTopAnchorY);
        EXPECT_EQ(r.scale, 1.0f);
        EXPECT_EQ(r.index, k);
        EXPECT_TRUE(r.isVisible);
        EXPECT_EQ(r.vertexTopRight.position.x, elements[k].right) << "the quad is stored";
    }
    const QLR_LineInfo& line = Line(0);
    EXPECT_EQ(line.firstCharacterIndex, 0);
    EXPECT_EQ(line.lastCharacterIndex, 1);
    EXPECT_EQ(line.characterCount, 2);
    EXPECT_EQ(line.visibleCharacterCount, 2);
    EXPECT_EQ(line.lineExtents.min.x, 0.0f);
    EXPECT_EQ(line.lineExtents.max.x, 18.0f);
    EXPECT_EQ(line.maxAdvance, 20.0f);
    EXPECT_EQ(line.ascender, 80.0f + kTopAnchorY);
    EXPECT_EQ(line.descender, -20.0f + kTopAnchorY);
    EXPECT_EQ(line.lineHeight, 100.0f);
    EXPECT_EQ(line.alignment, 257);
    // The width is the margin plus the 0.0001 of slack that the set-up adds.
    EXPECT_FLOAT_EQ(line.width, 1000.0001f);
    // The text's own maxima stay in layout coordinates. Only the records and lines are moved by
    // the anchor, so the same ascender is 80 here and 0 in the line record.
    EXPECT_EQ(m_Canvas->maxAscender, 80.0f);
    EXPECT_EQ(m_Canvas->maxCapHeight, 70.0f);
    EXPECT_EQ(m_Canvas->maxVisibleDescender, -20.0f);
    EXPECT_EQ(m_Canvas->meshExtents.min.x, 0.0f);
    EXPECT_EQ(m_Canvas->meshExtents.max.x, 18.0f);
    EXPECT_EQ(m_Canvas->layoutPassCount, 1);
}

TEST_F(QLR_TextGenerationTest, PenAdvanceAndElementShapeByMarkupAndSettings)
{
    // Tab stops lie 40 apart. A pen already on a stop goes on to the next, so 80 gives 120, and so
    // does 85. Small caps shrink a lower-case letter to 0.8, which turns its advance of 10 into 8,
    // and leave a real capital at full size. In the mono cases the second cell begins at 20, so
    // its glyph starts at 25.
    const struct
    {
        const char* name;
        std::u16string codes;
        int32_t element;
        float left;
        float advance;
        float scale;
        char16_t character;
    } cases[] = {
        {"tab from 0", u"\tb", 0, 0, 40, 1, u'\t'},
        {"tab from exactly 80", u"aaaaaaaa\tb", 8, 80, 120, 1, u'\t'},
        {"tab from 85", u"aaaaaaaa<space=5>\tb", 8, 85, 120, 1, u'\t'},
        {"mono spacing centres the glyph", u"<mspace=20>mm", 0, 5, 20, 1, u'm'},
        {"mono spacing, second cell", u"<mspace=20>mm", 1, 25, 40, 1, u'm'},
        {"upper case at full size", u"<uppercase>a", 0, 0, 10, 1, u'A'},
        {"small caps at 0.8", u"<smallcaps>a", 0, 0, 8, 0.8f, u'A'},
        {"small caps leave capitals", u"<smallcaps>A", 0, 0, 10, 1, u'A'},
        {"character spacing tag", u"<cspace=3>ab", 0, 0, 13, 1, u'a'},
        {"a soft hyphen has no size", u"a\u00ADb", 1, 10, 10, 1, 0xAD},
        {"a carriage return keeps its advance", u"a\rb", 1, 10, 20, 1, u'\r'},
        {"a rejected tag is a glyph", u"a<b", 1, 10, 20, 1, u'<'},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Layout(c.codes);
        const QLR_CharacterInfo& r = Record(c.element);
        // Compared as floats with a tolerance, because the 0.8 of small caps has no exact binary
        // form.
        EXPECT_FLOAT_EQ(r.bottomLeft.x, c.left);
        EXPECT_FLOAT_EQ(r.xAdvance, c.advance);
        EXPECT_FLOAT_EQ(r.scale, c.scale);
        EXPECT_EQ(r.character, c.character);
    }
}

TEST_F(QLR_TextGenerationTest, BoldWidensByTheStylePaddingAndItalicSlantsTheTop)
{
    // Style padding 6 x (0.75 x 0.25) x 1 on each side, bold spacing 1 + 7 %, slant 35 %.
    Layout(u"<b>a</b><i>a");
    EXPECT_FLOAT_EQ(Record(0).bottomLeft.x, -1.125f);
    EXPECT_FLOAT_EQ(Record(0).topRight.x, 9.125f);
    EXPECT_FLOAT_EQ(Record(0).xAdvance, 10.7f);
    // The slant moves a corner by 35 % of its height above the baseline: 60 gives 21 at the top
    // and 48 gives 16.8 at the bottom. The pen stands at 10.7 after the bold letter, whose advance
    // of 10 grew by 7 %.
    EXPECT_FLOAT_EQ(Record(1).topLeft.x, 10.7f + 21.0f);
    EXPECT_FLOAT_EQ(Record(1).bottomLeft.x, 10.7f + 16.8f);
    EXPECT_FLOAT_EQ(Record(1).topRight.x, 10.7f + 8.0f + 21.0f);
    EXPECT_FLOAT_EQ(Record(1).xAdvance, 20.7f);
}

TEST_F(QLR_TextGenerationTest, ASpriteTagIsOneElementOfTheMainFontScaledToItsAscender)
{
    QLR_SpriteAsset* sprites = SpriteAssetOf("Icons", {{"smile", 0xE001}});
    Managed::VorunEngine::Texture2D* sheet = Atlas();
    sprites->m_SpriteSheet = sheet;
    sprites->material = MaterialOf("Sprite Material", {}, {}, sheet);
    QLR_Sprite* sprite = sprites->m_SpriteList->get_Item(0);
    // At twice its size the sprite is 40 wide and 80 high and advances by 48. Placed at 10, it
    // ends at 50 and leaves the pen at 58; its top is at 60 and its bottom at -20, before the
    // anchor.
    sprite->width = 20.0f;
    sprite->height = 40.0f;
    sprite->yOffset = 30.0f;
    sprite->xAdvance = 24.0f;
    sprite->scale = 1.0f;
    m_Canvas->spriteAsset = sprites;
    Layout(u"a<sprite=0>b");
    ASSERT_EQ(m_Canvas->characterCount, 3);
    const QLR_CharacterInfo& r = Record(1);
    // The record holds 0xE000 for this tag, which names the sprite by index 0, and not the 0xE001
    // the sprite was created with.
    EXPECT_EQ(r.character, 0xE000);
    EXPECT_EQ(r.elementType, 1);
    EXPECT_EQ(r.fontAsset, m_Layout);
    EXPECT_EQ(r.spriteAsset, sprites);
    EXPECT_EQ(r.index, 10) << "the tag's end";
    EXPECT_EQ(r.scale, 1.0f) << "the font's scale";
    // Twice the font's: 80 / 40.
    EXPECT_EQ(r.bottomLeft.x, 10.0f);
    EXPECT_EQ(r.topRight.x, 50.0f);
    EXPECT_EQ(r.topLeft.y, 60.0f + kTopAnchorY);
    EXPECT_EQ(r.bottomLeft.y, -20.0f + kTopAnchorY);
    EXPECT_EQ(r.xAdvance, 58.0f);
    EXPECT_EQ(r.ascender, 80.0f + kTopAnchorY);
    EXPECT_TRUE(r.isVisible);
    EXPECT_EQ(Record(2).bottomLeft.x, 58.0f);
}

// Each pass stops the animations of the last one before its tags start them again.
TEST_F(QLR_TextGenerationTest, AnAnimatedSpriteStartsUnderItsIndexAndEachPassStopsThePreviousOnes)
{
    QLR_SpriteAsset* sprites = SpriteAssetOf("Icons", {{"a", 0xE001}, {"b", 0xE002}});
    Managed::VorunEngine::Texture2D* sheet = Atlas();
    sprites->m_SpriteSheet = sheet;
    sprites->material = MaterialOf("Sprite Material", {}, {}, sheet);
    m_Canvas->spriteAsset = sprites;
    Layout(u"a<sprite anim=0,1,5>b");
    QLR_SpriteAnimator* animator = m_Canvas->cachedSpriteAnimator;
    ASSERT_FALSE(Managed::VorunEngine::Object::op_Equality(animator, nullptr));
    // The key is the element's index in the text: the letter before the tag is element 0, so the
    // sprite is 1.
    EXPECT_TRUE(animator->m_Animations->ContainsKey(1));
    // Started by hand under an index that neither text has, so it can disappear only if the pass
    // stops everything, not just the keys it uses again.
    animator->DoSpriteAnimation(7, sprites, 0, 1, 5);
    Layout(u"ab<sprite anim=0,1,5>");
    EXPECT_EQ(m_Canvas->GetSpriteAnimator(), animator);
    EXPECT_FALSE(animator->m_Animations->ContainsKey(7)) << "stopped by the pass";
    EXPECT_FALSE(animator->m_Animations->ContainsKey(1));
    // Two letters now come before the sprite, so its animation moves to key 2 and key 1 stays
    // empty.
    EXPECT_TRUE(animator->m_Animations->ContainsKey(2));
    Managed::VorunEngine::Object::DestroyImmediate(animator);
}

TEST_F(QLR_TextGenerationTest, TheWorldTextScalesByATenthUnlessOrthographic)
{
    auto* world = reinterpret_cast<QLR_WorldText*>(
        MakeGraphicOf(TorvicClassOf<QLR_WorldText>(), "World Text", nullptr, {200, 50}));
    // Its Awake added a renderer and a filter: destroyed as the engine destroys the object.
    DestroyAfterTest(world->get_gameObject());
    // Awake made the text's own mesh; the test destroys it.
    m_Meshes.push_back(world->mesh->GetInstanceID());
    world->fontAsset = m_Layout;
    world->sharedMaterial = m_Layout->material;
    world->fontSize = 90.0f;
    world->marginWidth = 1000.0f;
    world->marginHeight = 1000.0f;
    for (bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic);
        world->orthographic = orthographic;
        // Two letters and the end mark. The fixture's Layout takes a canvas text, so the same
        // steps are written out here for the world text.
        world->charBuffer = TorvicNewArrayOf<int32_t>(3);
        TorvicArrayAt(world->charBuffer, 0) = u'a';
        TorvicArrayAt(world->charBuffer, 1) = u'b';
        TorvicCallVirtual<&QLR_Text::ResolveElementsAndBuffers>(world, world->charBuffer);
        world->layoutPassCount = 0;
        TorvicCallVirtual<&QLR_Text::GenerateTextGeometry>(world);
        // The factor reaches every measure alike: at a tenth, the second letter starts at 1 and
        // the ascender is 8.
        const float s = orthographic ? 1.0f : 0.1f;
        EXPECT_FLOAT_EQ(Record(world, 1).scale, s);
        EXPECT_FLOAT_EQ(Record(world, 1).bottomLeft.x, 10.0f * s);
        EXPECT_FLOAT_EQ(world->maxAscender, 80.0f * s);
        EXPECT_EQ(world->layoutPassCount, 1);
    }
}

TEST_F(QLR_TextGenerationTest, ALineOfOnlyALineFeedTakesTheAlignmentInEffect)
{
    Layout(u"ab\n<align=right>\nab");
    const QLR_LineInfo& feedOnly = Line(1);
    EXPECT_EQ(feedOnly.characterCount, 1);
    EXPECT_EQ(feedOnly.firstCharacterIndex, 3);
    EXPECT_EQ(feedOnly.alignment, 516);
    EXPECT_EQ(Line(0).alignment, 257);
    EXPECT_EQ(Line(2).alignment, 516);
}

TEST_F(QLR_TextGenerationTest, AScriptElementSizesItsLineAsAtFullSize)
{
    m_Layout->get_faceInfo()->superscriptOffset = 20.0f;
    Layout(u"<sup>a");
    // Half size, raised by 20 x 0.5; the text's highest ascender is the script's, so the pass
    // moves everything down by 50.
    EXPECT_EQ(Record(0).scale, 0.5f);
    EXPECT_EQ(Record(0).topLeft.y, 40.0f - 50.0f);
    EXPECT_EQ(Record(0).ascender, 50.0f - 50.0f);
    EXPECT_EQ(Record(0).descender, 0.0f - 50.0f);
    EXPECT_EQ(m_Canvas->maxAscender, 50.0f);
    // The line takes 80 and -20, the metrics before halving and raising, while the element's own
    // record keeps 50 and 0. A line of nothing but script text therefore has the height of a
    // normal one.
    EXPECT_EQ(Line(0).ascender, 80.0f - 50.0f);
    EXPECT_EQ(Line(0).descender, -20.0f - 50.0f);
}

TEST_F(QLR_TextGenerationTest, TheVisibleDescenderStopsAtTheLastVisibleLine)
{
    // The three lines have their descenders at -20, -120 and -220. The limit is compared with line
    // indices from 0, so 1 still lets the second line count. With the switch off the limit has no
    // effect, and maxDescender covers all lines in every case.
    const struct
    {
        int32_t lineLimit;
        bool descenderOnly;
        float visibleDescender;
    } cases[] = {{99999, true, -220}, {1, true, -120}, {0, true, -20}, {1, false, -220}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.lineLimit);
        m_Canvas->visibleLineLimit = c.lineLimit;
        m_Canvas->visibleDescenderOnly = c.descenderOnly;
        Layout(u"ab\nab\nab");
        EXPECT_EQ(m_Canvas->maxVisibleDescender, c.visibleDescender);
        EXPECT_EQ(m_Canvas->maxDescender, -220.0f);
    }
}

TEST_F(QLR_TextGenerationTest, RightToLeftTextAdvancesThePenBeforeEachElement)
{
    m_Canvas->isRightToLeft = true;
    m_Canvas->wordSpacing = 5.0f;
    // Without the element's own advance, 35 fits in 36 but 45 does not.
    m_Canvas->marginWidth = 36.0f;
    m_Canvas->overflowMode = 3;
    Layout(u"a ab");
    // The line's advance is the last visible element's; Left alignment of right-to-left text then
    // moves the line right by it, so its last visible element starts at the rectangle's left edge.
    ASSERT_EQ(Line(0).maxAdvance, -35.0f);
    const float lineOffset = 35.0f;
    // Values before the line offset. The first letter moves the pen to -10, the space takes 10 and
    // its word spacing of 5 to reach -25, and the next letter gives -35. The last would need 45
    // and is hidden by mode 3, yet the pen still moves on.
    const struct
    {
        float left;
        float advance;
        bool visible;
    } elements[] = {{-10, -10, true}, {-25, -25, false}, {-35, -35, true}, {-45, -45, false}};
    for (int32_t k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(Record(k).bottomLeft.x, elements[k].left + lineOffset);
        EXPECT_EQ(Record(k).xAdvance, elements[k].advance + lineOffset);
        EXPECT_EQ(Record(k).isVisible, elements[k].visible);
    }
}

TEST_F(QLR_TextGenerationTest, InvisibleCodesCountAsSpacesAndMoveTheLastVisibleElement)
{
    // All five codes end up invisible, but the zero-width space is not counted as a space. The
    // visible count stays at the two letters in each case.
    const struct
    {
        char16_t code;
        bool lastVisible;
        int32_t spaces;
    } cases[] = {{u'\t', true, 1}, {0x00A0, true, 1}, {0x2007, true, 1}, {u' ', false, 1}, {0x200B, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.code));
        Layout(std::u16string(u"a") + c.code + u"b");
        EXPECT_FALSE(Record(1).isVisible);
        EXPECT_EQ(Line(0).spaceCount, c.spaces);
        EXPECT_EQ(m_Canvas->textInfo->spaceCount, c.spaces);
        EXPECT_EQ(Line(0).visibleCharacterCount, 2);
    }
    // The opposite of the cases above: the soft hyphen is flagged visible, yet neither the line's
    // visible count nor its last visible index takes it in.
    Layout(u"a\u00AD");
    EXPECT_TRUE(Record(1).isVisible) << "a soft hyphen is stored but not counted";
    EXPECT_EQ(Line(0).visibleCharacterCount, 1);
    EXPECT_EQ(Line(0).lastVisibleCharacterIndex, 0);
    Layout(u"a\t");
    EXPECT_EQ(Line(0).lastVisibleCharacterIndex, 1) << "a tab moves the last visible element";
}

TEST_F(QLR_TextGenerationTest, KerningPairsAdjustBothGlyphsByTheirKey)
{
    // The first glyph's adjustment shortens the advance from 10 to 7. The second glyph's placement
    // moves its corners by 1 and 2 but not the pen, so b starts at 8 and ends its advance at 17.
    QLR_GlyphAdjustment first{};
    first.xAdvance = -3.0f;
    QLR_GlyphAdjustment second{};
    second.xPlacement = 1.0f;
    second.yPlacement = 2.0f;
    m_Layout->get_kerningTable()->AddPairWithAdjustments(u'a', first, u'b', second);
    // The pair was added after the font's tables were first used, so they are built again before
    // the layout.
    m_Layout->BuildLookups();
    for (bool on : {false, true})
    {
        SCOPED_TRACE(on);
        m_Canvas->kerning = on;
        Layout(u"abab");
        EXPECT_EQ(Record(0).xAdvance, on ? 7.0f : 10.0f);
        EXPECT_EQ(Record(1).bottomLeft.x, on ? 8.0f : 10.0f);
        EXPECT_EQ(Record(1).topLeft.y, (on ? 62.0f : 60.0f) + kTopAnchorY);
        EXPECT_EQ(Record(1).xAdvance, on ? 17.0f : 20.0f) << "b before a has no pair";
    }
}

TEST_F(QLR_TextGenerationTest, WordsWrapAtTheirBreakPoints)
{
    m_Canvas->wordWrapping = true;
    // An element wraps by its advance, not its drawn edge: the fourth letter ends at 38 but
    // advances to 40, so it wraps at 39. Justified lines may run to 39 x 1.05 = 40.95 and keep it.
    // Where no break point is allowed, the line splits at the element that does not fit, which at
    // 45 is the fifth.
    const struct
    {
        const char* name;
        std::u16string codes;
        float width;
        int32_t alignment;
        std::vector<std::pair<int32_t, int32_t>> lines;
    } cases[] = {
        {"the space ends the first line", u"ab ab", 35, 257, {{0, 2}, {3, 4}}},
        {"a hyphen is a break", u"ab-ab", 35, 257, {{0, 2}, {3, 4}}},
        {"a zero-width space is a break", u"ab\u200Bab", 35, 257, {{0, 2}, {3, 4}}},
        {"a no-break space is not", u"aa\u00A0aa", 45, 257, {{0, 3}, {4, 4}}},
        {"a figure space is not", u"aa\u2007aa", 45, 257, {{0, 3}, {4, 4}}},
        {"a non-breaking hyphen is not", u"aa\u2011aa", 45, 257, {{0, 3}, {4, 4}}},
        {"a narrow no-break space is not", u"aa\u202Faa", 45, 257, {{0, 3}, {4, 4}}},
        {"a word joiner is not", u"aa\u2060aa", 45, 257, {{0, 3}, {4, 4}}},
        {"a long word breaks where it stops fitting", u"aaaaa", 25, 257, {{0, 1}, {2, 3}, {4, 4}}},
        {"inside no-break tags", u"a<nobr>a a</nobr>a", 45, 257, {{0, 3}, {4, 4}}},
        {"a left line wraps at its width", u"aaaa", 39, 257, {{0, 2}, {3, 3}}},
        {"a justified one runs 5 % long", u"aaaa", 39, 264, {{0, 3}}},
        {"and so does a fully justified one", u"aaaa", 39, 272, {{0, 3}}},
        {"a line feed closes the line", u"ab\nab", 1000, 257, {{0, 2}, {3, 4}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Canvas->marginWidth = c.width;
        m_Canvas->alignment = c.alignment;
        Layout(c.codes);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(QLR_TextGenerationTest, AWrappedLineStartsOnTheNextBaseline)
{
    m_Canvas->wordWrapping = true;
    m_Canvas->marginWidth = 35.0f;
    m_Canvas->lineSpacing = 5.0f;
    Layout(u"ab ab");
    EXPECT_EQ(Record(3).bottomLeft.x, 0.0f);
    EXPECT_EQ(Record(3).topLeft.y, -45.0f + kTopAnchorY) << "80 + 20 + 5 below the first";
    EXPECT_EQ(Record(3).lineNumber, 1);
    // The space belongs to the line but not to its visible measures: the length ends at the edge
    // of b at 18, and the advance is 20 instead of 30.
    EXPECT_EQ(Line(0).lastVisibleCharacterIndex, 1);
    EXPECT_EQ(Line(0).length, 18.0f);
    EXPECT_EQ(Line(0).maxAdvance, 20.0f);
    // The first baseline is at 0, so the second is the whole line distance of 105 below it, and
    // its descender lies another 20 lower.
    EXPECT_EQ(Line(1).baseline, -105.0f + kTopAnchorY);
    EXPECT_EQ(Line(1).descender, -125.0f + kTopAnchorY);
    EXPECT_EQ(m_Canvas->maxDescender, -125.0f);

    // Kept together with the line spacing of 5, so the feed moves the next line by 112 and its
    // glyph top from 60 to -52. The wrapped line above did not get the 7.
    m_Canvas->paragraphSpacing = 7.0f;
    Layout(u"ab\nab");
    EXPECT_EQ(Record(3).topLeft.y, -52.0f + kTopAnchorY) << "a line feed adds the paragraph spacing";
    EXPECT_EQ(Line(0).characterCount, 3);
}

TEST_F(QLR_TextGenerationTest, ALineWhoseTallestElementComesLateMovesDown)
{
    for (bool lineHeightTag : {false, true})
    {
        SCOPED_TRACE(lineHeightTag);
        Layout(lineHeightTag ? u"<line-height=100>ab\na<size=180>b" : u"ab\na<size=180>b");
        EXPECT_EQ(Record(3).topLeft.y, (lineHeightTag ? -40.0f : -120.0f) + kTopAnchorY) << "the grown ascender is 160";
        // At size 180 the scale is 2, so the glyph top lies 120 above its baseline. The second
        // baseline is at -100 and drops by another 80 when the ascender grows, giving 120 - 180 =
        // -60. With the line-height tag there is no drop, and the result is 20.
        EXPECT_EQ(Record(4).topLeft.y, (lineHeightTag ? 20.0f : -60.0f) + kTopAnchorY);
    }
}

TEST_F(QLR_TextGenerationTest, ASoftHyphenAtABreakBecomesAHyphenAndTheTextIsLaidOutAgain)
{
    m_Canvas->wordWrapping = true;
    m_Canvas->marginWidth = 35.0f;
    Layout(u"aa\u00ADaa");
    // The hyphen is written into the buffer itself, which is how the second pass comes to see a
    // normal hyphen with a width of its own.
    EXPECT_EQ(Code(2), u'-');
    EXPECT_TRUE(m_Canvas->isTruncated);
    EXPECT_EQ(Lines(), (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {3, 4}}));
    // The hyphen starts at 20, after two letters, and is 8 wide.
    EXPECT_EQ(Record(2).topRight.x, 28.0f) << "the hyphen is drawn";
    EXPECT_EQ(m_Canvas->layoutPassCount, 2);

    m_Canvas->isTruncated = false;
    std::u16string many;
    // Each pass turns one soft hyphen into a real one and starts again, so this text needs
    // hundreds of passes. The last group ends the text without a break, which leaves 399 breaks
    // and one soft hyphen.
    for (int32_t i = 0; i < 400; ++i)
        many += u"aa\u00AD";
    Layout(many);
    EXPECT_EQ(m_Canvas->lineNumber, 399) << "a re-run per hyphen, without recursion";
    EXPECT_EQ(Code(3 * 399 + 2), 0xAD) << "the last one stays soft";
}

TEST_F(QLR_TextGenerationTest, CjkBreaksFollowTheLineBreakingRules)
{
    m_Canvas->wordWrapping = true;
    m_Canvas->marginWidth = 25.0f;
    // Two characters fit in 25, so without rules the line splits after the second. A rule against
    // breaking after the second, or in front of the third, moves the split back to after the
    // first. Forbidding a break after the first changes nothing, since the split does not fall
    // there.
    const struct
    {
        const char* noBreakAfter;
        const char* noBreakBefore;
        std::vector<std::pair<int32_t, int32_t>> lines;
    } cases[] = {
        {"", "", {{0, 1}, {2, 2}}},
        {"\u4E01", "", {{0, 0}, {1, 2}}},
        {"", "\u4E02", {{0, 0}, {1, 2}}},
        {"\u4E00", "", {{0, 1}, {2, 2}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.noBreakAfter);
        SCOPED_TRACE(c.noBreakBefore);
        Settings()->m_leadingCharacters = TextFile(c.noBreakAfter);
        Settings()->m_followingCharacters = TextFile(c.noBreakBefore);
        // Loaded again for each case, because the two text assets have just been replaced.
        QLR_Settings::LoadLineBreakingRules();
        Layout(u"\u4E00\u4E01\u4E02");
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(QLR_TextGenerationTest, ElementsBeforeTheFirstShownOneKeepTheirIndicesWithoutGeometry)
{
    m_Canvas->firstShownCharacter = 2;
    Layout(u"abab");
    EXPECT_EQ(Record(0).character, 0x200B);
    EXPECT_FALSE(Record(1).isVisible);
    // The hidden letters did not move the pen, so the first shown one starts at 0.
    EXPECT_EQ(Record(2).bottomLeft.x, 0.0f);
    EXPECT_EQ(Line(0).firstVisibleCharacterIndex, 2);

    // An element too wide for a line that holds only hidden elements stays on it instead of
    // wrapping back to the start for ever.
    m_Canvas->wordWrapping = true;
    m_Canvas->marginWidth = 5.0f;
    Layout(u"aaa");
    EXPECT_EQ(m_Canvas->lineNumber, 0);
    EXPECT_TRUE(Record(2).isVisible);
}

TEST_F(QLR_TextGenerationTest, HorizontalOverflowByMode)
{
    m_Canvas->marginWidth = 25.0f;
    // Set by hand, because NewCanvas assigns the font field directly without going through
    // LoadFont, which is where this glyph is cached.
    m_Canvas->ellipsisElement = Glyph(0x2026);
    // Two letters fit in 25 and the third overflows. Each masking case starts from a chosen value,
    // so a flag the mode writes can be told from one it leaves: mode 0 clears a set flag, 2 and 4
    // set a clear one, 3 clears it and hides the overflowing letters, and 5 and 6 end with what
    // they began with.
    const struct
    {
        int32_t mode;
        std::vector<bool> visible;
        bool maskingBefore;
        bool masking;
    } cases[] = {
        {0, {true, true, true, true}, true, false},   {2, {true, true, true, true}, false, true},
        {3, {true, true, false, false}, true, false}, {4, {true, true, true, true}, false, true},
        {5, {true, true, true, true}, true, true},    {6, {true, true, true, true}, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        m_Canvas->overflowMode = c.mode;
        m_Canvas->isMaskingEnabled = c.maskingBefore;
        Layout(u"abab");
        ASSERT_EQ(m_Canvas->characterCount, 4);
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(Record(k).isVisible, c.visible[k]) << k;
        EXPECT_EQ(m_Canvas->isMaskingEnabled, c.masking);
        EXPECT_EQ(Record(3).bottomLeft.x, 30.0f) << "the text runs on";
    }

    m_Canvas->overflowMode = 1;
    Layout(u"abab");
    // The ellipsis takes the place of the last letter that fitted and an end mark follows it, so
    // the next pass lays out just two elements.
    EXPECT_EQ(Code(1), 0x2026);
    EXPECT_EQ(Code(2), 0);
    EXPECT_EQ(m_Canvas->characterCount, 2);
    EXPECT_EQ(Record(1).character, 0x2026);
    EXPECT_EQ(Record(1).textElement, Glyph(0x2026));
    EXPECT_TRUE(m_Canvas->isTruncated);
}

TEST_F(QLR_TextGenerationTest, VerticalOverflowByMode)
{
    // Three lines of 100; the third does not fit in 250.
    m_Canvas->marginHeight = 250.0f;
    m_Canvas->ellipsisElement = Glyph(0x2026);
    QLR_CanvasText* linked = NewCanvas();
    const struct
    {
        int32_t mode;
        int32_t elements;
        int32_t lastLine;
        bool truncated;
        bool masking;
        int32_t firstOverflow;
        std::vector<int32_t> cut;
    } cases[] = {
        {0, 8, 2, false, false, 6, {}}, {1, 5, 1, true, false, -1, {4, 0x2026, 5, 0}},
        {2, 8, 2, false, true, 6, {}},  {3, 5, 1, true, false, -1, {5, 0}},
        {4, 8, 2, false, true, 6, {}},  {6, 6, 2, true, false, -1, {6, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        m_Canvas->overflowMode = c.mode;
        m_Canvas->isTruncated = false;
        m_Canvas->isMaskingEnabled = false;
        m_Canvas->linkedText = c.mode == 6 ? linked : nullptr;
        // Layout fills the buffer without reading this string. It is set so that the check after
        // the loop can see it handed to the linked text.
        m_Canvas->text = QuilloText("ab ab ab");
        Layout(u"ab\nab\nab");
        EXPECT_EQ(m_Canvas->characterCount, c.elements);
        EXPECT_EQ(m_Canvas->totalCharacterCount, c.elements);
        EXPECT_EQ(m_Canvas->lineNumber, c.lastLine);
        EXPECT_EQ(m_Canvas->isTruncated, c.truncated);
        EXPECT_EQ(m_Canvas->isMaskingEnabled, c.masking);
        EXPECT_EQ(m_Canvas->firstOverflowCharacter, c.firstOverflow);
        for (size_t i = 0; i < c.cut.size(); i += 2)
            EXPECT_EQ(Code(c.cut[i]), c.cut[i + 1]) << c.cut[i];
    }
    // These last checks see the state left by the mode 6 case: the fifth element is a plain letter
    // again, not an ellipsis, and the linked text continues at element 6, where this one was cut.
    EXPECT_EQ(Record(4).character, u'b');
    EXPECT_EQ(linked->firstShownCharacter, 6);
    EXPECT_EQ(linked->text, m_Canvas->text);
}

TEST_F(QLR_TextGenerationTest, AnEllipsisWithoutItsGlyphWarnsAndStillCuts)
{
    m_Canvas->marginHeight = 250.0f;
    m_Canvas->overflowMode = 1;
    LogCapture log;
    Layout(u"ab\nab\nab");
    // The cut leads to a second pass, but the shortened text no longer overflows, so the warning
    // comes once.
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("\"Layout\""), std::string::npos);
    EXPECT_EQ(Code(4), 0x2026);
    EXPECT_EQ(Code(5), 0);
    EXPECT_EQ(m_Canvas->characterCount, 5);
    // Only the character code was replaced. The element was resolved as b before the cut, and
    // without an ellipsis glyph nothing takes its place.
    EXPECT_EQ(Record(4).textElement, Glyph(u'b')) << "the record keeps its glyph";
}

TEST_F(QLR_TextGenerationTest, OverflowOnTheFirstLineLeavesTheTextUntouched)
{
    m_Canvas->marginHeight = 50.0f;
    for (int32_t mode : {1, 3, 5, 6})
    {
        SCOPED_TRACE(mode);
        m_Canvas->overflowMode = mode;
        m_Canvas->isTruncated = false;
        Layout(u"ab\nab");
        EXPECT_EQ(Code(1), u'b');
        EXPECT_FALSE(m_Canvas->isTruncated);
        // One line needs 100 and only 50 is there, so no earlier line exists to cut back to. The
        // pass ends by clearing, and the buffer keeps its codes for a later layout with more room.
        EXPECT_EQ(m_Canvas->characterCount, 0) << "stopped at the first element";
    }
}

TEST_F(QLR_TextGenerationTest, PagesBreakAtTheLineThatDoesNotFit)
{
    m_Canvas->overflowMode = 5;
    m_Canvas->marginHeight = 250.0f;
    Layout(u"ab\nab\nab\nab");
    // Eight letters and three feeds. Two lines fill 200 of the 250, so the third, which starts at
    // element 6, opens the second page, and the feed at 5 closes the first.
    EXPECT_EQ(m_Canvas->characterCount, 11);
    EXPECT_EQ(m_Canvas->pageNumber, 1);
    EXPECT_EQ(Record(6).pageNumber, 1);
    // Page mode anchors at the shown (first) page's ascender, 80.
    EXPECT_EQ(Record(6).topLeft.y, 60.0f + kTopAnchorY) << "the line starts the new page";
    EXPECT_EQ(Record(9).topLeft.y, -40.0f + kTopAnchorY);
    const QLR_PageInfo& first = TorvicArrayAt(m_Canvas->textInfo->pageInfo, 0);
    const QLR_PageInfo& second = TorvicArrayAt(m_Canvas->textInfo->pageInfo, 1);
    EXPECT_EQ(first.firstCharacterIndex, 0);
    EXPECT_EQ(first.lastCharacterIndex, 5);
    EXPECT_EQ(first.ascender, 80.0f);
    EXPECT_EQ(second.firstCharacterIndex, 6);
    EXPECT_EQ(second.lastCharacterIndex, 10);
    EXPECT_FALSE(m_Canvas->isTruncated);

    // A line taller than a page ends the text there.
    m_Canvas->marginHeight = 110.0f;
    Layout(u"ab\na<size=300>bb");
    EXPECT_TRUE(m_Canvas->isTruncated);
    // The size tag takes buffer positions 4 to 13, so the first large letter is at 14, and the end
    // mark goes there. The four elements in front of it remain.
    EXPECT_EQ(Code(14), 0);
    EXPECT_EQ(m_Canvas->characterCount, 4);
}

TEST_F(QLR_TextGenerationTest, APageBreakAtTheEndCountsAPageTheContainerHolds)
{
    // Four pages fill the container's first four records; the break after the last element
    // opens a fifth that no element reaches.
    m_Canvas->overflowMode = 5;
    Layout(u"a<page>b<page>c<page>d<page>");
    // The count is the current page index plus one, and the last tag raised that index to 4
    // although no element follows it.
    EXPECT_EQ(m_Canvas->textInfo->pageCount, 5);
    EXPECT_GE(TorvicArrayLength(m_Canvas->textInfo->pageInfo), 5);
    EXPECT_EQ(TorvicArrayAt(m_Canvas->textInfo->pageInfo, 3).firstCharacterIndex, 3);
}

TEST_F(QLR_TextGenerationTest, AutoSizeBisectsToTheLargestFittingMultipleOfAFiftieth)
{
    // "ab" overflows where 20 / 90 of the size passes 2.73: from 12.3 up.
    m_Canvas->marginWidth = 2.73f;
    AutoSize(10.0f, 20.0f, 20.0f);
    Layout(u"ab");
    EXPECT_EQ(m_Canvas->fontSize, 12.25f);
    // Eleven passes bring the bracket down to its final step of 0.05: 12.25 needs 2.722 and fits,
    // 12.3 needs 2.733 and does not.
    EXPECT_EQ(m_Canvas->layoutPassCount, 11);
    EXPECT_EQ(m_Canvas->autoSizeLowerBound, 12.25f);
    EXPECT_EQ(m_Canvas->autoSizeUpperBound, 12.3f);

    // A text that fits at the largest size takes that size in one pass.
    m_Canvas->marginWidth = 1000.0f;
    // The search above moved the bracket, so it is opened again. Starting at the maximum lets the
    // first pass prove that nothing larger is left to try.
    AutoSize(10.0f, 20.0f, 20.0f);
    Layout(u"ab");
    EXPECT_EQ(m_Canvas->fontSize, 20.0f);
    EXPECT_EQ(m_Canvas->layoutPassCount, 1);
}

TEST_F(QLR_TextGenerationTest, AutoSizeNarrowsAndTightensBeforeShrinking)
{
    // 3 % too wide with a 5 % limit: three width steps, no size change.
    m_Canvas->marginWidth = 20.0f / 1.03f;
    m_Canvas->widthReductionLimit = 5.0f;
    AutoSize(10.0f, 90.0f, 90.0f);
    Layout(u"ab");
    EXPECT_NEAR(m_Canvas->widthReduction, 0.03f, 1e-6f);
    EXPECT_EQ(m_Canvas->fontSize, 90.0f);
    EXPECT_EQ(m_Canvas->layoutPassCount, 1) << "width steps restart the count";
    EXPECT_FLOAT_EQ(Record(1).bottomLeft.x, 9.7f);

    // One unit short in height: one line-spacing step.
    m_Canvas->widthReduction = 0.0f;
    m_Canvas->marginWidth = 1000.0f;
    m_Canvas->marginHeight = 199.0f;
    m_Canvas->lineSpacingLimit = -3.0f;
    AutoSize(10.0f, 90.0f, 90.0f);
    Layout(u"ab\nab");
    EXPECT_EQ(m_Canvas->lineSpacingDelta, -1.0f);
    EXPECT_EQ(m_Canvas->fontSize, 90.0f);
    // The second line would have its glyph top at 60 - 100 = -40, and the step of -1 in line
    // spacing raises it to -39.
    EXPECT_EQ(Record(3).topLeft.y, -39.0f + kTopAnchorY);
}

TEST_F(QLR_TextGenerationTest, AutoSizeGivesUpAfterTwentyFontSizePasses)
{
    m_Canvas->marginWidth = 0.2f;
    // The range is so wide that twenty halvings still leave about 0.1 between the bounds, more
    // than the 0.05 at which the search settles, so the limit on passes ends it.
    AutoSize(0.0f, 100000.0f, 100000.0f);
    Layout(u"ab");
    // The first pass and twenty more at changed sizes.
    EXPECT_EQ(m_Canvas->layoutPassCount, 21);
    EXPECT_GT(m_Canvas->fontSize, 0.0f);
}

TEST_F(QLR_TextGenerationTest, ShiftLineVerticallyMovesRecordsAndVisibleVertices)
{
    Layout(u"a b");
    const float vertex = Record(1).vertexTopLeft.position.y;
    // First and last are both included, and a positive distance moves the line down: 60 becomes
    // 55. Corners, ascender, baseline and descender move together, and so do the stored vertices
    // of visible elements.
    m_Canvas->ShiftLineVertically(0, 1, 5.0f);
    EXPECT_EQ(Record(0).topLeft.y, 55.0f + kTopAnchorY);
    EXPECT_EQ(Record(0).bottomRight.y, 43.0f + kTopAnchorY);
    EXPECT_EQ(Record(0).ascender, 75.0f + kTopAnchorY);
    EXPECT_EQ(Record(0).baseLine, -5.0f + kTopAnchorY);
    EXPECT_EQ(Record(0).descender, -25.0f + kTopAnchorY);
    EXPECT_EQ(Record(0).vertexBottomLeft.position.y, 43.0f + kTopAnchorY);
    EXPECT_EQ(Record(1).vertexTopLeft.position.y, vertex) << "the space is invisible";
    EXPECT_EQ(Record(2).topLeft.y, 60.0f + kTopAnchorY) << "past the last";
    // A range whose first index is past its last moves nothing.
    m_Canvas->ShiftLineVertically(2, 1, 5.0f);
    EXPECT_EQ(Record(2).topLeft.y, 60.0f + kTopAnchorY) << "first after last";
}
TEST_F(QLR_TextGenerationTest, EveryPassThatReachesItsEndRaisesTextChangedOnceWithTheText)
{
    using Managed::QuilloTests::TextChangedListener;
    auto* listener = reinterpret_cast<TextChangedListener*>(torvic_object_new(TorvicClassOf<TextChangedListener>()));
    auto* callback = reinterpret_cast<Managed::QuilloTests::TextChangedCallback*>(
        torvic_object_new(TorvicClassOf<Managed::QuilloTests::TextChangedCallback>()));
    // The delegate is put together by hand from the registered method and the object to call it
    // on.
    callback->method = TorvicMethodOf<&TextChangedListener::OnTextChanged>();
    callback->m_target = listener;
    QLR_EventHub::TextChanged()->Subscribe(callback);

    // Each case names the number of events expected from one layout. Re-runs add none, since the
    // event comes from phase 2 after the last pass, and passes that clear or give up do not reach
    // it.
    const struct
    {
        const char* name;
        std::function<void(QLR_CanvasText*)> prepare;
        std::u16string codes;
        size_t raised;
    } cases[] = {
        {"drawn", [](QLR_CanvasText*) {}, u"ab", 1},
        {"not drawn", [](QLR_CanvasText* t) { t->renderFlags = 0; }, u"ab", 1},
        {"empty", [](QLR_CanvasText*) {}, u"", 1},
        {"laid out again for a soft hyphen",
         [](QLR_CanvasText* t)
         {
             t->wordWrapping = true;
             t->marginWidth = 35.0f;
         },
         u"aa\u00ADaa", 1},
        {"auto-sized over eleven passes",
         [](QLR_CanvasText* t)
         {
             t->marginWidth = 2.73f;
             AutoSize(t, 10.0f, 20.0f, 20.0f);
         },
         u"ab", 1},
        {"cleared: the first line overflows",
         [](QLR_CanvasText* t)
         {
             t->marginHeight = 50.0f;
             t->overflowMode = 3;
         },
         u"ab", 0},
        {"given up after twenty size passes",
         [](QLR_CanvasText* t)
         {
             t->marginWidth = 0.2f;
             AutoSize(t, 0.0f, 100000.0f, 100000.0f);
         },
         u"ab", 0},
        {"no font", [](QLR_CanvasText* t) { t->fontAsset = nullptr; }, u"ab", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new text for each case, so that sizes, margins and flags set by one do not reach the
        // next.
        QLR_CanvasText* text = NewCanvas();
        LogCapture log;
        // Cleared after the text is made, so an event raised while it was being set up is not
        // counted.
        TextChangedListener::s_Texts.clear();
        Layout(text, c.codes, c.prepare);
        // Comparing with a list of the same text checks the number of events and their argument at
        // once; an expected 0 gives an empty list.
        EXPECT_EQ(TextChangedListener::s_Texts,
                  std::vector<Managed::System::Object*>(c.raised, reinterpret_cast<Managed::System::Object*>(text)));
    }
    // The event hub is shared by all texts, so a callback left in place would still be called by
    // later tests.
    QLR_EventHub::TextChanged()->Unsubscribe(callback);
}
} // namespace QLR_TextGenerationTests
