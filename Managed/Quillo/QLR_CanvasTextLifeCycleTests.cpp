// The UI text on a real canvas: what Awake finds and adds, registration with the canvas and the
// rebuild registry, dirty marking, the layout system's inputs, stencil masks, rectangle culling,
// overflow masking with its clip rectangle and the cross-fades of its sub-mesh objects.
#include "Managed/EngineApi/core/CoreModuleGameObject.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_CanvasText.h"
#include "Managed/Quillo/QLR_ChildMeshUI.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_ShaderProperties.h"
#include "Managed/Quillo/QLR_TextInfo.h"
#include "Managed/Quillo/QuilloTestFixture.h"
#include "Managed/Quillo/QuilloText.h"
#include "Managed/UI/UICanvasRebuildRegistry.h"
#include "Managed/UI/UILayoutInterfaces.h"
#include "Managed/UI/UIMask.h"
#include "Managed/UI/UIRawImage.h"

#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace QLR_CanvasTextLifeCycleTests
{
namespace Api = Managed::VorunEngine;
using namespace Managed::Quillo;
using Api::UI::CanvasRebuildRegistry;
using Api::UI::IRebuildTarget;

// Gives every test a canvas and a font with the characters a, b and space. Most tests make their
// text through NewText and then drive it by virtual calls, as the engine would, or by setting its
// fields directly.
class QLR_CanvasTextLifeCycleTest : public QuilloTest
{
  protected:
    void SetUp() override
    {
        QuilloTest::SetUp();
        m_Font = UseTextWorld("Canvas Font", u"ab ");
    }
    void TearDown() override
    {
        // Renders once more so that the rebuild queues are drained while the queued objects still
        // exist. The registry is shared, so an entry left behind would otherwise carry over into
        // the next test.
        Api::Canvas::SendWillRenderCanvases();
        QuilloTest::TearDown();
    }
    // A UI text woken with a font (or without one) under the parent, 200 x 100.
    QLR_CanvasText* NewText(bool withFont = true, GameObject* parent = nullptr)
    {
        // The font's material is passed even when the font itself is withheld, so NewText(false)
        // tests a missing font and not a missing material.
        GameObject& object = MakeObject("Canvas Text", parent != nullptr ? parent : m_CanvasObject);
        auto* text = WakeText<QLR_CanvasText>(object, withFont ? m_Font : nullptr, m_Font->material);
        // Set after Awake, which gives a new text the settings' default size.
        RectOf(object).SetSizeDelta({200, 100});
        return text;
    }
    static IRebuildTarget* Target(QLR_CanvasText* text) { return reinterpret_cast<IRebuildTarget*>(text); }
    // Whether the registry holds the text: queuing it again is refused then (and otherwise
    // queues it, which the next canvas render clears).
    static bool QueuedForGraphics(QLR_CanvasText* text)
    {
        // The probe has a side effect: an answer of false means the text has just been queued.
        // That is why the tests render after such an answer before they probe again.
        return !CanvasRebuildRegistry::TryQueueGraphicRebuild(Target(text));
    }
    static bool QueuedForLayout(QLR_CanvasText* text)
    {
        return !CanvasRebuildRegistry::TryQueueLayoutRebuild(Target(text));
    }
    static int32_t HideFlagsOf(Api::Object* object)
    {
        // The flags are read from the native object behind the managed one, so the managed pointer
        // must refer to a live object.
        return static_cast<::Object*>(object->m_CachedPtr)->GetHideFlags();
    }
    // Makes a 300 x 300 image with a mask on the same object. Texts placed below it are enclosed
    // by that mask, and holders can be nested to get several levels.
    Api::UI::RawImage* MaskHolder(const char* name, GameObject* parent)
    {
        auto* holder = static_cast<Api::UI::RawImage*>(
            MakeGraphicOf(TorvicClassOf<Api::UI::RawImage>(), name, parent, {300, 300}));
        AddScript<Api::UI::Mask>(*static_cast<GameObject*>(holder->get_gameObject()->m_CachedPtr));
        return holder;
    }

    QLR_FontAsset* m_Font = nullptr;
};

TEST_F(QLR_CanvasTextLifeCycleTest, AwakeAndEnableRegisterTheTextWithItsCanvas)
{
    QLR_CanvasText* text = NewText();
    ASSERT_TRUE(text->isAwake);
    EXPECT_TRUE(text->isRegistered);
    EXPECT_TRUE(text->orthographic) << "a UI text is drawn without perspective scaling";
    ASSERT_TRUE(Api::Object::op_Implicit(text->get_canvas()));
    EXPECT_EQ(text->get_canvas()->GetInstanceID(), m_Canvas->GetInstanceID());
    ASSERT_TRUE(Api::Object::op_Implicit(text->get_canvasRenderer()));
    ASSERT_TRUE(Api::Object::op_Implicit(text->mesh));
    EXPECT_EQ(HideFlagsOf(text->mesh), 61);
    // Eight is the initialBufferSize that Construct sets and Awake hands to the start-up helper.
    EXPECT_EQ(TorvicArrayLength(text->charBuffer), 8);
    ASSERT_EQ(TorvicArrayLength(text->subTextObjects), 8) << "made at construction";
    EXPECT_EQ(TorvicArrayAt(text->subTextObjects, 0), nullptr);
    EXPECT_EQ(text->textInfo->textComponent, text);
    EXPECT_TRUE(QueuedForGraphics(text)) << "enabling marks everything dirty";
    EXPECT_TRUE(text->verticesAlreadyDirty);
    EXPECT_TRUE(text->layoutDirty);
    EXPECT_TRUE(text->materialDirty);

    // Disabled, it leaves the registry and clears its renderer.
    text->set_enabled(false);
    // The text has left the registry, so this probe queues it again. The render that follows
    // removes that entry.
    EXPECT_FALSE(QueuedForGraphics(text));
    Api::Canvas::SendWillRenderCanvases();
}

// Awake resolves the font: a text without one takes the settings' font with its material, and a
// material that does not sample the font's atlas is replaced by the font's.
TEST_F(QLR_CanvasTextLifeCycleTest, AwakeResolvesTheFontAndItsMaterial)
{
    // The default font has to be set before any text is made, because the font is resolved during
    // Awake.
    Settings()->m_defaultFontAsset = m_Font;
    // Has a face property but no atlas texture of the font, so it cannot be accepted as a material
    // for that font.
    Api::Material* foreign = MaterialOf("Foreign", {{"_FaceDilate", 0.0f}});
    const struct
    {
        const char* name;
        bool withFont;
        Api::Material* material;
    } cases[] = {{"no font, no material", false, nullptr}, {"a font with a foreign material", true, foreign}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& object = MakeObject("Canvas Text", m_CanvasObject);
        auto* text = WakeText<QLR_CanvasText>(object, c.withFont ? m_Font : nullptr, c.material);
        ASSERT_TRUE(text->isAwake);
        // Both cases must end alike, with the same font and its own material, although one starts
        // with nothing and the other with a usable font.
        EXPECT_EQ(text->fontAsset, m_Font);
        EXPECT_EQ(text->sharedMaterial, m_Font->material);
    }
}

TEST_F(QLR_CanvasTextLifeCycleTest, WithoutAFontAssetItWarnsAndStaysAsleep)
{
    // The capture has to exist before the text is made, since the warning is logged during Awake.
    // Unlike the test before it, this one sets no default font, so there is nothing to fall back
    // on.
    LogCapture log;
    QLR_CanvasText* text = NewText(false);
    EXPECT_FALSE(text->isAwake);
    EXPECT_FALSE(text->isRegistered);
    ASSERT_GE(log.GetCount(), 1u);
    EXPECT_NE(log.GetEntries()[0].message.find("Canvas Text"), std::string::npos);
    // A text that had been enabled would have this flag set, because OnEnable ends in
    // MarkAllDirty, which reaches the material mark.
    EXPECT_FALSE(text->materialDirty) << "OnEnable did nothing";
}

TEST_F(QLR_CanvasTextLifeCycleTest, DirtyMarksQueueOnceAndNeverDuringTheGraphicPass)
{
    QLR_CanvasText* text = NewText();
    // Enabling has already queued the text, so that work is rendered away and the flags are
    // cleared by hand. Only then can a later mark be told apart from the first ones.
    Api::Canvas::SendWillRenderCanvases();
    text->verticesAlreadyDirty = false;
    text->materialDirty = false;

    // Sets the registry's flag by hand to imitate a running graphic pass. It is cleared again
    // before the probe, so that a refusal cannot come from the pass itself.
    CanvasRebuildRegistry::get_instance()->graphicPassActive = true;
    TorvicCallVirtual<&Api::UI::Graphic::MarkGeometryDirty>(text);
    TorvicCallVirtual<&Api::UI::Graphic::MarkMaterialDirty>(text);
    CanvasRebuildRegistry::get_instance()->graphicPassActive = false;
    EXPECT_FALSE(text->verticesAlreadyDirty);
    EXPECT_FALSE(text->materialDirty);
    // Not queued until now, so this probe adds the text and the next render takes it out again.
    EXPECT_FALSE(QueuedForGraphics(text));
    Api::Canvas::SendWillRenderCanvases();

    TorvicCallVirtual<&Api::UI::Graphic::MarkGeometryDirty>(text);
    EXPECT_TRUE(text->verticesAlreadyDirty);
    EXPECT_TRUE(QueuedForGraphics(text));
    Api::Canvas::SendWillRenderCanvases();
    EXPECT_FALSE(text->verticesAlreadyDirty) << "the rebuild takes the mark";
    // A mark still pending queues nothing.
    text->verticesAlreadyDirty = true;
    // The flag is raised by hand while the registry is empty, so the mark returns at its first
    // test. The probe then finds nothing queued, which shows that the flag alone holds back the
    // queue entry.
    TorvicCallVirtual<&Api::UI::Graphic::MarkGeometryDirty>(text);
    EXPECT_FALSE(QueuedForGraphics(text));
    Api::Canvas::SendWillRenderCanvases();

    // The layout mark raises the preferred-size flags even when it does nothing else.
    text->preferredWidthDirty = false;
    TorvicCallVirtual<&Api::UI::Graphic::MarkLayoutDirty>(text);
    EXPECT_TRUE(text->preferredWidthDirty);

    TorvicCallVirtual<&QLR_Text::set_autoSizeContainer>(text, false);
    EXPECT_FALSE(QueuedForLayout(text));
    Api::Canvas::SendWillRenderCanvases();
    // This changes the value from false to true, the one transition that queues a layout rebuild.
    // Repeating it after the render finds the value equal and returns before the queue is touched.
    TorvicCallVirtual<&QLR_Text::set_autoSizeContainer>(text, true);
    EXPECT_TRUE(QueuedForLayout(text));
    Api::Canvas::SendWillRenderCanvases();
    TorvicCallVirtual<&QLR_Text::set_autoSizeContainer>(text, true);
    EXPECT_FALSE(QueuedForLayout(text)) << "an unchanged value queues nothing";
}

TEST_F(QLR_CanvasTextLifeCycleTest, LayoutInputsMeasureThePreferredSize)
{
    QLR_CanvasText* text = NewText();
    // The fields are written directly, which marks nothing, so the flags that request parsing and
    // measuring have to be raised by hand as well. Without sizeRecalcRequired both passes could
    // return before they measure anything.
    text->text = QuilloText("ab");
    text->inputSource = 3;
    text->parseRequired = true;
    text->fontSize = 90.0f;
    text->sizeRecalcRequired = true;
    // The calls go through the layout interface, as the layout system makes them, and in its
    // order: horizontal first, then vertical.
    TorvicCallVirtual<&Api::UI::ILayoutSizeSource::ComputeHorizontalSizes>(
        reinterpret_cast<Api::UI::ILayoutSizeSource*>(text));
    TorvicCallVirtual<&Api::UI::ILayoutSizeSource::ComputeVerticalSizes>(
        reinterpret_cast<Api::UI::ILayoutSizeSource*>(text));
    EXPECT_GT(text->preferredWidthCache, 0.0f);
    EXPECT_NEAR(text->preferredHeightCache, 100.01f, 1e-3f);
    // Only the vertical pass clears this flag, so a false value shows that the second call ran
    // through to its end.
    EXPECT_FALSE(text->sizeRecalcRequired);
    // The interface and the direct getter have to report the same width, otherwise the layout
    // system would reserve a different size from the one scripts read.
    EXPECT_EQ(TorvicCallVirtual<&Api::UI::ILayoutSizeSource::get_preferredWidth>(
                  reinterpret_cast<Api::UI::ILayoutSizeSource*>(text)),
              text->get_preferredWidth());
}

TEST_F(QLR_CanvasTextLifeCycleTest, StencilDepthFollowsTheEnclosingMasks)
{
    // The text sits below two nested masks. The expected value is 3 and not 2, so stencilDepth is
    // no plain count of the masks; without a mask it is 0, as the last part checks.
    Api::UI::RawImage* outer = MaskHolder("Outer", m_CanvasObject);
    Api::UI::RawImage* inner = MaskHolder("Inner", static_cast<GameObject*>(outer->get_gameObject()->m_CachedPtr));
    QLR_CanvasText* masked = NewText(true, static_cast<GameObject*>(inner->get_gameObject()->m_CachedPtr));
    masked->sharedMaterial = StencilMaterial();
    Api::Material* rendered = TorvicCallVirtual<&Api::UI::Graphic::get_renderMaterial>(masked);
    EXPECT_EQ(masked->stencilDepth, 3);
    // The renderer gets a material other than the shared one, and the text keeps hold of it so
    // that it can be released later.
    EXPECT_NE(rendered, masked->sharedMaterial);
    EXPECT_EQ(masked->stencilMaterial, rendered);

    // A new stencil material replaces the held one after the mask is recalculated.
    TorvicCallVirtual<&Api::UI::MaskAwareGraphic::RecalculateMask>(masked);
    EXPECT_TRUE(masked->stencilDirty);
    // Recalculating only raises the flag. Neither the masks nor the shared material changed, so
    // the next request yields the same material as before.
    EXPECT_EQ(TorvicCallVirtual<&Api::UI::Graphic::get_renderMaterial>(masked), rendered);
    masked->set_enabled(false);
    EXPECT_EQ(masked->stencilMaterial, nullptr) << "released when disabled";

    // Placed directly under the canvas with no mask above it, so the shared material is rendered
    // as it is.
    QLR_CanvasText* plain = NewText();
    EXPECT_EQ(TorvicCallVirtual<&Api::UI::Graphic::get_renderMaterial>(plain), plain->sharedMaterial);
    EXPECT_EQ(plain->stencilDepth, 0);
}

TEST_F(QLR_CanvasTextLifeCycleTest, IgnoringMaskCullingKeepsTheTextDrawn)
{
    // Runs the same far-off rectangle with both settings. Without the setting the renderer must be
    // culled, which shows that the rectangle really misses the text; with it the renderer must
    // stay visible.
    for (bool ignore : {false, true})
    {
        QLR_CanvasText* text = NewText();
        text->ignoreMaskCulling = ignore;
        // A clip rectangle far from the text.
        TorvicCallVirtual<&Api::UI::MaskAwareGraphic::CullByRect>(text, Api::Rect{5000, 5000, 10, 10}, true);
        EXPECT_EQ(text->get_canvasRenderer()->get_cull(), !ignore) << ignore;
    }
}

TEST_F(QLR_CanvasTextLifeCycleTest, TheClipRectangleIsTheAreaInsideTheMarginsWidenedByTheSoftness)
{
    // The expected values are the centre (x, y) and the half size (z, w). Margins of 10 on both
    // sides leave (200 - 20) x 0.5 = 90. A softness of 20 adds only 10, as it is limited by the
    // margin, which gives 100; a softness of 2 adds 2, which gives 92. In the last case the left
    // margin counts as 0 and the right one is 10, so the width is 190, the half width 95 and the
    // centre moves to -5.
    struct Case
    {
        const char* what;
        Api::Vector4 margin;
        float softness;
        Api::Vector4 expected;
    };
    // The rectangle is 200 x 100 with its pivot at the centre, at the origin.
    const Case cases[] = {
        {"no margins", {0, 0, 0, 0}, 20, {0, 0, 100, 50}},
        {"margins (10, 5, 10, 5): half width (W - 20) x 0.5 + 10", {10, 5, 10, 5}, 20, {0, 0, 100, 50}},
        {"softness below the margins", {10, 5, 10, 5}, 2, {0, 0, 92, 47}},
        {"a negative margin counts as 0 and drops the softness", {-5, 0, 10, 0}, 20, {-5, 0, 95, 50}},
    };
    QLR_CanvasText* text = NewText();
    // Puts the pivot at the origin, so an even pair of margins has its centre at (0, 0).
    text->get_rectTransform()->set_localPosition({0, 0, 0});
    // Declares the clip rectangle and both softness values, which the loop below writes and reads
    // by their property ids.
    Api::Material* material =
        MaterialOf("Clipped", {{"_ClipRect", 0.0f}, {"_MaskSoftnessX", 0.0f}, {"_MaskSoftnessY", 0.0f}});
    text->sharedMaterial = material;
    for (const Case& c : cases)
    {
        material->SetFloat(QLR_ShaderProperties::MaskSoftnessXId, c.softness);
        material->SetFloat(QLR_ShaderProperties::MaskSoftnessYId, c.softness);
        text->margin = c.margin;
        // The margin is stored as a plain field, so this call is what triggers the new clip
        // rectangle. It passes the same offset in every round and still has to recompute. The
        // offset does not enter the expected rectangles: with no margins the centre stays at (0,
        // 0).
        text->set_maskOffset(Api::Vector4{7, 7, 7, 7});
        const Api::Vector4 clip = material->GetVector(QLR_ShaderProperties::ClipRectId);
        EXPECT_FLOAT_EQ(clip.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(clip.y, c.expected.y) << c.what;
        EXPECT_FLOAT_EQ(clip.z, c.expected.z) << c.what;
        EXPECT_FLOAT_EQ(clip.w, c.expected.w) << c.what;
    }
}

TEST_F(QLR_CanvasTextLifeCycleTest, OverflowMaskingUsesAPrivateCopyAndNeverKeepsItDestroyed)
{
    QLR_CanvasText* text = NewText();
    // A material without the clip rectangle still gets its copy.
    text->EnableMasking();
    EXPECT_TRUE(text->isMaskingEnabled);
    ASSERT_TRUE(Api::Object::op_Implicit(text->materialInstance));
    EXPECT_EQ(text->sharedMaterial, text->materialInstance);
    // Kept aside because DisableMasking clears the text's own pointer. The managed pointer remains
    // readable after the native object is destroyed, which the later check relies on.
    Api::Material* copy = text->materialInstance;

    // Fixes the depth at zero, so that masking ends for a text that no stencil mask encloses.
    text->stencilDepth = 0;
    text->DisableMasking();
    EXPECT_FALSE(text->isMaskingEnabled);
    EXPECT_FALSE(Api::Object::op_Implicit(copy)) << "the copy is destroyed";
    EXPECT_EQ(text->materialInstance, nullptr);
    EXPECT_EQ(text->sharedMaterial, m_Font->material) << "the font asset's material takes its place";
}

TEST_F(QLR_CanvasTextLifeCycleTest, CrossFadesReachEverySubMeshAndSkipAMissingOne)
{
    QLR_CanvasText* text = NewText();
    MaterialReference reference{};
    // Both sub-mesh objects are made from this one reference. Their places in the array are then
    // assigned by hand below.
    reference.Construct(2, m_Font, nullptr, m_Font->material, 0.0f);
    QLR_ChildMeshUI* second = QLR_ChildMeshUI::AddChildMeshUI(text, reference);
    QLR_ChildMeshUI* third = QLR_ChildMeshUI::AddChildMeshUI(text, reference);
    // Leaves a gap ahead of the two live entries. A fade that stopped at the first missing object
    // would reach neither of them.
    TorvicArrayAt(text->subTextObjects, 1) = nullptr;
    TorvicArrayAt(text->subTextObjects, 2) = second;
    TorvicArrayAt(text->subTextObjects, 3) = third;
    // The fades go by the number of materials in use. Four covers entries 1 to 3; a smaller count
    // would leave out the last object.
    text->textInfo->materialCount = 4;
    // A duration of zero applies the fade at once, so the colours can be read without advancing
    // time.
    TorvicCallVirtual<&Api::UI::Graphic::FadeAlpha>(text, 0.25f, 0.0f, true);
    using FadeFour = void (Api::UI::Graphic::*)(Api::Color, float, bool, bool);
    TorvicCallVirtual<static_cast<FadeFour>(&Api::UI::Graphic::FadeColor)>(text, Api::Color{1, 0, 0, 0.25f}, 0.0f, true,
                                                                           true);
    for (QLR_ChildMeshUI* sub : {second, third})
    {
        // The alpha of 0.25 fits both fades, while the green of 0 can only come from the colour
        // fade, so checking the two channels covers both calls.
        const Api::Color colour = sub->get_canvasRenderer()->GetColor();
        EXPECT_FLOAT_EQ(colour.a, 0.25f);
        EXPECT_FLOAT_EQ(colour.g, 0.0f);
    }
}
// Sub-mesh objects the object already holds are collected in child order, past the eight
// entries made at construction.
TEST_F(QLR_CanvasTextLifeCycleTest, NineSubMeshChildrenAreAllCollectedAtAwake)
{
    // The children are created before the text is added, because Awake is the step that collects
    // them.
    GameObject& object = MakeObject("Nine Sub-meshes", m_CanvasObject);
    for (int i = 0; i < 9; ++i)
        MakeGraphicOf(TorvicClassOf<QLR_ChildMeshUI>(), "Sub-mesh", &object, {10, 10});
    auto* text = WakeText<QLR_CanvasText>(object, m_Font, m_Font->material);
    ASSERT_TRUE(text->isAwake);
    // Nine objects and the empty entry 0 need ten entries, two more than the eight made at
    // construction, so the array must have grown.
    ASSERT_GE(TorvicArrayLength(text->subTextObjects), 10);
    EXPECT_EQ(TorvicArrayAt(text->subTextObjects, 0), nullptr);
    int32_t collected = 0;
    for (int32_t k = 1; k < TorvicArrayLength(text->subTextObjects); ++k)
        collected += Api::Object::op_Implicit(TorvicArrayAt(text->subTextObjects, k)) ? 1 : 0;
    EXPECT_EQ(collected, 9);
}
// A sub-mesh object on an object without a canvas renderer cannot draw: enabling it raises the
// managed null reference, which the engine logs, instead of reaching through a null renderer.
TEST_F(QLR_CanvasTextLifeCycleTest, ASubMeshWithoutACanvasRendererRaisesOnEnable)
{
    // Started before the script is added, since adding it also enables it and that is when the
    // exception is logged.
    LogCapture log;
    GameObject& bare = MakeObject("Bare Sub-mesh", m_CanvasObject);
    AddScript<QLR_ChildMeshUI>(bare);
    bool raised = false;
    // Searches all captured entries, because the exception need not be the first message logged.
    for (const CapturedLogEntry& entry : log.GetEntries())
        raised = raised || entry.message.find("NullReferenceException") != std::string::npos;
    EXPECT_TRUE(raised);
}
} // namespace QLR_CanvasTextLifeCycleTests
