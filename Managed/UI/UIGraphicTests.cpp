// The graphic on real objects, rebuilt by the registry: change-only marks, the default quad, culling,
// geometry errors, hit tests, the graphic table, fades and a frame without changes.
#include "Managed/UI/UICanvasGraphicTable.h"
#include "Managed/UI/UIGraphicInterfaces.h"
#include "Managed/UI/UIGraphicTestFixture.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Managed::GraphicTests
{
using VorunEngine::UI::VertexHelper;

// Appends the number of points it is told to, enabled or not.
struct TestModifier : VorunEngine::UIEvents::UIComponentBase
{
    // Read anew on every pass, so a test can change it between two runs; 0 or less appends
    // nothing.
    int32_t extraVertices;
    void ModifyMesh(VorunEngine::Mesh*) {}
    // The points go after whatever the helper already holds, and no triangles come with them: only
    // the vertex count changes.
    void ModifyMesh(VertexHelper* verts)
    {
        for (int32_t i = 0; i < extraVertices; ++i)
            verts->AppendVertex(VorunEngine::Vector3{}, VorunEngine::Color32{}, VorunEngine::Vector2{});
    }
};

using ModifyWholeMesh = void (TestModifier::*)(VorunEngine::Mesh*);
using ModifyVertices = void (TestModifier::*)(VertexHelper*);

// Both overloads go in under the one managed name and differ by parameter type alone. The
// interface is declared as well, so that the graphic can find this component as a mesh modifier.
TORVIC_CLASS("GraphicTests.dll", TestModifier, VorunEngine::UIEvents::UIComponentBase, "GraphicTests", "TestModifier",
             kTorvicTypePublic)
{
    Implements<VorunEngine::UI::IMeshModifier>();
    // The cast picks the overload; the bare member name would be ambiguous as a template argument.
    Virtual<static_cast<ModifyWholeMesh>(&TestModifier::ModifyMesh)>("ModifyMesh");
    Virtual<static_cast<ModifyVertices>(&TestModifier::ModifyMesh)>("ModifyMesh");
}
} // namespace Managed::GraphicTests

namespace UIGraphicTests
{
namespace Api = Managed::VorunEngine;
using Api::UI::CanvasGraphicTable;
using Api::UI::CanvasRebuildRegistry;
using Managed::GraphicTests::Calls;
using Managed::GraphicTests::TestGraphic;
using Managed::GraphicTests::TestModifier;
using Calls_t = std::vector<std::string>;

TEST_F(GraphicTest, TheRectangleIsFoundThroughTheComponentQueryAsARectTransform)
{
    TestGraphic* graphic = MakeGraphic("g");
    Api::RectTransform* rect = graphic->GetComponent<Api::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // The native pointers are compared, which proves that the query and the transform property
    // lead to the same native rectangle.
    EXPECT_EQ(rect->m_CachedPtr, static_cast<void*>(graphic->get_transform()->m_CachedPtr));
    EXPECT_TRUE(torvic_class_has_parent(graphic->get_transform()->klass, TorvicClassOf<Api::RectTransform>()))
        << "the wrapper of a rectangle is a RectTransform, not a plain Transform";
    EXPECT_EQ(graphic->get_rectTransform(), rect);
}

// Walks one graphic through three kinds of change and reads the recorded calls after each run, so
// a step that runs without need fails the test as surely as a missing one.
TEST_F(GraphicTest, ANewColourQueuesOneRebuildThatRecoloursTheDefaultQuad)
{
    TestGraphic* graphic = MakeGraphic("g");
    EXPECT_EQ(QueuedGraphics(), 1) << "enabling marks everything";
    Run();
    EXPECT_EQ(Calls(), (Calls_t{"geometry", "material"})) << "geometry before material";
    ASSERT_EQ(Built()->get_vertexCount(), 4);
    // A 20 x 10 rectangle around its pivot, listed from the lower left corner through the upper
    // left one, which is the order the quad is built in.
    const float corners[4][2] = {{-10, -5}, {-10, 5}, {10, 5}, {10, -5}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(VertexAt(i).position.x, corners[i][0]) << i;
        EXPECT_EQ(VertexAt(i).position.y, corners[i][1]) << i;
        EXPECT_EQ(VertexAt(i).color.r, 255) << i;
    }
    EXPECT_EQ(RendererOf(graphic).GetMaterialCount(), 1);

    // The record is emptied before each stage; otherwise the calls of the first full rebuild would
    // still be in it.
    Calls().clear();
    graphic->set_color({1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(QueuedGraphics(), 0) << "the same colour changes nothing";
    graphic->set_color({0.0f, 1.0f, 0.0f, 0.5f});
    // The repeated colour equals the one just set, so one queue entry has to remain.
    graphic->set_color({0.0f, 1.0f, 0.0f, 0.5f});
    EXPECT_EQ(QueuedGraphics(), 1);
    Run();
    EXPECT_EQ(Calls(), Calls_t{"geometry"}) << "a colour is geometry only";
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(VertexAt(i).color.r, 0) << i;
        EXPECT_EQ(VertexAt(i).color.g, 255) << i;
        EXPECT_EQ(VertexAt(i).color.a, 127) << i << ": 0.5 is truncated";
    }

    Calls().clear();
    // No material of its own was ever given to the graphic, so null equals the stored value.
    graphic->set_material(nullptr);
    EXPECT_EQ(QueuedGraphics(), 0) << "an unchanged material";
    graphic->MarkMaterialDirty();
    Run();
    EXPECT_EQ(Calls(), Calls_t{"material"}) << "a material change leaves the mesh alone";
}

// Two ways of being out of sight differ here: a disabled graphic drops its marks and gets full
// ones on enabling, while a culled graphic keeps the marks it was given.
TEST_F(GraphicTest, MarksWhileInactiveDoNothingAndACulledGraphicWaitsUntilVisible)
{
    TestGraphic* graphic = MakeGraphic("g");
    Run();
    Calls().clear();
    NativeOf(graphic).SetEnabled(false);
    // This colour change leaves no mark behind. It still reaches the mesh, because enabling marks
    // geometry and material again.
    graphic->set_color({1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(graphic->geometryDirty);
    EXPECT_EQ(QueuedGraphics(), 0);
    NativeOf(graphic).SetEnabled(true);
    EXPECT_TRUE(graphic->geometryDirty);
    EXPECT_TRUE(graphic->materialDirty);
    EXPECT_EQ(QueuedGraphics(), 1);
    Run();
    Calls().clear();

    // The cull state is set on the renderer directly, so the test has to call HandleCullChange
    // itself once the graphic is visible again.
    RendererOf(graphic).SetCull(true);
    graphic->set_color({0.0f, 0.0f, 1.0f, 1.0f});
    Run();
    EXPECT_TRUE(Calls().empty()) << "a culled graphic is not rebuilt";
    EXPECT_TRUE(graphic->geometryDirty) << "and keeps its flags";
    RendererOf(graphic).SetCull(false);
    graphic->HandleCullChange();
    Run();
    // Only the colour changed while the graphic was culled, so no material step is due.
    EXPECT_EQ(Calls(), Calls_t{"geometry"});
    EXPECT_FALSE(graphic->geometryDirty);
    EXPECT_EQ(VertexAt(0).color.b, 255);
}

// Zero and negative extents are different cases: 0 x 10 still gives four points, two pairs of
// which coincide, while one negative side is enough to give none.
TEST_F(GraphicTest, AZeroWidthStillGivesTheQuadAndANegativeOneNothing)
{
    const struct
    {
        Vector2f size;
        int32_t vertices;
    } cases[] = {{{0.0f, 10.0f}, 4}, {{-4.0f, 10.0f}, 0}, {{6.0f, -1.0f}, 0}};
    // Earlier graphics are clean by the time of the run, so only the one made in this turn is
    // built.
    for (const auto& c : cases)
    {
        MakeGraphic("g", nullptr, c.size);
        Run();
        EXPECT_EQ(Built()->get_vertexCount(), c.vertices) << c.size.x << " x " << c.size.y;
    }
}

// A failed geometry step must lose nothing: the error is logged once, the flags stay for the next
// attempt and the renderer goes on showing what it had.
TEST_F(GraphicTest, AGeometryErrorKeepsBothFlagsAndTheOldMesh)
{
    TestGraphic* graphic = MakeGraphic("g");
    Run();
    const auto* oldMesh = RendererOf(graphic).GetMeshData();
    ASSERT_NE(oldMesh, nullptr);
    Calls().clear();
    auto* modifier = AddScript<TestModifier>(NativeOf(graphic).GetGameObject());
    // With the four points of the quad this makes 65004, which the mesh step refuses.
    modifier->extraVertices = 65000;
    graphic->MarkAllDirty();
    {
        // The capture covers just the failing run. One entry also shows that the error ends in the
        // log and does not leave the registry.
        LogCapture log;
        Run();
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_NE(log.GetEntries()[0].message.find("65000"), std::string::npos) << log.GetEntries()[0].message;
    }
    EXPECT_EQ(Calls(), Calls_t{"geometry"}) << "the material step is skipped";
    EXPECT_TRUE(graphic->geometryDirty);
    EXPECT_TRUE(graphic->materialDirty);
    EXPECT_EQ(RendererOf(graphic).GetMeshData(), oldMesh) << "the renderer keeps the mesh it had";

    modifier->extraVertices = 2;
    // Geometry alone is marked; the material flag is left from the failed run, and this run clears
    // it too.
    graphic->MarkGeometryDirty();
    Run();
    EXPECT_EQ(Built()->get_vertexCount(), 6) << "modifiers run on the built quad";
    EXPECT_FALSE(graphic->materialDirty);
}

// The graphic sits under inner, which sits under outer. In each case the walk goes upwards from
// the graphic and the first veto decides.
TEST_F(GraphicTest, HitTestsAskTheFiltersUpToAnOverridingCanvas)
{
    GameObject& outer = MakeObject("outer", m_CanvasObject);
    GameObject& inner = MakeObject("inner", &outer);
    UI::CanvasGroup& outerGroup = AddGroup(outer, 1.0f);
    UI::CanvasGroup& innerGroup = AddGroup(inner, 1.0f);
    TestGraphic* graphic = MakeGraphic("g", &inner);
    const Api::Vector2 point{1.0f, 1.0f};
    const struct
    {
        const char* what;
        bool outerBlocks, innerBlocks, innerIgnoresParents, overrideBetween;
        bool hit;
    } cases[] = {
        {"all block", true, true, false, false, true},
        {"a non-blocking outer group vetoes", false, true, false, false, false},
        {"unless a group below ignores its parents", false, true, true, false, true},
        {"the ignoring group's own filter still counts", true, false, true, false, false},
        {"filters above an overriding canvas are never asked", false, true, false, true, true},
    };
    // This canvas is on the same object as the inner group. With override sorting off it does not
    // stop the walk; with it on, the inner group is asked and the outer one is not.
    UI::Canvas& between = AddCanvas(inner, UI::Canvas::kScreenSpaceOverlay);
    for (const auto& c : cases)
    {
        // All four switches are set in every turn, since the objects are reused and a value of the
        // previous case would otherwise leak in.
        outerGroup.SetBlocksRaycasts(c.outerBlocks);
        innerGroup.SetBlocksRaycasts(c.innerBlocks);
        innerGroup.SetIgnoreParentGroups(c.innerIgnoresParents);
        between.SetOverrideSorting(c.overrideBetween);
        EXPECT_EQ(graphic->HitTest(point, nullptr), c.hit) << c.what;
    }
    NativeOf(graphic).SetEnabled(false);
    EXPECT_FALSE(graphic->HitTest(point, nullptr)) << "a disabled graphic";
}

// Enabling puts a graphic under its canvas and disabling takes it out. The lookup gives a usable
// set even for a canvas that has no entry.
TEST_F(GraphicTest, TheTableListsEnabledGraphicsByCanvas)
{
    Api::Canvas* canvas = WrapperOf<Api::Canvas>(*m_Canvas);
    EXPECT_EQ(CanvasGraphicTable::GraphicsOf(canvas)->get_Count(), 0);
    TestGraphic* a = MakeGraphic("a");
    TestGraphic* b = MakeGraphic("b");
    EXPECT_EQ(a->get_canvas(), canvas);
    // Fetched once and read again after a graphic is disabled, which shows that callers hold the
    // table's own set and not a copy.
    CanvasGraphicTable::GraphicSet* set = CanvasGraphicTable::GraphicsOf(canvas);
    EXPECT_EQ(set->get_Count(), 2);
    NativeOf(a).SetEnabled(false);
    EXPECT_EQ(set->get_Count(), 1) << "the live set";
    NativeOf(b).SetEnabled(false);
    EXPECT_EQ(CanvasGraphicTable::GraphicsOf(canvas), CanvasGraphicTable::emptyGraphicList)
        << "an emptied canvas leaves the table";
}

TEST_F(GraphicTest, FadesActOnTheRendererColourOnly)
{
    TestGraphic* graphic = MakeGraphic("g");
    Run();
    // Distinct channel values make it visible which of them a fade touches.
    RendererOf(graphic).SetColor(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    graphic->FadeColor({1.0f, 1.0f, 1.0f, 0.0f}, 1.0f, false, false, false);
    EXPECT_EQ(RendererOf(graphic).GetColor().a, 1.0f) << "neither channel set does nothing";
    // A duration of 0 applies the target at once, so the colour can be read without advancing
    // time.
    graphic->FadeAlpha(0.25f, 0.0f, false);
    const ColorRGBAf faded = RendererOf(graphic).GetColor();
    EXPECT_EQ(faded.a, 0.25f);
    EXPECT_EQ(faded.r, 0.2f) << "alpha only";
    EXPECT_EQ(faded.g, 0.4f);
    // The target equals what the renderer shows now, including the alpha of 0.25 left by the
    // previous fade.
    graphic->FadeColor({0.2f, 0.4f, 0.6f, 0.25f}, 1.0f, false, true);
    EXPECT_EQ(graphic->colorTweenDriver->routine, nullptr) << "the current colour starts no fade";
    EXPECT_EQ(graphic->get_color().a, 1.0f) << "the graphic's own colour is kept";
    EXPECT_EQ(QueuedGraphics(), 0) << "fades never dirty the mesh";
}

TEST_F(GraphicTest, AFrameWithoutChangesAllocatesNothing)
{
    MakeGraphic("a");
    MakeGraphic("b");
    // Two runs come before the measurement: the first does the pending rebuilds, the second lets
    // buffers that grow on first use settle.
    Run();
    Run();
    // The collector's running total does not go down when memory is collected, so equal values
    // mean that nothing was allocated in between.
    const size_t before = GC_get_total_bytes();
    Run();
    EXPECT_EQ(GC_get_total_bytes(), before);
}
} // namespace UIGraphicTests
