// The text components' upkeep around their meshes: margins and corners from the rectangle, the
// per-frame scale check and its rewrite of the second texture coordinates, clearing, the bounds of
// all meshes and the sub-mesh objects' enabled state.
#include "Managed/EngineApi/core/CoreModuleMesh.h"
#include "Managed/EngineApi/core/CoreModuleRenderers.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"
#include "Managed/EngineApi/ui/UIModuleCanvasRenderer.h"
#include "Managed/Quillo/QLR_ChildMesh.h"
#include "Managed/Quillo/QLR_ChildMeshUI.h"
#include "Managed/Quillo/QLR_MaterialManager.h"
#include "Managed/Quillo/QuilloLaidOutTextFixture.h"

#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Platform/Torvic/ClassLibrary/CorlibGenerics.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <gtest/gtest.h>

namespace QLR_TextMeshUpkeepTests
{
using namespace Managed::Quillo;
namespace Api = Managed::VorunEngine;
using Api::Vector2;
using Api::Vector3;
using Managed::System::Collections::Generic::TorvicNewArrayOf;

class QLR_TextMeshUpkeepTest : public LaidOutTextTest
{
  protected:
    // The base fixture comes first because the later steps build on it. The material manager is
    // initialized here so that its static collections exist for the test and for TearDown.
    void SetUp() override
    {
        LaidOutTextTest::SetUp();
        UseEngineComponents();
        QLR_MaterialManager::EnsureInitialized();
    }
    void TearDown() override
    {
        // This collection is static and outlives a single test, so its entries are dropped before
        // the base fixture tears down its objects.
        QLR_MaterialManager::s_MaskingMaterials->Clear();
        LaidOutTextTest::TearDown();
    }
    MaterialReference Reference(int32_t index)
    {
        MaterialReference reference{};
        reference.index = index;
        reference.fontAsset = m_Font;
        reference.material = m_Font->material;
        return reference;
    }
    // Sub-mesh objects at the given entries of a new array of 8.
    void Subs(QLR_CanvasText* text, std::initializer_list<int32_t> entries)
    {
        // Entries not listed stay null in the new array. A list such as {1, 2, 4} therefore leaves
        // a gap at 3, which the tests use to check where the loops stop.
        text->subTextObjects = TorvicNewArrayOf<QLR_ChildMeshUI*>(8);
        for (int32_t i : entries)
        {
            QLR_ChildMeshUI* child = QLR_ChildMeshUI::AddChildMeshUI(text, Reference(i));
            DestroyAfterTest(child->get_gameObject());
            TorvicArrayAt(text->subTextObjects, i) = child;
        }
    }
    void Subs(QLR_WorldText* text, std::initializer_list<int32_t> entries)
    {
        // A 3D text without a MeshRenderer is given one before its first child is added.
        if (text->GetComponent<Api::MeshRenderer>() == nullptr)
            DestroyAfterTest(text->get_gameObject()->AddComponent<Api::MeshRenderer>());
        text->subTextObjects = TorvicNewArrayOf<QLR_ChildMesh*>(8);
        for (int32_t i : entries)
        {
            QLR_ChildMesh* child = QLR_ChildMesh::AddChildMesh(text, Reference(i));
            DestroyAfterTest(child->get_gameObject());
            TorvicArrayAt(text->subTextObjects, i) = child;
        }
    }
    // Sets the bounds directly, so the tests can choose exact extents without building vertices.
    static void Box(Api::Mesh* mesh, Vector3 min, Vector3 max)
    {
        Api::Bounds bounds{};
        bounds.SetMinMax(min, max);
        mesh->set_bounds(bounds);
    }
    // Reads the y value of the first of a glyph's four vertices from the text's buffers: glyph 2
    // starts at vertex 8.
    static float V(QLR_Text* text, int32_t k) { return TorvicArrayAt(Buffers(text, 0).uvs2, 4 * k).y; }
    // Reads the same vertex back from the mesh, which tells an uploaded change from one made only
    // in the buffers.
    static float UploadedV(QLR_Text* text, int32_t k) { return TorvicArrayAt(text->mesh->get_uv2(), 4 * k).y; }
    // Reaches the native renderer behind the managed one, so a test can ask which mesh data it
    // really holds.
    static const UI::CanvasRenderer& Native(Api::CanvasRenderer* renderer)
    {
        return *static_cast<UI::CanvasRenderer*>(renderer->m_CachedPtr);
    }
    // "abcd" with its vertices in order; b is bold, c bold from an alternate typeface, d hidden.
    template <class Text> Text* Styled(Text* text)
    {
        Lay(text, {u"abcd"});
        text->textInfo->characterCount = 4;
        for (int32_t k = 0; k < 4; ++k)
        {
            Record(text, k).vertexIndex = 4 * k;
            // Marker values on all four vertices: a y still at 9 means the glyph was not
            // rewritten, and an x still at 7 means the other coordinate was preserved.
            for (int32_t v = 0; v < 4; ++v)
                TorvicArrayAt(Buffers(text, 0).uvs2, 4 * k + v) = Vector2{7.0f, 9.0f};
        }
        // Only the first glyph has scale 2, so its expected value is double that of an otherwise
        // equal glyph.
        Record(text, 0).scale = 2.0f;
        Record(text, 1).style = 1;
        // A second style bit beside the bold one checks that bold is recognized in a combination
        // as well.
        Record(text, 2).style = 1 | 2;
        Record(text, 2).isUsingAlternateTypeface = true;
        Record(text, 3).isVisible = false;
        text->text = torvic_string_new_utf16(u"abcd", 4);
        return text;
    }
};

TEST_F(QLR_TextMeshUpkeepTest, TheMarginsNarrowTheTextAreaAndTheCornersAreTheRectangles)
{
    for (bool canvas : {false, true})
    {
        SCOPED_TRACE(canvas);
        QLR_Text* text = canvas ? static_cast<QLR_Text*>(CanvasText()) : WorldText();
        text->margin = Api::Vector4{10, 5, 20, 15};
        // Called through the base class, so the override of the concrete text type does the work.
        TorvicCallVirtual<&QLR_Text::UpdateMarginSize>(text);
        EXPECT_EQ(text->marginWidth, 170.0f);
        EXPECT_EQ(text->marginHeight, 80.0f);
        // Each text class declares its own rectCorners, so the pointer has to be cast before the
        // field can be read.
        TorvicArrayOf<Vector3>* corners =
            canvas ? static_cast<QLR_CanvasText*>(text)->rectCorners : static_cast<QLR_WorldText*>(text)->rectCorners;
        for (int32_t k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_EQ(TorvicArrayAt(corners, k).x, TorvicArrayAt(Corners(), k).x);
            EXPECT_EQ(TorvicArrayAt(corners, k).y, TorvicArrayAt(Corners(), k).y);
        }
        // The setter computes them as it stores.
        text->set_margin(Api::Vector4{0, 0, 0, 0});
        // With the margin back at zero the full width of 200 returns, although the test makes no
        // second call to UpdateMarginSize.
        EXPECT_EQ(text->marginWidth, 200.0f);
    }
}

TEST_F(QLR_TextMeshUpkeepTest, TheScaleTermFollowsTheScaleWithBoldOfTheMainTypefaceNegative)
{
    const struct
    {
        const char* name;
        bool canvas;
        float y, scaleFactor, widthReduction;
        // It is the y scale times one minus the width reduction, divided by the canvas scale
        // factor for UI text: 2 * (1 - 0.25) = 1.5 and 1 / 2 = 0.5. A y scale of zero stays zero
        // in 3D text but is taken as 1 in UI text.
        float perScale; // the factor s of a glyph of scale 1
    } cases[] = {
        {"3D text", false, 3.0f, 1.0f, 0.0f, 3.0f},
        {"3D text, negative", false, -2.0f, 1.0f, 0.0f, -2.0f},
        {"3D text, zero", false, 0.0f, 1.0f, 0.0f, 0.0f},
        {"3D text, reduced width", false, 2.0f, 1.0f, 0.25f, 1.5f},
        {"UI text", true, 3.0f, 1.0f, 0.0f, 3.0f},
        {"UI text, zero counts as one", true, 0.0f, 1.0f, 0.0f, 1.0f},
        {"UI text, overlay at scale factor 2", true, 1.0f, 2.0f, 0.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The canvas is shared by the cases, so the factor is set again each time and the value 2
        // cannot carry over.
        m_Canvas->SetScaleFactor(c.scaleFactor);
        QLR_Text* text = c.canvas ? static_cast<QLR_Text*>(Styled(CanvasText())) : Styled(WorldText());
        text->widthReduction = c.widthReduction;
        if (c.canvas)
            static_cast<QLR_CanvasText*>(text)->RefreshScaleInUV2(c.y);
        else
            static_cast<QLR_WorldText*>(text)->RefreshScaleInUV2(c.y);
        EXPECT_EQ(V(text, 0), 2.0f * c.perScale);
        // The sign carries the bold flag: plain bold turns the factor negative, so a y scale of 3
        // gives -3 here. With a y scale of -2 the product becomes positive 2.
        EXPECT_EQ(V(text, 1), c.perScale == 0.0f ? 0.0f : -c.perScale);
        // This glyph is bold too, but its alternate typeface already supplies the weight, so the
        // factor keeps its sign.
        EXPECT_EQ(V(text, 2), c.perScale);
        // The hidden glyph is skipped and keeps its marker.
        EXPECT_EQ(V(text, 3), 9.0f);
        // u stays; the channel reached the mesh.
        EXPECT_EQ(TorvicArrayAt(Buffers(text, 0).uvs2, 0).x, 7.0f);
        // The mesh must hold the new value too, not just the buffers.
        EXPECT_EQ(UploadedV(text, 0), 2.0f * c.perScale);
        if (c.canvas)
        {
            EXPECT_NE(Native(static_cast<QLR_CanvasText*>(text)->get_canvasRenderer()).GetMeshData(), nullptr);
        }
    }
}

TEST_F(QLR_TextMeshUpkeepTest, OnlyAChangedScaleOfAnUnchangedTextIsRewrittenAndOnlyTheUITextClearsTheReport)
{
    const struct
    {
        const char* name;
        bool canvas, propertiesChanged, sameScale, emptyText;
        // Whether the check is expected to write new coordinates. A properties change, an equal
        // scale or an empty text is each enough to prevent it.
        bool rewritten;
        // Through the engine's late-update message instead of a direct call.
        bool byEngine = false;
    } cases[] = {
        {"3D text", false, false, false, false, true},
        {"UI text", true, false, false, false, true},
        {"properties changed", false, true, false, false, false},
        {"same scale", true, false, true, false, false},
        {"empty text", false, false, false, true, false},
        {"3D text at the late update", false, false, false, false, true, true},
        {"UI text at the late update", true, false, false, false, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QLR_Text* text = c.canvas ? static_cast<QLR_Text*>(Styled(CanvasText())) : Styled(WorldText());
        Api::Transform* transform = text->get_transform();
        transform->set_localScale(Vector3{2, 2, 2});
        // The world scale is read back instead of assuming 2, because parent transforms contribute
        // to it.
        const float y = transform->get_lossyScale().y;
        // The remembered scale is a separate field in each text class; the reference lets the rest
        // of the loop treat both alike.
        float& previous = c.canvas ? static_cast<QLR_CanvasText*>(text)->previousLossyScaleY
                                   : static_cast<QLR_WorldText*>(text)->previousLossyScaleY;
        // The value -1 differs from the current scale and so counts as a change, while y itself
        // makes the scale look unchanged.
        previous = c.sameScale ? y : -1.0f;
        if (c.emptyText)
            text->text = torvic_string_new_utf16(u"", 0);
        text->propertiesChanged = c.propertiesChanged;
        // The change report is raised last, right before the check that reads it.
        transform->set_hasChanged(true);
        if (c.byEngine)
            static_cast<::MonoBehaviour*>(text->m_CachedPtr)->LateUpdate();
        else if (c.canvas)
            static_cast<QLR_CanvasText*>(text)->CheckTransformChange();
        else
            static_cast<QLR_WorldText*>(text)->CheckTransformChange();
        // Glyph 2 is visible, so any rewrite replaces its marker 9.
        EXPECT_EQ(V(text, 2) != 9.0f, c.rewritten);
        // The remembered scale advances only together with a rewrite. When the text is empty or
        // its properties changed it stays at -1, so the difference is still there for a later
        // check.
        EXPECT_EQ(previous, c.rewritten || c.sameScale ? y : -1.0f);
        // The UI text lowers the report even when the scale was the same. The 3D text leaves it
        // raised even after a rewrite, so other readers of the transform still see it.
        EXPECT_EQ(transform->get_hasChanged(), !c.canvas);
    }
}

TEST_F(QLR_TextMeshUpkeepTest, TheBoundsSpanEveryMeshInXAndYWithTheMainDepth)
{
    auto check = [&](auto* text)
    {
        Subs(text, {1, 2, 4});
        Box(text->mesh, Vector3{0, 0, 2}, Vector3{10, 10, 6});
        // Its depth of -50 to 50 would move the centre to z 0 if sub-meshes counted there; the
        // expected 4 is the middle of the main mesh's 2 to 6.
        Box(TorvicArrayAt(text->subTextObjects, 1)->get_mesh(), Vector3{-5, 2, -50}, Vector3{5, 30, 50});
        Box(TorvicArrayAt(text->subTextObjects, 2)->get_mesh(), Vector3{3, -8, 0}, Vector3{40, 1, 0});
        // Past the first gap nothing counts.
        Box(TorvicArrayAt(text->subTextObjects, 4)->get_mesh(), Vector3{-900, -900, 0}, Vector3{900, 900, 0});
        Api::Bounds bounds = TorvicCallVirtual<&QLR_Text::GetGeometryBounds>(text);
        // x runs from -5 in sub-mesh 1 to 40 in sub-mesh 2, which gives centre 17.5 and size 45. y
        // runs from -8 in sub-mesh 2 to 30 in sub-mesh 1, which gives centre 11 and size 38.
        EXPECT_EQ(bounds.get_center().x, 17.5f);
        EXPECT_EQ(bounds.get_center().y, 11.0f);
        EXPECT_EQ(bounds.get_center().z, 4.0f);
        EXPECT_EQ(bounds.get_size().x, 45.0f);
        EXPECT_EQ(bounds.get_size().y, 38.0f);
        EXPECT_EQ(bounds.get_size().z, 0.0f);
    };
    {
        SCOPED_TRACE("3D text");
        check(WorldText());
    }
    {
        SCOPED_TRACE("UI text");
        check(CanvasText());
    }
}

TEST_F(QLR_TextMeshUpkeepTest, SubMeshObjectsFollowTheStateUpToTheFirstGap)
{
    auto check = [&](auto* text)
    {
        Subs(text, {1, 2, 4});
        // One object starts out disabled, so the first pass meets both an object that must change
        // and one that already matches.
        TorvicArrayAt(text->subTextObjects, 2)->set_enabled(false);
        for (bool state : {false, true})
        {
            SCOPED_TRACE(state);
            TorvicCallVirtual<&QLR_Text::SetSubMeshesActive>(text, state);
            EXPECT_EQ(TorvicArrayAt(text->subTextObjects, 1)->get_enabled(), state);
            EXPECT_EQ(TorvicArrayAt(text->subTextObjects, 2)->get_enabled(), state);
            // The gap at entry 3 ends the loop, so this object stays enabled even while the others
            // are switched off.
            EXPECT_TRUE(TorvicArrayAt(text->subTextObjects, 4)->get_enabled());
        }
    };
    {
        SCOPED_TRACE("3D text");
        check(WorldText());
    }
    {
        SCOPED_TRACE("UI text");
        check(CanvasText());
    }
}

TEST_F(QLR_TextMeshUpkeepTest, ClearingTheUITextTakesTheMeshesFromItsCanvasRenderers)
{
    QLR_CanvasText* text = CanvasText();
    Lay(text, {u"ab"});
    Subs(text, {1, 3});
    Api::Mesh* mesh = NewMesh();
    // The main renderer and both sub-mesh renderers are given a mesh first, so a null afterwards
    // can only come from the clearing.
    text->get_canvasRenderer()->SetMesh(mesh);
    for (int32_t i : {1, 3})
        TorvicArrayAt(text->subTextObjects, i)->get_canvasRenderer()->SetMesh(mesh);
    // ClearMesh is overloaded in the base class; the cast selects the form without a parameter,
    // which the UI text overrides.
    TorvicCallVirtual<static_cast<void (QLR_Text::*)()>(&QLR_Text::ClearMesh)>(text);
    EXPECT_EQ(Native(text->get_canvasRenderer()).GetMeshData(), nullptr);
    EXPECT_EQ(Native(TorvicArrayAt(text->subTextObjects, 1)->get_canvasRenderer()).GetMeshData(), nullptr);
    // Entry 2 is empty, so entry 3 keeps its mesh.
    EXPECT_NE(Native(TorvicArrayAt(text->subTextObjects, 3)->get_canvasRenderer()).GetMeshData(), nullptr);
}

TEST_F(QLR_TextMeshUpkeepTest, ResizingTheUITextsMainMeshHandsItToTheCanvasRenderer)
{
    QLR_CanvasText* text = CanvasText();
    Lay(text, {u"ab"});
    // The renderer is emptied first, so the mesh found at the end must have been handed over by
    // ResizeMainMesh.
    text->get_canvasRenderer()->SetMesh(nullptr);
    text->ResizeMainMesh(5);
    QLR_MeshInfo& main = TorvicArrayAt(text->textInfo->meshInfo, 0);
    // Five quads were requested, so 5 * 4 = 20 vertices.
    EXPECT_EQ(TorvicArrayLength(main.vertices), 20) << "four vertices a quad";
    EXPECT_NE(Native(text->get_canvasRenderer()).GetMeshData(), nullptr);
}

TEST_F(QLR_TextMeshUpkeepTest, ClearingThe3DTextEmptiesItsMeshEvenWhenTheBuffersLostIt)
{
    QLR_WorldText* text = WorldText();
    Lay(text, {u"ab"});
    text->UploadVertexData();
    // Without uploaded vertices the final loop would have nothing to check and would pass for the
    // wrong reason.
    ASSERT_NE(TorvicArrayLength(text->mesh->get_vertices()), 0);
    // Takes the mesh away from entry 0 while the text still has it, which forces ClearMesh to
    // attach it again.
    Buffers(text, 0).mesh = nullptr;
    // The cast selects the overload with the flag; true asks for the cleared geometry to be
    // uploaded to the mesh.
    TorvicCallVirtual<static_cast<void (QLR_Text::*)(bool)>(&QLR_Text::ClearMesh)>(text, true);
    EXPECT_EQ(Buffers(text, 0).mesh, text->mesh);
    // The vertices are read from the mesh instead of the buffers, so the loop checks the upload as
    // well as the clearing.
    for (int32_t v = 0; v < TorvicArrayLength(text->mesh->get_vertices()); ++v)
        EXPECT_EQ(TorvicArrayAt(text->mesh->get_vertices(), v).x, 0.0f);
}
} // namespace QLR_TextMeshUpkeepTests
