// The text load generators over real rich texts, stepped through their coroutine objects: the
// material swap of every thousandth frame and the 1,000,001 updates, reached by setting the frame
// counter rather than by running that many frames.
#include "Samples/Demo/Scripts/TextScriptSupport.h"
#include "Samples/Demo/Scripts/TextScriptTestFixture.h"
#include "Samples/Demo/Scripts/TextUpdateBenchmarks.h"

#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/core/CoreModuleRectTransform.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/textrendering/TextRenderingFont.h"
#include "Managed/EngineApi/textrendering/TextRenderingTextMesh.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_WorldText.h"
#include "Managed/UI/UIText.h"
#include "Modules/TextRendering/Text/TextMesh.h"
#include "Platform/Torvic/ClassLibrary/CorlibTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextUpdateBenchmarksTests
{

namespace
{
using namespace Managed;
using namespace Managed::Demo;
namespace Api = Managed::VorunEngine;
using Quillo::QLR_Text;

// The character buffer can be longer than its content, so the copy stops at formatBufferLength.
// The world benchmark and the counter are read this way, while the UI benchmark's text is read
// with get_text.
std::u16string Formatted(QLR_Text* text)
{
    return std::u16string(&TorvicArrayAt(text->formatBuffer, 0), static_cast<size_t>(text->formatBufferLength));
}

// Both alternate material paths resolve to the same m_Alternate, so one expected pointer serves
// the UI and the world text. The routines are stepped by hand, and one call of Step stands for one
// frame.
class TextUpdateBenchmarksTest : public TextScriptTest
{
  protected:
    void SetUp() override
    {
        TextScriptTest::SetUp();
        m_Alternate = MaterialOf("Alternate", {{"_GradientScale", 6.0f}});
        s_Resources[kAlternateUiMaterialPath] = m_Alternate;
        s_Resources[kAlternateWorldMaterialPath] = m_Alternate;
    }
    // Calls MoveNext through the managed virtual table, as a holder of the bare enumerator would.
    // True means the routine yielded and can be stepped again, false that it has ended.
    static bool Step(System::Collections::IEnumerator* routine)
    {
        return TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(routine);
    }
    // Lets a test keep the typed routine, whose counter it reads and writes, and still step it
    // through the enumerator interface.
    template <class Owner> static bool Step(TextUpdateRoutine<Owner>* routine)
    {
        return Step(reinterpret_cast<System::Collections::IEnumerator*>(routine));
    }
    // The benchmark's frame loop, not yet stepped.
    template <class Owner> static TextUpdateRoutine<Owner>* Started(Owner* benchmark)
    {
        // Start is called directly instead of being left to the engine, so nothing but the test
        // advances the routine. The cast relies on Start returning a TextUpdateRoutine for the
        // same Owner.
        return reinterpret_cast<TextUpdateRoutine<Owner>*>(benchmark->Start());
    }
    Api::Material* m_Alternate = nullptr;
};

TEST_F(TextUpdateBenchmarksTest, TheRichTextsSwapMaterialsEveryThousandthFrameAndRunAMillionAndOneUpdates)
{
    // textKind is not set here: a new script object holds 0, which is the rich text kind.
    auto* world = Script<WorldTextUpdateBenchmark>("World Benchmark");
    world->fontAsset = m_Font;
    Wake(world);
    auto* ui = Script<UiTextUpdateBenchmark>("UI Benchmark", true);
    ui->fontAsset = m_Font;
    Wake(ui);
    auto* worldRoutine = Started(world);
    auto* uiRoutine = Started(ui);
    ASSERT_TRUE(Step(worldRoutine));
    ASSERT_TRUE(Step(uiRoutine));

    // The rich text must be read after the first step, because that step creates it. The same step
    // already shows count 0.
    QLR_Text* worldText = world->richText;
    ASSERT_NE(worldText, nullptr);
    EXPECT_TRUE(worldText->get_autoSizeContainer());
    EXPECT_TRUE(worldText->get_extraPadding());
    EXPECT_FALSE(worldText->get_wordWrapping());
    EXPECT_EQ(worldText->get_fontSize(), 48.0f);
    EXPECT_EQ(worldText->get_alignment(), 514);
    EXPECT_EQ(world->defaultMaterial, m_Font->material);
    EXPECT_EQ(world->alternateMaterial, m_Alternate);
    // The world text carries the colour markup in its formatted buffer, while the UI text is a
    // plain string, so the two expectations differ for the same count.
    EXPECT_EQ(Formatted(worldText), u"The count is <#0080ff>0</color>");
    EXPECT_EQ(UnitsOf(ui->richText->get_text()), u"The count is 0");

    // The frame before each step (the step adds one): the number shown and the material after it.
    struct Frame
    {
        int32_t before;
        const char16_t* worldShown;
        const char16_t* uiShown;
        bool alternate;
    };
    // The number shown is the stepped counter modulo 1000, and the material is swapped when that
    // remainder is 999. Frame 999 turns to the alternate, 1999 back to the font's own and 2999 to
    // the alternate again. The rows depend on their order: 1000 and the last frame show 0 and keep
    // whatever material the row before them left.
    const Frame frames[] = {
        {997, u"The count is <#0080ff>998</color>", u"The count is 998", false},
        {998, u"The count is <#0080ff>999</color>", u"The count is 999", true},
        {999, u"The count is <#0080ff>0</color>", u"The count is 0", true},
        {1998, u"The count is <#0080ff>999</color>", u"The count is 999", false},
        {2998, u"The count is <#0080ff>999</color>", u"The count is 999", true},
        {kTextUpdateFrames - 1, u"The count is <#0080ff>0</color>", u"The count is 0", true},
    };
    for (const Frame& f : frames)
    {
        SCOPED_TRACE(f.before);
        // Writing the counter skips the frames between two rows together with their swaps, so the
        // expected material follows from the rows that were stepped, not from the frame number.
        worldRoutine->counter = uiRoutine->counter = f.before;
        ASSERT_TRUE(Step(worldRoutine));
        ASSERT_TRUE(Step(uiRoutine));
        EXPECT_EQ(Formatted(worldText), f.worldShown);
        EXPECT_EQ(UnitsOf(ui->richText->get_text()), f.uiShown);
        Api::Material* expected = f.alternate ? m_Alternate : m_Font->material;
        EXPECT_EQ(TorvicCallVirtual<&QLR_Text::get_sharedMaterial>(worldText), expected);
        EXPECT_EQ(TorvicCallVirtual<&QLR_Text::get_sharedMaterial>(ui->richText), expected);
    }
    // The update of frame 1,000,000 was the last: one more frame, then the end.
    EXPECT_EQ(worldRoutine->counter, kTextUpdateFrames);
    // This step still yields but leaves the last text in place. The two calls after it return
    // false, which shows that an ended routine stays ended.
    EXPECT_TRUE(Step(worldRoutine));
    EXPECT_EQ(Formatted(worldText), u"The count is <#0080ff>0</color>");
    EXPECT_FALSE(Step(worldRoutine));
    EXPECT_FALSE(Step(worldRoutine));

    // Without a font atlas, given or by default, the material read is the managed null
    // reference, not a crash.
    Settings()->m_defaultFontAsset = nullptr;
    auto* bareWorld = Script<WorldTextUpdateBenchmark>("Fontless World Benchmark");
    Wake(bareWorld);
    auto* bareUi = Script<UiTextUpdateBenchmark>("Fontless UI Benchmark", true);
    Wake(bareUi);
    EXPECT_EQ(CorlibRaisedClassName([&] { Step(Started(bareWorld)); }), "NullReferenceException");
    EXPECT_EQ(CorlibRaisedClassName([&] { Step(Started(bareUi)); }), "NullReferenceException");
    // The settings get their default font back, so what follows no longer runs without one.
    Settings()->m_defaultFontAsset = m_Font;
}

TEST_F(TextUpdateBenchmarksTest, TheEngineTextsShowTheCountInTheirFontAndKeepTheirMaterial)
{
    Api::Font* font = EngineFont();
    // The 3D text mesh takes the resources' font when it is given none.
    s_Resources["Arial.ttf"] = reinterpret_cast<Api::Object*>(font);
    auto* world = Script<WorldTextUpdateBenchmark>("World Engine Benchmark");
    world->textKind = 1;
    // The renderer has to be there before the first step, which hands it the font's material. The
    // bare case at the end of the test leaves it out.
    auto* renderer = world->get_gameObject()->AddComponent<Api::MeshRenderer>();
    Wake(world);
    auto* ui = Script<UiTextUpdateBenchmark>("UI Engine Benchmark", true);
    ui->textKind = 1;
    ui->engineFont = font;
    Wake(ui);
    auto* worldRoutine = Started(world);
    auto* uiRoutine = Started(ui);
    ASSERT_TRUE(Step(worldRoutine));
    ASSERT_TRUE(Step(uiRoutine));

    // engineText is declared as a plain Component, so the class is checked right after the cast,
    // before the object is used as a text mesh.
    auto* mesh = reinterpret_cast<Api::TextMesh*>(world->engineText);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->klass, TorvicClassOf<Api::TextMesh>());
    EXPECT_EQ(mesh->get_font(), font);
    EXPECT_EQ(renderer->get_sharedMaterial(), font->get_material());
    EXPECT_EQ(world->richText, nullptr);
    // The count is later read from the native text mesh behind the managed object, which proves
    // that the string got past the managed side.
    const auto& native = *static_cast<TextRenderingPrivate::TextMesh*>(mesh->m_CachedPtr);
    auto* text = reinterpret_cast<Api::UI::Text*>(ui->engineText);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_font(), font);
    EXPECT_EQ(text->get_fontSize(), 48);
    EXPECT_EQ(text->get_alignment(), Api::TextAnchor::MiddleCenter);
    EXPECT_EQ(ui->richText, nullptr);

    // The frame before each step: the count both show; no material is swapped.
    const struct
    {
        int32_t before;
        const char* shown;
    } frames[] = {{-1, "The count is: 0"},
                  {998, "The count is: 999"},
                  {999, "The count is: 0"},
                  {kTextUpdateFrames - 1, "The count is: 0"}};
    // The row with -1 checks what the first step left and takes no further step. The others set
    // the counter first, so 998 steps to 999 and shows 999, and 999 steps to 1000 and shows 0.
    for (const auto& f : frames)
    {
        SCOPED_TRACE(f.before);
        if (f.before >= 0)
        {
            worldRoutine->counter = uiRoutine->counter = f.before;
            ASSERT_TRUE(Step(worldRoutine));
            ASSERT_TRUE(Step(uiRoutine));
        }
        EXPECT_EQ(std::string(native.GetText().c_str()), f.shown);
        EXPECT_EQ(TorvicStringToUtf8(text->get_text()), f.shown);
        // Checked on frame 999 too, where the rich text kind swaps its material; here the renderer
        // keeps the font's.
        EXPECT_EQ(renderer->get_sharedMaterial(), font->get_material());
    }
    EXPECT_TRUE(Step(worldRoutine));
    EXPECT_FALSE(Step(worldRoutine));
    // The UI text leaves the font watcher, and its generators go now rather than with their
    // finalisers, which a test does not wait for.
    text->set_enabled(false);
    for (Api::TextGenerator* generator : {text->m_Generator, text->m_LayoutGenerator})
        if (generator != nullptr)
            generator->Dispose();

    // A text mesh without a renderer to draw it: the managed null reference, not a crash.
    auto* bare = Script<WorldTextUpdateBenchmark>("Bare Engine Benchmark");
    bare->textKind = 1;
    Wake(bare);
    auto* bareRoutine = Started(bare);
    EXPECT_EQ(CorlibRaisedClassName([&] { Step(bareRoutine); }), "NullReferenceException");
}

TEST_F(TextUpdateBenchmarksTest, AnUnknownKindOnlyCountsFramesAndTheCounterShowsItsCount)
{
    auto* idle = Script<WorldTextUpdateBenchmark>("Idle Benchmark");
    idle->textKind = 5;
    Wake(idle);
    auto* routine = reinterpret_cast<TextUpdateRoutine<WorldTextUpdateBenchmark>*>(idle->Start());
    // The first step shows frame 0 and each later one adds one, so three steps leave the counter
    // at 2.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Step(reinterpret_cast<System::Collections::IEnumerator*>(routine)));
    EXPECT_EQ(routine->counter, 2);
    EXPECT_EQ(idle->richText, nullptr);
    EXPECT_EQ(idle->engineText, nullptr);
    // The kind that matches neither text must not add a component, so the object itself is
    // searched as well as the script's fields.
    EXPECT_EQ(TorvicArrayLength(idle->get_gameObject()->GetComponents<QLR_Text>()), 0);

    auto* counter = Script<CounterTextUpdater>("Counter");
    Wake(counter);
    // The counter script has its text as soon as it is woken. With useUiVariant left false that is
    // the world variant.
    ASSERT_NE(counter->text, nullptr);
    EXPECT_EQ(counter->text->klass, TorvicClassOf<Quillo::QLR_WorldText>());
    EXPECT_EQ(counter->text->get_font(), m_Font);
    EXPECT_EQ(counter->text->get_fontSize(), 120.0f);
    // The starting text is set as a string and read as one. After the first Update the shown count
    // is read from the formatted buffer instead.
    EXPECT_EQ(UnitsOf(counter->text->get_text()), u"000");
    const Api::Vector2 size = counter->text->get_rectTransform()->get_sizeDelta();
    EXPECT_GT(size.x, 0.0f);
    EXPECT_GT(size.y, 0.0f);
    struct Frame
    {
        bool paused;
        int32_t counterBefore;
        const char16_t* shown;
        int32_t counterAfter;
    };
    // Update shows the counter modulo 1000 and then adds one, so 1999 shows 999 and leaves 2000,
    // whereas the benchmarks add before they show. The paused row expects both the text of the row
    // before it and an unchanged counter, so it has to follow that row.
    const Frame frames[] = {{false, 0, u"0", 1},
                            {false, 1, u"1", 2},
                            {true, 2, u"1", 2},
                            {false, 1000, u"0", 1001},
                            {false, 1999, u"999", 2000}};
    for (const Frame& f : frames)
    {
        counter->paused = f.paused;
        counter->counter = f.counterBefore;
        counter->Update();
        EXPECT_EQ(Formatted(counter->text), f.shown) << f.counterBefore;
        EXPECT_EQ(counter->counter, f.counterAfter);
    }
}
} // namespace

} // namespace TextUpdateBenchmarksTests
