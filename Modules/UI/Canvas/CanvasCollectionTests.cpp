/*
 * Checks instruction collection on small object trees: the order of instructions and depths, the
 * vertex and index totals, the rebuild flags and the memory of the lists. The tests build a tree
 * through the fixture and mostly run Update, which collects a canvas and then syncs its dirty
 * renderers, before reading the results back from the batch data and slots. With nested canvases
 * the parent is updated first, since its collection places their markers.
 */
#include "Modules/UI/Canvas/CanvasManager.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"
#include "Modules/UI/Canvas/CanvasTestFixture.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material/Material.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using UI::Canvas;
using UI::CanvasRenderer;

class CanvasCollectionTest : public CanvasTest
{
  protected:
    // Elements are collected in the order they are made under a parent, and the expected indices
    // in the tests rely on that.
    CanvasRenderer& Element(const char* name, GameObject& parent)
    {
        CanvasRenderer& renderer = Produce<CanvasRenderer>();
        EXPECT_TRUE(AddComponent(MakeObject(name, &parent), renderer));
        return renderer;
    }
    // Collects the canvas, then takes in every renderer of its dirty set.
    static void Update(Canvas& canvas)
    {
        canvas.CollectInstructions();
        if (const std::set<CanvasRenderer*>* dirty = UI::GetCanvasManager().GetDirtyRenderers(canvas))
        {
            // Copied so that the loop does not depend on the set staying unchanged while the
            // renderers sync.
            const std::vector<CanvasRenderer*> renderers(dirty->begin(), dirty->end());
            for (CanvasRenderer* renderer : renderers)
                renderer->SyncInstructions();
        }
        // Empties the canvas's dirty set, so the next Update sees only what changed after this
        // one.
        UI::GetCanvasManager().ForgetCanvas(canvas);
    }
    // A quad per sub-mesh: 4 vertices and 6 indices each.
    Mesh& Quads(uint32_t subMeshes)
    {
        Mesh& mesh = Produce<Mesh>();
        const Vector3f corners[4] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 0, 0)};
        mesh.SetVertices(corners, 4);
        mesh.SetSubMeshCount(subMeshes, false);
        const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
        for (uint32_t i = 0; i < subMeshes; ++i)
            mesh.SetIndices(quad, 6, i, 0, 0, 0);
        return mesh;
    }
};

// The root's list is A, marker, B, UnderB, pop, at indices 0 to 4. Depths skip the marker and
// count N's two renderers in its place: A 0, N1 1, N2 2, B 3, UnderB 4, pop 5.
TEST_F(CanvasCollectionTest, NestedCanvasesDrawBetweenTheirSiblingsAndPopsFollowTheChildren)
{
    GameObject& rootObject = MakeObject("Root");
    Canvas& root = AddCanvas(rootObject, Canvas::kScreenSpaceOverlay);
    CanvasRenderer& a = Element("A", rootObject);
    GameObject& nestedObject = MakeObject("N", &rootObject);
    Canvas& nested = AddCanvas(nestedObject, Canvas::kWorldSpace);
    CanvasRenderer& n1 = Element("N1", nestedObject);
    CanvasRenderer& n2 = Element("N2", nestedObject);
    CanvasRenderer& b = Element("B", rootObject);
    b.SetHasPopInstruction(true);
    CanvasRenderer& underB = Element("UnderB", *b.GetGameObjectPtr());

    Update(root);
    // N1 and N2 get their slots only here; this collection also renumbers the whole tree from the
    // root, which moves B from depth 1 to 3.
    Update(nested);
    const dynamic_array<UI::CanvasInstruction>& instructions = root.GetBatchData().GetInstructions();
    ASSERT_EQ(instructions.size(), 5u) << "A, the marker of N, B, B's child, B's pop";
    EXPECT_EQ(instructions[1].nestedMarker, 1);
    EXPECT_EQ(b.GetMainSlot().instructionIndex, 2);
    EXPECT_EQ(underB.GetMainSlot().instructionIndex, 3);
    EXPECT_EQ(b.GetPopSlot().instructionIndex, 4);
    // Order indices count markers, not instructions, so the first nested canvas has 0 although its
    // marker stands at index 1.
    EXPECT_EQ(nested.GetOrderIndex(), 0.0f);
    EXPECT_EQ(nested.GetBatchData().GetInstructions().size(), 2u);

    EXPECT_EQ(a.GetAbsoluteDepth(), 0);
    EXPECT_EQ(n1.GetAbsoluteDepth(), 1);
    EXPECT_EQ(n2.GetAbsoluteDepth(), 2);
    EXPECT_EQ(b.GetAbsoluteDepth(), 3);
    EXPECT_EQ(underB.GetAbsoluteDepth(), 4);
    EXPECT_EQ(b.GetPopSlot().absoluteDepth, 5u);
    // Collecting clears its own request and leaves the batch rebuild pending.
    EXPECT_EQ(root.GetRebuildFlags(), Canvas::kRebuildBatches);

    // A renderer that goes leaves an empty slot until the next collection.
    DestroySingleObject(&a);
    EXPECT_EQ(root.GetBatchData().GetSlots()[0], nullptr);
    EXPECT_NE(root.GetRebuildFlags() & Canvas::kRecollectInstructions, 0);
    Update(root);
    EXPECT_EQ(root.GetBatchData().GetInstructions().size(), 4u);
    // N was not collected again: the root's numbering steps into it and gives N1 the depth that A
    // had.
    EXPECT_EQ(n1.GetAbsoluteDepth(), 0);
}

// Quiet is made first and so starts at the front of the nested list; its move behind Busy can only
// come from the sort putting an order index of -1 last.
TEST_F(CanvasCollectionTest, NestedCanvasWithoutActiveRenderersGetsNoMarkerAndSortsLast)
{
    GameObject& rootObject = MakeObject("Root");
    Canvas& root = AddCanvas(rootObject, Canvas::kScreenSpaceOverlay);
    GameObject& quietObject = MakeObject("Quiet", &rootObject);
    Canvas& quiet = AddCanvas(quietObject, Canvas::kWorldSpace);
    // The only renderer under Quiet is inactive, so nothing there can trigger a marker.
    Element("Hidden", quietObject).GetGameObject().Deactivate(0);
    GameObject& busyObject = MakeObject("Busy", &rootObject);
    Canvas& busy = AddCanvas(busyObject, Canvas::kWorldSpace);
    Element("Shown", busyObject);
    ASSERT_EQ(root.GetNestedCanvases()[0], &quiet);

    Update(root);
    // The single instruction is Busy's marker; Shown is in Busy's own list.
    EXPECT_EQ(root.GetBatchData().GetInstructions().size(), 1u);
    EXPECT_EQ(quiet.GetOrderIndex(), -1.0f);
    ASSERT_EQ(root.GetNestedCanvases().size(), 2u);
    EXPECT_EQ(root.GetNestedCanvases()[0], &busy);
    EXPECT_EQ(root.GetNestedCanvases()[1], &quiet);
}

// Follows one renderer with ten sub-meshes through material counts, culling and a pop instruction.
// The totals come from the mesh, capped at eight sub-meshes: 8 * 4 = 32 vertices and 8 * 6 = 48
// indices, even while there is no material and the draw count is 0.
TEST_F(CanvasCollectionTest, DrawCountsAndTotalsFollowMeshesMaterialsAndCulling)
{
    GameObject& rootObject = MakeObject("Root");
    Canvas& root = AddCanvas(rootObject, Canvas::kScreenSpaceOverlay);
    CanvasRenderer& renderer = Element("Element", rootObject);
    Mesh& mesh = Quads(10);
    renderer.SetMesh(&mesh);
    Update(root);
    const UI::CanvasInstruction& instruction = root.GetBatchData().GetInstructions()[0];
    EXPECT_EQ(instruction.drawCount, 0) << "no materials";
    EXPECT_EQ(root.GetBatchData().VertexTotal(), 8u * 4u) << "only the first eight sub-meshes count";
    EXPECT_EQ(root.GetBatchData().IndexTotal(), 8u * 6u);

    struct Case
    {
        int32_t materials;
        int32_t drawCount;
    };
    // The draw count is the smaller of the material count and the capped sub-mesh count: 3 of 8
    // gives 3, 10 of 8 gives 8.
    for (const Case& c : {Case{3, 3}, Case{10, 8}})
    {
        SCOPED_TRACE(c.materials);
        renderer.SetMaterialCount(c.materials);
        Update(root);
        EXPECT_EQ(root.GetBatchData().GetInstructions()[0].drawCount, c.drawCount);
    }

    renderer.SetCull(true);
    Update(root);
    EXPECT_EQ(root.GetBatchData().VertexTotal(), 0u) << "a culled renderer adds nothing";
    EXPECT_EQ(root.GetBatchData().IndexTotal(), 0u);
    EXPECT_EQ(root.GetBatchData().GetInstructions()[0].cull, 1);
    // Culling has to be off again, or the total would stay 0 and show nothing about the pop: 2 * 8
    // * 4 = 64 vertices.
    renderer.SetCull(false);
    renderer.SetHasPopInstruction(true);
    Update(root);
    EXPECT_EQ(root.GetBatchData().VertexTotal(), 2u * 8u * 4u) << "the pop instruction draws the mesh again";

    // Colour, alpha of the groups between renderer and canvas, canvas bounds.
    AddGroup(*renderer.GetGameObjectPtr(), 0.5f);
    renderer.SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    Update(root);
    // Fetched again because each collection refills the list, so a reference from before an Update
    // must not be used.
    const UI::CanvasInstruction& synced = root.GetBatchData().GetInstructions()[0];
    EXPECT_EQ(synced.color.g, 0.0f);
    EXPECT_EQ(synced.alpha, 0.5f);
    EXPECT_EQ(synced.flat, 1);
    // Syncing has to clear the dirty bits, or the renderer would count as changed although its
    // instruction is current.
    EXPECT_EQ(renderer.GetDirtyBits(), 0);
}
} // namespace

namespace
{
// Copies the list into a vector so that it can be compared with an expected order in one check.
std::vector<Canvas*> Nested(const Canvas& canvas)
{
    return std::vector<Canvas*>(canvas.GetNestedCanvases().begin(), canvas.GetNestedCanvases().end());
}

TEST_F(CanvasCollectionTest, AReorderedNestedCanvasHasItsParentCollectAgainAtItsNextCollection)
{
    GameObject& rootObject = MakeObject("Root");
    Canvas& root = AddCanvas(rootObject, Canvas::kScreenSpaceOverlay);
    GameObject& firstObject = MakeObject("First", &rootObject);
    Canvas& first = AddCanvas(firstObject, Canvas::kWorldSpace);
    Element("F", firstObject);
    GameObject& secondObject = MakeObject("Second", &rootObject);
    Canvas& second = AddCanvas(secondObject, Canvas::kWorldSpace);
    Element("S", secondObject);
    Update(root);
    ASSERT_EQ(Nested(root), (std::vector<Canvas*>{&first, &second}));
    // With the flags cleared, the sibling change below is the only thing that can cause another
    // collection.
    root.ClearRebuildFlags();

    secondObject.QueryTransform()->SetSiblingIndex(0);
    root.CollectInstructions();
    EXPECT_EQ(root.GetRebuildFlags(), Canvas::kRebuildBatches) << "collected again";
    // Second is now met first and gets order index 0, First gets 1, and the sort follows them.
    EXPECT_EQ(Nested(root), (std::vector<Canvas*>{&second, &first}));
}

TEST_F(CanvasCollectionTest, OnlyACanvasThatMovedTakesTheMovedRootMatricesAndRebuildsFully)
{
    GameObject& stillObject = MakeObject("Still");
    Canvas& still = AddCanvas(stillObject, Canvas::kWorldSpace);
    GameObject& movedObject = MakeObject("Moved");
    Canvas& moved = AddCanvas(movedObject, Canvas::kWorldSpace);
    // Takes in whatever matrix changes came from creating the canvases, so that only the move
    // below is left to find.
    still.UpdateMovedRootMatrices();
    moved.UpdateMovedRootMatrices();
    still.ClearRebuildFlags();
    moved.ClearRebuildFlags();

    RectOf(movedObject).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    // The canvas that stayed put asks first on purpose: its call must leave the other canvas's
    // change to be taken.
    still.UpdateMovedRootMatrices();
    EXPECT_EQ(still.GetRebuildFlags(), 0);
    EXPECT_EQ(moved.GetRebuildFlags(), 0) << "not taken by a canvas that did not move";
    moved.UpdateMovedRootMatrices();
    EXPECT_EQ(moved.GetRebuildFlags(), Canvas::kRebuildBatches | Canvas::kRecollectInstructions);
    // The root matrix takes the canvas's own position back to the origin, so x = 5 maps to 0.
    EXPECT_NEAR(moved.GetRootMatrix().MultiplyPoint3(Vector3f(5.0f, 0.0f, 0.0f)).x, 0.0f, 1e-5f);
}

// Clearing and freeing both unlink the renderers' slots, so no slot keeps pointing at a list it is
// no longer in. They differ in the capacity, which clearing keeps for the next collection.
TEST_F(CanvasCollectionTest, ClearingKeepsTheListsMemoryAndFreeingGivesItBack)
{
    GameObject& rootObject = MakeObject("Root");
    Canvas& root = AddCanvas(rootObject, Canvas::kScreenSpaceOverlay);
    CanvasRenderer& a = Element("A", rootObject);
    Element("B", rootObject);
    Update(root);
    UI::CanvasBatchData& data = root.GetBatchData();
    ASSERT_EQ(data.GetInstructions().size(), 2u);

    data.ClearInstructions();
    EXPECT_TRUE(data.GetInstructions().empty());
    EXPECT_GE(data.GetInstructions().capacity(), 2u);
    EXPECT_GE(data.GetSlots().capacity(), 2u);
    EXPECT_EQ(a.GetMainSlot().batchData, nullptr);

    // Clearing the data directly does not request a collection, so the test sets the flag to have
    // the list filled again.
    root.SetRebuildFlags(Canvas::kRecollectInstructions);
    Update(root);
    ASSERT_EQ(a.GetMainSlot().batchData, &data);
    data.FreeInstructions();
    EXPECT_EQ(data.GetInstructions().capacity(), 0u);
    EXPECT_EQ(data.GetSlots().capacity(), 0u);
    EXPECT_EQ(a.GetMainSlot().batchData, nullptr);
    // The Update above left the batch rebuild pending, so 0 here shows that freeing drops that
    // request too.
    EXPECT_EQ(root.GetRebuildFlags(), 0);
}
} // namespace
