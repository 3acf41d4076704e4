// The update cycle both text components share: the gates of the generation trigger, what it resets
// before the pass, when it converts the input, the forced forms, and the uploads of vertex data a
// script edited in textInfo.
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_ChildMeshUI.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QLR_VertexDataFlags.h"
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"

#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Platform/Torvic/TorvicApi.h"

#include <gtest/gtest.h>

#include <vector>

namespace Managed::QuilloTests
{
// A UI text whose pass, padding refresh and resolution only note what the trigger left them.
struct RecordingCanvasText : Quillo::QLR_CanvasText
{
    // Snapshot of the fields at the moment the pass starts. The tests read this instead of the
    // text, so they see what the trigger prepared and not what happens afterwards.
    struct PassSeen
    {
        float fontSize, upper, lower, lineSpacingDelta, widthReduction;
        bool characterWrapping, isTruncated, propertiesChanged, layoutDirty, ignoreActiveState;
        int32_t renderFlags;
    };
    // The recordings are static and so shared by every instance. A test that runs several cases
    // has to empty the ones it counts before each case, or earlier counts add up.
    static inline std::vector<PassSeen> s_Passes;
    static inline int32_t s_Paddings = 0;
    static inline int32_t s_Materials = 0;
    static inline std::vector<std::vector<int32_t>> s_Resolved;

    // Records and returns without laying anything out, so the text's fields still hold what the
    // trigger left when the test looks at them later.
    void GenerateTextGeometry()
    {
        // The braces fill PassSeen by position. A field added or moved in one list must move in
        // the other, since neighbouring floats or bools would swap without a compile error.
        s_Passes.push_back({fontSize, autoSizeUpperBound, autoSizeLowerBound, lineSpacingDelta, widthReduction,
                            characterWrapping, isTruncated, propertiesChanged, layoutDirty, ignoreActiveState,
                            renderFlags});
    }
    void RefreshPadding() { ++s_Paddings; }
    void ApplyMaterial() { ++s_Materials; }
    // Keeps the codes up to the first zero, which ends the text in a buffer that may be longer.
    // For "ab" it records {97, 98} and returns 2.
    int32_t ResolveElementsAndBuffers(TorvicArrayOf<int32_t>* codes)
    {
        std::vector<int32_t> seen;
        for (int32_t i = 0; i < TorvicArrayLength(codes) && TorvicArrayAt(codes, i) != 0; ++i)
            seen.push_back(TorvicArrayAt(codes, i));
        s_Resolved.push_back(seen);
        return static_cast<int32_t>(seen.size());
    }
};

// The update cycle calls these four through TorvicCallVirtual, so they are registered as virtuals
// of this class. Without an entry the recording method would not be the one the cycle reaches.
TORVIC_CLASS("QuilloTests.dll", RecordingCanvasText, Quillo::QLR_CanvasText, "QuilloTests", "RecordingCanvasText",
             kTorvicTypePublic)
{
    Virtual<&RecordingCanvasText::GenerateTextGeometry>("GenerateTextGeometry");
    Virtual<&RecordingCanvasText::RefreshPadding>("RefreshPadding");
    Virtual<&RecordingCanvasText::ApplyMaterial>("ApplyMaterial");
    Virtual<&RecordingCanvasText::ResolveElementsAndBuffers>("ResolveElementsAndBuffers");
}
} // namespace Managed::QuilloTests

namespace QLR_TextUpdateCycleTests
{
using namespace Managed::Quillo;
using Managed::QuilloTests::RecordingCanvasText;
namespace Api = Managed::VorunEngine;
using Api::Color32;
using Api::Vector3;

class QLR_TextUpdateCycleTest : public LaidOutTextTest
{
  protected:
    // The base fixture is set up first because the later steps build on it. The recordings are
    // emptied last, since they outlive a test and would otherwise carry over its passes.
    void SetUp() override
    {
        LaidOutTextTest::SetUp();
        UseEngineComponents();
        QLR_MaterialManager::EnsureInitialized();
        RecordingCanvasText::s_Passes.clear();
        RecordingCanvasText::s_Resolved.clear();
        RecordingCanvasText::s_Paddings = 0;
        RecordingCanvasText::s_Materials = 0;
    }
    void TearDown() override
    {
        // Emptied before the base teardown, so that no masking material registered during one test
        // is still listed in the next.
        QLR_MaterialManager::s_MaskingMaterials->Clear();
        LaidOutTextTest::TearDown();
    }
    // Makes a UI text of 200 by 100 holding "ab". It has to end up under a canvas even with a null
    // parent, because the UI trigger stops without one.
    RecordingCanvasText* Recording()
    {
        // Nothing here is laid out: the recorded pass needs neither font nor mesh.
        auto* text = reinterpret_cast<RecordingCanvasText*>(
            MakeGraphicOf(TorvicClassOf<RecordingCanvasText>(), "Recording Text", nullptr, {200, 100}));
        // Awake gave the new text the settings' default size.
        text->get_rectTransform()->set_sizeDelta(Api::Vector2{200, 100});
        // Written to the field and not through set_text, so no setter raises change flags; each
        // test chooses its own.
        text->text = torvic_string_new_utf16(u"ab", 2);
        return text;
    }
    static size_t Passes() { return RecordingCanvasText::s_Passes.size(); }
};

TEST_F(QLR_TextUpdateCycleTest, TheTriggerRunsThePassOnlyWhenActiveOrForcedAndSomethingChanged)
{
    // Each row varies one gate. The enabled state matters only while isAwake and ignoreActiveState
    // are both false, which is why "disabled after Awake" still runs the pass.
    const struct
    {
        const char* name;
        bool enabled, isAwake, ignoreActiveState, propertiesChanged, layoutDirty;
        bool ran;
    } cases[] = {
        {"active with a property change", true, false, false, true, false, true},
        {"active with the layout dirty", true, false, false, false, true, true},
        {"active without a change", true, false, false, false, false, false},
        {"disabled before Awake", false, false, false, true, false, false},
        {"disabled after Awake", false, true, false, true, false, true},
        {"disabled and forced once", false, false, true, true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingCanvasText::s_Passes.clear();
        RecordingCanvasText* text = Recording();
        text->set_enabled(c.enabled);
        // The flags are written after set_enabled, so whatever that call does to them cannot
        // disturb the row.
        text->isAwake = c.isAwake;
        text->ignoreActiveState = c.ignoreActiveState;
        text->propertiesChanged = c.propertiesChanged;
        text->layoutDirty = c.layoutDirty;
        // A value the trigger would never leave: 0 afterwards means the trigger got past its
        // activity gate, 5 means it stopped there.
        text->layoutPassCount = 5;
        text->PrepareAndGenerate();
        ASSERT_EQ(Passes(), c.ran ? 1u : 0u);
        if (c.ran)
        {
            // The flags are already down when the pass begins, so a change raised during the pass
            // would stay up and open the next generation.
            const auto& seen = RecordingCanvasText::s_Passes[0];
            EXPECT_FALSE(seen.propertiesChanged);
            EXPECT_FALSE(seen.layoutDirty);
            EXPECT_FALSE(seen.ignoreActiveState);
        }
        else
        {
            // A trigger that is turned away consumes nothing: the change and the force are still
            // pending for a later one.
            EXPECT_EQ(text->propertiesChanged, c.propertiesChanged);
            EXPECT_EQ(text->ignoreActiveState, c.ignoreActiveState);
        }
        // The pass count restarts whenever the gates let the trigger through.
        EXPECT_EQ(text->layoutPassCount, c.enabled || c.isAwake || c.ignoreActiveState ? 0 : 5);
    }
}

// Forcing skips the activity test but not the canvas test, which PrepareAndGenerate makes
// separately for the UI text.
TEST_F(QLR_TextUpdateCycleTest, AUITextOutsideAnyCanvasIsNotGenerated)
{
    // The object gets no canvas of its own and no parent, so get_canvas finds nothing for the text
    // placed below it.
    GameObject& root = MakeObject("No Canvas", nullptr);
    auto* text = reinterpret_cast<RecordingCanvasText*>(
        MakeGraphicOf(TorvicClassOf<RecordingCanvasText>(), "Stray Text", &root, {200, 100}));
    text->propertiesChanged = true;
    text->UpdateMeshNow(true);
    EXPECT_EQ(Passes(), 0u);
    // The request is kept: once the text sits under a canvas, the next trigger can still serve it.
    EXPECT_TRUE(text->propertiesChanged);
}

// The plain form raises propertiesChanged and stops at the activity test. This rests on isAwake
// being false here; with it raised, a disabled text would be generated too.
TEST_F(QLR_TextUpdateCycleTest, BothForcedFormsSkipTheActivityTestOnceAndThePlainOneDoesNot)
{
    RecordingCanvasText* text = Recording();
    text->set_enabled(false);
    text->UpdateMeshNow();
    EXPECT_EQ(Passes(), 0u);
    EXPECT_TRUE(text->propertiesChanged);
    // The overload ignores the value of its argument. Passing false forces the trigger just as
    // true does, so both must give one pass.
    for (bool forced : {false, true})
    {
        SCOPED_TRACE(forced);
        RecordingCanvasText::s_Passes.clear();
        text->UpdateMeshNow(forced);
        ASSERT_EQ(Passes(), 1u);
        EXPECT_FALSE(text->ignoreActiveState);
        EXPECT_FALSE(text->propertiesChanged);
    }
    // The force lived for one trigger only.
    RecordingCanvasText::s_Passes.clear();
    // The forced trigger closed the previous change, so a new one is raised. Otherwise the missing
    // pass could be put down to nothing having changed instead of the spent force.
    text->propertiesChanged = true;
    text->PrepareAndGenerate();
    EXPECT_EQ(Passes(), 0u);
}

// The search must not start from the size the last one ended on, or the result would depend on
// earlier generations. With base 30 and bounds 10 to 20 it starts at 20 whatever fontSize held.
TEST_F(QLR_TextUpdateCycleTest, EachTriggerRestartsTheAutoSizeSearchFromTheClampedBaseSize)
{
    // The last row has autoSize off: fontSize then keeps the 7 set below, and neither the base
    // size nor the bounds touch it.
    const struct
    {
        bool autoSize;
        float base, min, max;
        float expected;
    } cases[] = {
        {true, 15, 10, 20, 15},
        {true, 5, 10, 20, 10},
        {true, 30, 10, 20, 20},
        // Crossed bounds: a size below the minimum takes it, any other one the maximum.
        {true, 15, 12, 8, 8},
        {true, 5, 12, 8, 12},
        {false, 30, 10, 20, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.base);
        RecordingCanvasText::s_Passes.clear();
        RecordingCanvasText* text = Recording();
        text->autoSize = c.autoSize;
        text->baseFontSize = c.base;
        text->minFontSize = c.min;
        text->maxFontSize = c.max;
        // What the last search left behind.
        text->fontSize = 7;
        // These leftovers differ from the bounds of every row, so a reset that did not happen
        // shows up in the recorded pass.
        text->autoSizeUpperBound = 1;
        text->autoSizeLowerBound = 2;
        text->lineSpacingDelta = 3;
        text->widthReduction = 0.25f;
        text->characterWrapping = true;
        text->propertiesChanged = true;
        text->PrepareAndGenerate();
        ASSERT_EQ(Passes(), 1u);
        const auto& seen = RecordingCanvasText::s_Passes[0];
        EXPECT_EQ(seen.fontSize, c.expected);
        // The search bounds are reset to the maximum and minimum size in every row, including the
        // one without auto-sizing.
        EXPECT_EQ(seen.upper, c.max);
        EXPECT_EQ(seen.lower, c.min);
        EXPECT_EQ(seen.lineSpacingDelta, 0.0f);
        EXPECT_EQ(seen.widthReduction, 0.0f);
        EXPECT_FALSE(seen.characterWrapping);
    }
}

// Conversion is counted through the resolution it leads to. A truncated text is converted again
// although its input is unchanged; a padding refresh alone converts nothing.
TEST_F(QLR_TextUpdateCycleTest, TheInputIsConvertedOnlyWhenItChangedOrWasTruncated)
{
    const struct
    {
        bool parseRequired, isTruncated, paddingRefreshRequired;
        size_t conversions;
    } cases[] = {
        {true, false, false, 1},
        {false, true, true, 1},
        {false, false, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.conversions);
        RecordingCanvasText::s_Resolved.clear();
        RecordingCanvasText::s_Paddings = 0;
        RecordingCanvasText* text = Recording();
        text->parseRequired = c.parseRequired;
        text->isTruncated = c.isTruncated;
        text->paddingRefreshRequired = c.paddingRefreshRequired;
        // Opens the generation without touching parseRequired, so the conversion depends on the
        // row's own flags alone.
        text->layoutDirty = true;
        text->PrepareAndGenerate();
        ASSERT_EQ(RecordingCanvasText::s_Resolved.size(), c.conversions);
        if (c.conversions == 1)
        {
            EXPECT_EQ(RecordingCanvasText::s_Resolved[0], (std::vector<int32_t>{u'a', u'b'}));
        }
        EXPECT_EQ(RecordingCanvasText::s_Paddings, c.paddingRefreshRequired ? 1 : 0);
        // The trigger reads isTruncated to decide on the conversion and lowers it only afterwards.
        // Lowering it earlier would lose the second row's conversion.
        EXPECT_FALSE(text->isTruncated);
        ASSERT_EQ(Passes(), 1u);
        EXPECT_FALSE(RecordingCanvasText::s_Passes.back().isTruncated);
        RecordingCanvasText::s_Passes.clear();
    }
}

// Goes through set_text, unlike the tests that write the flags themselves, and so checks that the
// setter asks for both a conversion and a pass.
TEST_F(QLR_TextUpdateCycleTest, ASetterOpensOneGenerationOverTheNewInputAndAnEqualValueNone)
{
    RecordingCanvasText* text = Recording();
    text->set_text(torvic_string_new_utf16(u"xyz", 3));
    text->PrepareAndGenerate();
    ASSERT_EQ(RecordingCanvasText::s_Resolved.size(), 1u);
    EXPECT_EQ(RecordingCanvasText::s_Resolved[0], (std::vector<int32_t>{u'x', u'y', u'z'}));
    EXPECT_EQ(Passes(), 1u);
    // Closed by the trigger: neither a second trigger nor the same text opens another.
    text->PrepareAndGenerate();
    // A new string object with the same characters: the setter has to compare the contents, since
    // comparing pointers would open another generation.
    text->set_text(torvic_string_new_utf16(u"xyz", 3));
    text->PrepareAndGenerate();
    EXPECT_EQ(Passes(), 1u);
    EXPECT_EQ(RecordingCanvasText::s_Resolved.size(), 1u);
}

// Other stages must leave the marks up, because clearing them without generating would lose the
// pending work. BeforeLayout acts only on a text with autoSizeContainer, which is not set here.
TEST_F(QLR_TextUpdateCycleTest, OnlyThePreRenderStageRegeneratesClearsTheQueuedMarksAndPushesTheMaterial)
{
    using Api::UI::RebuildStage;
    const struct
    {
        RebuildStage stage;
        bool materialDirty;
        bool ran;
    } cases[] = {
        {RebuildStage::BeforeRender, true, true},  {RebuildStage::BeforeRender, false, true},
        {RebuildStage::BeforeLayout, true, false}, {RebuildStage::Layout, true, false},
        {RebuildStage::AfterLayout, true, false},  {RebuildStage::LateBeforeRender, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.stage));
        RecordingCanvasText::s_Passes.clear();
        RecordingCanvasText::s_Materials = 0;
        RecordingCanvasText* text = Recording();
        text->propertiesChanged = true;
        text->verticesAlreadyDirty = true;
        text->layoutAlreadyDirty = true;
        // The second BeforeRender row leaves this false, to show that a pass alone does not push
        // the material.
        text->materialDirty = c.materialDirty;
        // Called through the base class's virtual, so the text's own Rebuild has to be the
        // registered override.
        TorvicCallVirtual<&Api::UI::Graphic::Rebuild>(text, c.stage);
        EXPECT_EQ(Passes(), c.ran ? 1u : 0u);
        EXPECT_EQ(text->verticesAlreadyDirty, !c.ran);
        EXPECT_EQ(text->layoutAlreadyDirty, !c.ran);
        EXPECT_EQ(RecordingCanvasText::s_Materials, c.ran && c.materialDirty ? 1 : 0);
        EXPECT_EQ(text->materialDirty, c.materialDirty && !c.ran);
    }
}

// LayOutString runs the pass directly, not through the trigger, so pending changes of the text
// stay pending and the passed string does not replace its own.
TEST_F(QLR_TextUpdateCycleTest, LayingOutAStringRunsThePassWithoutDrawingAndMovesNoChangeFlag)
{
    RecordingCanvasText* text = Recording();
    // Left and right take 10 each from the width of 200, top and bottom 5 each from the height of
    // 100. The area is therefore 180 by 90.
    text->margin = Api::Vector4{10, 5, 10, 5};
    // Neither 0 nor 255, so both writes are visible: 0 while the pass runs, 255 after it. The
    // earlier value is not restored.
    text->renderFlags = 16;
    // Raised beforehand and expected to be still up at the end: the conversion of the text's own
    // input remains due.
    text->parseRequired = true;
    QLR_TextInfo* info = text->LayOutString(torvic_string_new_utf16(u"xyz", 3));
    EXPECT_EQ(info, text->textInfo);
    ASSERT_EQ(RecordingCanvasText::s_Resolved.size(), 1u);
    EXPECT_EQ(RecordingCanvasText::s_Resolved[0], (std::vector<int32_t>{u'x', u'y', u'z'}));
    ASSERT_EQ(Passes(), 1u);
    EXPECT_EQ(RecordingCanvasText::s_Passes[0].renderFlags, 0);
    EXPECT_EQ(text->renderFlags, 255);
    // The text area was computed for the pass.
    EXPECT_EQ(text->marginWidth, 180.0f);
    EXPECT_EQ(text->marginHeight, 90.0f);
    EXPECT_FALSE(text->propertiesChanged);
    EXPECT_TRUE(text->parseRequired);
    // Still the two characters of "ab": the three of "xyz" went only into the character buffer.
    EXPECT_EQ(text->get_text()->length, 2);
}

// A script's edit of the first vertex's position and colour, seen by the mesh after the upload
// of the named channels only; 8 names nothing.
template <class Text> void ExpectUploadsShowTheEdit(Text* text, Api::CanvasRenderer* renderer)
{
    using UploadWith = void (QLR_Text::*)(int32_t);
    // 255 names every channel, 16 the colours and 1 the positions. With 1, for example, the mesh
    // shows the new x of -30 but keeps its old colour.
    const struct
    {
        int32_t flags;
        bool position, colour;
    } cases[] = {{255, true, true}, {16, false, true}, {1, true, false}, {8, false, false}};
    QLR_MeshInfo& buffers = TorvicArrayAt(text->textInfo->meshInfo, 0);
    // The originals are kept to restore between cases. The bounds check further down needs this
    // vertex to be the leftmost one in the mesh, both before and after the edit.
    const Vector3 position = TorvicArrayAt(buffers.vertices, 0);
    const Color32 colour = TorvicArrayAt(buffers.colors32, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        TorvicArrayAt(buffers.vertices, 0) = position;
        TorvicArrayAt(buffers.colors32, 0) = colour;
        // A full upload of the originals starts each case from the same mesh. Without it a channel
        // left out of this upload could still show the edit of the case before.
        TorvicCallVirtual<static_cast<UploadWith>(&QLR_Text::UploadVertexData)>(text, 255);
        TorvicArrayAt(buffers.vertices, 0) = Vector3{-30, 40, 0};
        TorvicArrayAt(buffers.colors32, 0) = Color32{1, 2, 3, 4};
        if (renderer != nullptr)
            renderer->SetMesh(nullptr);
        TorvicCallVirtual<static_cast<UploadWith>(&QLR_Text::UploadVertexData)>(text, c.flags);
        // The UI text hands the mesh to its canvas renderer whatever the flags.
        if (renderer != nullptr)
        {
            // The renderer was emptied just before the upload, so mesh data found here can only
            // have come from that upload.
            EXPECT_NE(static_cast<UI::CanvasRenderer*>(renderer->m_CachedPtr)->GetMeshData(), nullptr);
        }
        // Read back from the mesh and not from textInfo, whose arrays hold the edit whether or not
        // it was uploaded.
        const Vector3 seen = TorvicArrayAt(text->mesh->get_vertices(), 0);
        EXPECT_EQ(seen.x, c.position ? -30.0f : position.x);
        EXPECT_EQ(seen.y, c.position ? 40.0f : position.y);
        const Color32 tint = TorvicArrayAt(text->mesh->get_colorBytes(), 0);
        EXPECT_EQ(tint.r, c.colour ? 1 : colour.r);
        EXPECT_EQ(tint.a, c.colour ? 4 : colour.a);
        // The bounds follow the positions the mesh holds.
        EXPECT_EQ(text->mesh->get_bounds().get_min().x, c.position ? -30.0f : position.x);
    }
}

TEST_F(QLR_TextUpdateCycleTest, VertexUploadsCopyOnlyTheNamedChannelsOnBothComponents)
{
    QLR_WorldText* world = WorldText();
    Lay(world, {u"ab"});
    {
        SCOPED_TRACE("3D text");
        // The 3D text is checked without a canvas renderer, so null skips the hand-over checks.
        ExpectUploadsShowTheEdit(world, nullptr);
    }
    QLR_CanvasText* ui = CanvasText();
    Lay(ui, {u"ab"});
    {
        SCOPED_TRACE("UI text");
        ExpectUploadsShowTheEdit(ui, ui->get_canvasRenderer());
    }
}

// Covers what the flagless upload adds: it clears the buffers of sub-meshes past their written
// vertices before copying. The main mesh at index 0 is not cleared.
TEST_F(QLR_TextUpdateCycleTest, TheFullUploadZeroesTheSubMeshTailAndSkipsMissingSubMeshObjects)
{
    QLR_CanvasText* ui = CanvasText();
    Lay(ui, {u"abcd"}, 3);
    MaterialReference reference{};
    reference.index = 1;
    reference.fontAsset = m_Font;
    reference.material = m_Font->material;
    QLR_ChildMeshUI* child = QLR_ChildMeshUI::AddChildMeshUI(ui, reference);
    DestroyAfterTest(child->get_gameObject());
    // Only index 1 is filled. The entry for material 2 stays null, so no mesh is found for it and
    // the loop has to go on without failing.
    ui->subTextObjects = Managed::System::Collections::Generic::TorvicNewArrayOf<QLR_ChildMeshUI*>(8);
    TorvicArrayAt(ui->subTextObjects, 1) = child;
    // Material 1 wrote one quad; the rest of its buffer holds stale positions. Material 2 has no
    // sub-mesh object.
    QLR_MeshInfo& buffers = TorvicArrayAt(ui->textInfo->meshInfo, 1);
    // Every y is v + 1 and so never 0. A zero in the uploaded mesh can then only come from the
    // clearing.
    for (int32_t v = 0; v < TorvicArrayLength(buffers.vertices); ++v)
        TorvicArrayAt(buffers.vertices, v) = Vector3{5, static_cast<float>(v + 1), 0};
    // Marks the first four vertices as written; everything from vertex 4 on counts as tail.
    buffers.vertexCount = 4;
    // The cast picks the overload without flags. The one that takes flags uploads the arrays as
    // they are and would leave the stale tail in place.
    TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::UploadVertexData)>(ui);
    TorvicArrayOf<Vector3>* uploaded = child->get_mesh()->get_vertices();
    // The whole buffer is uploaded, not just the written part, which is why an uncleared tail
    // would reach the mesh.
    ASSERT_EQ(TorvicArrayLength(uploaded), TorvicArrayLength(buffers.vertices));
    for (int32_t v = 0; v < TorvicArrayLength(uploaded); ++v)
    {
        SCOPED_TRACE(v);
        EXPECT_EQ(TorvicArrayAt(uploaded, v).y, v < 4 ? static_cast<float>(v + 1) : 0.0f);
    }
    // The last written vertex has y = 3 + 1 = 4. With the stale tail the top would lie at the
    // length of the buffer instead.
    EXPECT_EQ(child->get_mesh()->get_bounds().get_max().y, 4.0f);
}

TEST_F(QLR_TextUpdateCycleTest, UploadGeometryRecomputesTheBoundsOfTheGivenMesh)
{
    for (bool canvas : {false, true})
    {
        SCOPED_TRACE(canvas);
        // The cast gives both branches of the conditional one common type; the call below then
        // reaches each component's override through the base.
        QLR_Text* text = canvas ? static_cast<QLR_Text*>(CanvasText()) : WorldText();
        Api::Mesh* mesh = NewMesh();
        auto* vertices = Managed::System::Collections::Generic::TorvicNewArrayOf<Vector3>(2);
        TorvicArrayAt(vertices, 0) = Vector3{-4, 1, 0};
        TorvicArrayAt(vertices, 1) = Vector3{6, 3, 0};
        mesh->SetVertices(vertices);
        // Blanked after the vertices are set, so the bounds read below must come from
        // UploadGeometry.
        mesh->set_bounds(Api::Bounds{});
        TorvicCallVirtual<&QLR_Text::UploadGeometry>(text, mesh, 0);
        EXPECT_EQ(mesh->get_bounds().get_min().x, -4.0f);
        EXPECT_EQ(mesh->get_bounds().get_max().y, 3.0f);
        // An index without a sub-mesh object still gets its bounds and nothing else.
        mesh->set_bounds(Api::Bounds{});
        TorvicCallVirtual<&QLR_Text::UploadGeometry>(text, mesh, 9);
        EXPECT_EQ(mesh->get_bounds().get_max().x, 6.0f);
    }
}
} // namespace QLR_TextUpdateCycleTests
