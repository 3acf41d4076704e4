// The text on real objects with real fonts through the engine's text generator: loaded settings
// repairs, the setters' dirty marks, pixels per unit and the generation settings, the font
// watcher's registry and event subscription, rebuilds during the text's own generation, and the
// glyph mesh and preferred sizes.
#include "Managed/UI/UIFontTextureWatcher.h"
#include "Managed/UI/UIGraphicTestFixture.h"
#include "Managed/UI/UIText.h"
#include "Modules/TextRendering/Text/Font.h"
#include "Modules/TextRendering/Text/FontCore.h"
#include "Modules/TextRendering/Text/TextGenerationCache.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Misc/ObjectLifetime/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Managed::TextTests
{
// Shared by the whole process because the recorder's receivers are static and have no object to
// keep marks in. As a function-local static it is built on first use, whatever the order of static
// initialisation.
std::vector<std::string>& Marks()
{
    static std::vector<std::string> s_Marks;
    return s_Marks;
}

// Static receivers of a text's dirty notifications.
struct MarkRecorder : System::Object
{
    static void Geometry() { Marks().push_back("geometry"); }
    static void Layout() { Marks().push_back("layout"); }
};

// Bind looks the receivers up as runtime methods, so both must be registered here before a
// delegate can point at them.
TORVIC_CLASS("TextTests.dll", MarkRecorder, System::Object, "TextTests", "MarkRecorder", kTorvicTypePublic)
{
    Method<&MarkRecorder::Geometry>("Geometry");
    Method<&MarkRecorder::Layout>("Layout");
}
} // namespace Managed::TextTests

namespace UITextTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::FontSettings;
using Api::UI::FontTextureWatcher;
using Api::UI::HorizontalWrap;
using Api::UI::Text;
using Api::UI::VerticalWrap;
using Managed::TextTests::MarkRecorder;
using Managed::TextTests::Marks;

// The comma expression is there for its side effect: the font class joins the canvas fixture's
// list during static initialisation, ahead of the tests. The flag itself is true whatever happens.
const bool g_FontsRegistered = (AddCanvasTestClasses(&RegisterFontClass), true);

// The script manager's lookup knows neither fonts nor sprites.
ScriptingClassPtr ManagedClassOf(const RuntimeType* type)
{
    if (type == TextRendering::Font::GetClassType())
        return TorvicClassOf<Api::Font>();
    return GetMonoManager().GetScriptingClassForType(type);
}

TorvicString* Str(const char* text) { return torvic_string_new_utf8(text, std::strlen(text)); }

// Builds a listener for a function fixed at compile time. The delegate gets a method but no target
// object, so F has to be a static function.
template <auto F> Api::Events::ListenerDelegate* Bind()
{
    auto* bound = reinterpret_cast<Api::Events::ListenerDelegate*>(
        torvic_object_new(TorvicClassOf<Api::Events::ListenerDelegate>()));
    bound->method = TorvicMethodOf<F>();
    return bound;
}

// Counts subscriptions through the multicast delegate's invocation list, so a handler added twice
// counts as two. A null delegate is how an event without subscribers looks, hence the separate
// zero.
int32_t Subscribers()
{
    Managed::System::Action_1* handlers = Api::Font::s_FontTextureRebuilt;
    return handlers == nullptr ? 0 : TorvicArrayLength(handlers->GetInvocationList());
}

class TextTest : public GraphicTest
{
  protected:
    void SetUp() override
    {
        GraphicTest::SetUp();
        // Put in place after the base set-up and before a test makes its fonts, so WrapperOf in
        // the font makers runs with a lookup that can name the managed font class.
        SetScriptingClassForNativeTypeLookup(&ManagedClassOf);
        // The list outlives a test, and a failed one may leave marks behind.
        Marks().clear();
    }
    // The order matters: texts are disabled while their native objects still exist, then the
    // fixture tears down, then the generators are disposed of, and the text cache is flushed last.
    // A test that destroys a text itself must take it out of m_Texts first, or the loop below
    // would disable a destroyed object.
    void TearDown() override
    {
        // Destroying a script sends it no OnDisable: the texts leave the process-wide watcher here.
        for (Text* text : m_Texts)
            text->set_enabled(false);
        // The managed texts are still read after this call to reach their generators. Either
        // generator may be null, since a text that never drew or was never asked for its size need
        // not have one.
        GraphicTest::TearDown();
        // The engine's generators go with their finalisers, which a test does not wait for.
        for (Text* text : m_Texts)
            for (Api::TextGenerator* generator : {text->m_Generator, text->m_LayoutGenerator})
                if (generator != nullptr)
                    generator->Dispose();
        TextRendering::FlushCachedText();
    }
    // A font of a fixed size whose letters a to e advance half the size, with quads from three
    // quarters of the size above the baseline to a quarter below.
    Api::Font* MakeFixedFont(int32_t size)
    {
        TextRendering::Font& font = Produce<TextRendering::Font>();
        font.Reset();
        font.SetFontSize(size);
        font.SetLineSpacing(static_cast<float>(size));
        TextRendering::FontCore& core = font.GetCore();
        const float s = static_cast<float>(size);
        core.m_Ascent = s * 0.75f;
        core.m_Descent = -s * 0.25f;
        core.m_PixelScale = 1.0f;
        // Only these five letters get a glyph, so the test strings keep to them.
        for (char16_t c = u'a'; c <= u'e'; ++c)
        {
            TextRendering::CharacterInfo letter;
            letter.index = c;
            letter.advance = s * 0.5f;
            // The rectangle starts at the top and has a negative height. For size 32 it is 16
            // wide, starts at 24 and goes down by 32 to -8, which matches the ascent of 24 and the
            // descent of -8.
            letter.vert = Rectf(0.0f, s * 0.75f, s * 0.5f, -s);
            letter.uv = Rectf(0.0f, 0.0f, 0.1f, 0.1f);
            core.m_CharacterRects.push_back(letter);
        }
        font.OnCreatedOrLoaded(1);
        return WrapperOf<Api::Font>(font);
    }
    // A font that reports itself dynamic; it has no face, so it generates nothing.
    Api::Font* MakeDynamicFont()
    {
        TextRendering::Font& font = Produce<TextRendering::Font>();
        font.Reset();
        font.SetFontSize(16);
        // This value is what makes the font report itself dynamic; no characters are added and no
        // face is loaded.
        font.GetCore().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        return WrapperOf<Api::Font>(font);
    }
    // Remembers the text for TearDown, so tests should create texts here and not through the
    // fixture directly. With no parent given the text ends up under the fixture's canvas, whose
    // scale factor it then follows.
    Text* MakeText(GameObject* parent = nullptr, Vector2f size = Vector2f(200.0f, 50.0f))
    {
        m_Texts.push_back(static_cast<Text*>(MakeGraphicOf(TorvicClassOf<Text>(), "text", parent, size)));
        return m_Texts.back();
    }
    // Attaches both listeners to one text. Marks land in one list, so their relative order is kept
    // as well as their number.
    static void Record(Text* text)
    {
        text->AddGeometryDirtyListener(Bind<&MarkRecorder::Geometry>());
        text->AddLayoutDirtyListener(Bind<&MarkRecorder::Layout>());
    }
    // Joins the marks in order of arrival and empties the list, so each call reports what happened
    // since the one before. "geometry layout" therefore also checks that geometry was marked
    // first, and a double notification would show as a repeated word.
    static std::string Taken()
    {
        std::string joined;
        for (const std::string& mark : Marks())
            joined += (joined.empty() ? "" : " ") + mark;
        Marks().clear();
        return joined;
    }

    std::vector<Text*> m_Texts;
};

TEST_F(TextTest, ANewTextHasTheDefaultSettingsAndLoadedSizesAreRepaired)
{
    Text* text = MakeText();
    EXPECT_EQ(text->get_fontSize(), 14);
    EXPECT_EQ(text->get_fontStyle(), Api::FontStyle::Normal);
    EXPECT_FALSE(text->get_autoSize());
    EXPECT_EQ(text->get_autoSizeMin(), 10);
    EXPECT_EQ(text->get_autoSizeMax(), 40);
    EXPECT_EQ(text->get_alignment(), Api::TextAnchor::UpperLeft);
    EXPECT_TRUE(text->get_richText());
    EXPECT_EQ(text->get_horizontalWrap(), HorizontalWrap::Wrap);
    EXPECT_EQ(text->get_verticalWrap(), VerticalWrap::Truncate);
    EXPECT_EQ(text->get_lineSpacing(), 1.0f);
    EXPECT_EQ(text->get_text()->length, 0);
    EXPECT_EQ(text->get_font(), nullptr);

    // The rows expect the size held between 0 and 300, the minimum no larger than the size and the
    // maximum no smaller. For 20, 25, 10 the minimum comes down to 20 and the maximum goes up to
    // 20; for 400, 500, 5 the size becomes 300 and takes both others with it. The last row is
    // valid and must pass through unchanged.
    const struct
    {
        int32_t size, minimum, maximum;
        int32_t repairedSize, repairedMinimum, repairedMaximum;
    } loaded[] = {
        {400, 500, 5, 300, 300, 300},
        {20, 25, 10, 20, 20, 20},
        {-3, -1, 12, 0, 0, 12},
        {16, 8, 64, 16, 8, 64},
    };
    for (const auto& c : loaded)
    {
        FontSettings* settings = text->m_FontSettings;
        settings->m_FontSize = c.size;
        settings->m_AutoSizeMin = c.minimum;
        settings->m_AutoSizeMax = c.maximum;
        // Called by hand after writing the fields directly, which imitates loading: stored values
        // reach the fields without passing the text's setters.
        settings->OnAfterDeserialize();
        EXPECT_EQ(settings->m_FontSize, c.repairedSize) << c.size << " " << c.minimum << " " << c.maximum;
        EXPECT_EQ(settings->m_AutoSizeMin, c.repairedMinimum) << c.size << " " << c.minimum << " " << c.maximum;
        EXPECT_EQ(settings->m_AutoSizeMax, c.repairedMaximum) << c.size << " " << c.minimum << " " << c.maximum;
    }
}

TEST_F(TextTest, SettersMarkOnlyChangesAndTheGlyphBoundsOnlyTheGeometry)
{
    Text* text = MakeText();
    text->set_text(Str("abc"));
    Run();
    // Listeners go on after the text is set up and built, so the marks of creation and of the
    // first string are not recorded.
    Record(text);

    // The rows run in order on one text and each starts from the state the previous one left, so
    // they can't be reordered freely. The maximum of 40 and Truncate are the defaults and must
    // leave no mark. "same text" passes a new string object with equal characters, so the
    // comparison has to be by content. The null row leaves the empty string behind, which is why
    // the last row changes nothing.
    const struct
    {
        const char* name;
        void (*set)(Text*);
        const char* marks;
    } cases[] = {
        {"richText", [](Text* t) { t->set_richText(false); }, "geometry layout"},
        {"richText again", [](Text* t) { t->set_richText(false); }, ""},
        {"autoSize", [](Text* t) { t->set_autoSize(true); }, "geometry layout"},
        {"autoSizeMin", [](Text* t) { t->set_autoSizeMin(12); }, "geometry layout"},
        {"autoSizeMax", [](Text* t) { t->set_autoSizeMax(40); }, ""},
        {"alignment", [](Text* t) { t->set_alignment(Api::TextAnchor::LowerRight); }, "geometry layout"},
        {"alignByGlyphBounds", [](Text* t) { t->set_alignByGlyphBounds(true); }, "geometry"},
        {"fontSize", [](Text* t) { t->set_fontSize(20); }, "geometry layout"},
        {"horizontalWrap", [](Text* t) { t->set_horizontalWrap(HorizontalWrap::Overflow); }, "geometry layout"},
        {"verticalWrap", [](Text* t) { t->set_verticalWrap(VerticalWrap::Truncate); }, ""},
        {"lineSpacing", [](Text* t) { t->set_lineSpacing(1.5f); }, "geometry layout"},
        {"fontStyle", [](Text* t) { t->set_fontStyle(Api::FontStyle::Italic); }, "geometry layout"},
        {"same text", [](Text* t) { t->set_text(Str("abc")); }, ""},
        {"other text", [](Text* t) { t->set_text(Str("abd")); }, "geometry layout"},
        {"null text", [](Text* t) { t->set_text(nullptr); }, "geometry"},
        {"empty after null", [](Text* t) { t->set_text(Str("")); }, ""},
    };
    for (const auto& c : cases)
    {
        c.set(text);
        EXPECT_EQ(Taken(), c.marks) << c.name;
    }
    EXPECT_NE(text->get_text(), nullptr) << "a null string is stored as the empty one";
    EXPECT_EQ(text->get_text()->length, 0);
}

TEST_F(TextTest, PixelsPerUnitScalesAFixedFontAndFollowsTheCanvasForADynamicOne)
{
    Text* fixed = MakeText();
    fixed->set_font(MakeFixedFont(32));
    fixed->set_fontSize(16);
    fixed->set_autoSize(true);
    // The font's own size over the text's size: 32 / 16 = 2 generator pixels per canvas unit.
    EXPECT_EQ(fixed->get_pixelsPerUnit(), 2.0f);
    const Api::TextGenerationSettings settings = fixed->BuildGenerationSettings({10.0f, 20.0f});
    EXPECT_EQ(settings.fontSize, 0) << "no size is asked of a fixed font";
    EXPECT_EQ(settings.bestFitMinSize, 0);
    EXPECT_EQ(settings.bestFitMaxSize, 0);
    EXPECT_TRUE(settings.bestFit);
    EXPECT_EQ(settings.scaleFactor, 2.0f);
    EXPECT_EQ(settings.extents.x, 10.0f);
    EXPECT_EQ(settings.extents.y, 20.0f);
    // A zero size can't be divided by, so the ratio falls back to 1.
    fixed->set_fontSize(0);
    EXPECT_EQ(fixed->get_pixelsPerUnit(), 1.0f);

    // With a dynamic font the canvas scale is the ratio. The sizes asked of the generator stay the
    // unscaled defaults of 14, 10 and 40.
    m_Canvas->SetScaleFactor(2.0f);
    Text* dynamic = MakeText();
    dynamic->set_font(MakeDynamicFont());
    EXPECT_EQ(dynamic->get_pixelsPerUnit(), 2.0f);
    const Api::TextGenerationSettings asked = dynamic->BuildGenerationSettings({0.0f, 0.0f});
    EXPECT_EQ(asked.fontSize, 14);
    EXPECT_EQ(asked.bestFitMinSize, 10);
    EXPECT_EQ(asked.bestFitMaxSize, 40);
    Text* unset = MakeText();
    EXPECT_EQ(unset->get_pixelsPerUnit(), 2.0f) << "no font counts as dynamic";

    // Without a canvas the answer is 1 even for a fixed font, where 32 / 16 would have given 2.
    // The canvas check thus has to come before the font is looked at.
    GameObject& loose = MakeObject("loose");
    Text* outside = MakeText(&loose);
    outside->set_font(MakeFixedFont(32));
    outside->set_fontSize(16);
    EXPECT_EQ(outside->get_pixelsPerUnit(), 1.0f) << "no canvas";

    // Anchors count along the rows from the upper left, three to a row. Anchor 5 is the third
    // column of the middle row, so x is 1 and y is 0.5; anchor 7 is the middle of the bottom row,
    // 0.5 and 0. Values outside 0 to 8, here 9 and -1, give the zero pivot.
    const struct
    {
        int32_t anchor;
        float x, y;
    } pivots[] = {{0, 0.0f, 1.0f}, {4, 0.5f, 0.5f}, {5, 1.0f, 0.5f},
                  {7, 0.5f, 0.0f}, {9, 0.0f, 0.0f}, {-1, 0.0f, 0.0f}};
    for (const auto& p : pivots)
    {
        const Api::Vector2 pivot = Text::PivotOfAnchor(static_cast<Api::TextAnchor>(p.anchor));
        EXPECT_EQ(pivot.x, p.x) << p.anchor;
        EXPECT_EQ(pivot.y, p.y) << p.anchor;
    }
}

TEST_F(TextTest, TheWatcherKeepsOneEntryPerFontAndOneSubscriptionWhileAnyTextIsWatched)
{
    // The table is read straight from a static field, which doesn't run the class's initialiser by
    // itself, so that is done explicitly first.
    torvic_class_init(TorvicClassOf<FontTextureWatcher>());
    FontTextureWatcher::Table* table = FontTextureWatcher::s_TextsByFont;
    // Both start conditions rest on earlier tests having disabled their texts in TearDown, as
    // table and event are shared by the process.
    ASSERT_EQ(table->get_Count(), 0);
    ASSERT_EQ(Subscribers(), 0);
    Api::Font* font = MakeFixedFont(32);
    Api::Font* other = MakeFixedFont(20);
    Text* first = MakeText();
    Text* second = MakeText();
    first->set_font(font);
    second->set_font(font);
    EXPECT_EQ(table->get_Count(), 1);
    EXPECT_EQ(Subscribers(), 1);
    FontTextureWatcher::TextSet* set = nullptr;
    // The set is kept in a local and read again after the font change below, to show that the text
    // left this very set.
    ASSERT_TRUE(table->TryGetValue(font, set));
    EXPECT_EQ(set->get_Count(), 2);

    second->set_font(other);
    EXPECT_EQ(table->get_Count(), 2) << "a font change moves the text to the new font's set";
    EXPECT_EQ(set->get_Count(), 1);
    EXPECT_EQ(Subscribers(), 1);

    // The last text to leave a font takes the font's entry with it, and the last one overall takes
    // the event subscription. Enabling a text again must restore both from the font it still
    // holds.
    first->set_enabled(false);
    second->set_enabled(false);
    EXPECT_EQ(table->get_Count(), 0);
    EXPECT_EQ(Subscribers(), 0);
    first->set_enabled(true);
    EXPECT_EQ(table->get_Count(), 1);
    EXPECT_EQ(Subscribers(), 1);
}

TEST_F(TextTest, AFontRebuildMarksTheTextUnlessItCameDuringItsOwnGeneration)
{
    Api::Font* font = MakeFixedFont(32);
    Text* text = MakeText();
    text->set_font(font);
    text->set_text(Str("abc"));
    Run();
    // Needed for the checks below to mean anything: an invalidation can only be seen on a
    // generator that holds a result.
    ASSERT_TRUE(text->m_Generator->hasGenerated);

    // Setting the flag by hand puts the text in the state it has inside OnPopulateMesh, without
    // needing a font that really rebuilds its texture in the middle of generating.
    text->m_IgnoreFontRebuilds = true;
    Api::Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_TRUE(text->m_Generator->hasGenerated) << "not invalidated";
    EXPECT_FALSE(text->geometryDirty);
    EXPECT_EQ(QueuedGraphics(), 0);

    // The same event with the flag down must drop the generator's result and queue the text for
    // one rebuild.
    text->m_IgnoreFontRebuilds = false;
    Api::Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_FALSE(text->m_Generator->hasGenerated);
    EXPECT_TRUE(text->geometryDirty);
    EXPECT_EQ(QueuedGraphics(), 1);
    Run();
    // A build has to leave the flag down, or the text would ignore later font rebuilds and keep
    // stale texture coordinates.
    EXPECT_FALSE(text->m_IgnoreFontRebuilds);
}

TEST_F(TextTest, TheMeshLeavesOutTheLastQuadAndIsScaledToCanvasUnits)
{
    Text* text = MakeText();
    text->set_font(MakeFixedFont(32));
    text->set_fontSize(16);
    // The generator closes the text with a quad of its own: the empty string is one quad in all.
    const struct
    {
        const char* text;
        int32_t generatedQuads;
        int32_t quads;
    } cases[] = {{"a", 2, 1}, {"abcd", 5, 4}, {"", 1, 0}};
    for (const auto& c : cases)
    {
        text->set_text(Str(c.text));
        // Marked explicitly so that every row builds a mesh, whether or not the setter saw a
        // change.
        text->MarkGeometryDirty();
        Run();
        // For "a" the generator holds 2 quads, 8 vertices, while the mesh gets 1 quad: 4 vertices
        // and 6 indices.
        EXPECT_EQ(text->get_generator()->get_vertices()->get_Count(), 4 * c.generatedQuads) << c.text;
        EXPECT_EQ(Built()->get_vertexCount(), 4 * c.quads) << c.text;
        EXPECT_EQ(Built()->get_indexCount(), 6 * c.quads) << c.text;
    }
    // The last row left the text empty, so the longest string is set again for comparing
    // positions.
    text->set_text(Str("abcd"));
    Run();
    Managed::System::Collections::Generic::List<Api::UIVertex>* generated = text->get_generator()->get_vertices();
    ASSERT_EQ(generated->get_Count(), 20);
    // Of the 20 generated vertices the first 16 are compared, as the closing quad isn't drawn. Two
    // pixels per unit make each position half the generated one; that nothing else is added means
    // the shift onto a pixel is zero for this text.
    for (int32_t i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(VertexAt(i).position.x, generated->get_Item(i).position.x / 2.0f) << i;
        EXPECT_FLOAT_EQ(VertexAt(i).position.y, generated->get_Item(i).position.y / 2.0f) << i;
    }
}

TEST_F(TextTest, PreferredSizesComeFromTheLayoutGeneratorInCanvasUnits)
{
    Text* text = MakeText(nullptr, Vector2f(40.0f, 50.0f));
    EXPECT_EQ(text->get_preferredWidth(), 0.0f) << "no font";
    text->set_font(MakeFixedFont(32));
    text->set_fontSize(16);
    text->set_text(Str("abcd"));
    Run();
    Api::TextGenerator* drawing = text->m_Generator;
    ASSERT_NE(drawing, nullptr);
    ASSERT_TRUE(drawing->hasGenerated);

    // Four letters advancing 16 pixels are 64 pixels, 32 canvas units, on one line.
    EXPECT_FLOAT_EQ(text->get_preferredWidth(), 32.0f);
    EXPECT_GT(text->get_preferredHeight(), 0.0f);
    // Checks both that the size queries left the generator object in place and that its result
    // wasn't invalidated.
    EXPECT_EQ(text->m_Generator, drawing);
    EXPECT_TRUE(drawing->hasGenerated) << "the drawing generator keeps its result";
    EXPECT_NE(text->m_LayoutGenerator, nullptr);
    EXPECT_EQ(text->get_minWidth(), 0.0f);
    EXPECT_EQ(text->get_flexibleWidth(), -1.0f);
    EXPECT_EQ(text->get_flexibleHeight(), -1.0f);
}

TEST_F(TextTest, ADestroyedTextReleasesItsGeneratorsRecordsAtOnce)
{
    // Without this a text alive when the runtime stops keeps them: its finaliser never runs.
    Text* text = MakeText();
    text->set_font(MakeFixedFont(32));
    text->set_text(Str("abc"));
    Run();
    Api::TextGenerator* generator = text->m_Generator;
    // Fetched through the getter and not the field, because this test never asks for a preferred
    // size and the generator may not have been created yet.
    Api::TextGenerator* layout = text->get_layoutGenerator();
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(generator->nativeGenerator, nullptr);
    ASSERT_NE(layout->nativeGenerator, nullptr);
    // Taken off the list before it is destroyed, since TearDown would otherwise disable it. Its
    // generators also miss TearDown's Dispose, so the null records below must come from the text's
    // own destruction.
    m_Texts.pop_back();
    DestroyObjectHighLevel(static_cast<Object*>(text->m_CachedPtr));
    EXPECT_EQ(generator->nativeGenerator, nullptr);
    EXPECT_EQ(layout->nativeGenerator, nullptr);
}
} // namespace UITextTests
