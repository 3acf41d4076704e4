/*
 * Checks how a canvas renderer records changes: which dirty bits a setter leaves, when the
 * renderer enters its canvas's dirty set, and how it follows its canvas through re-parenting,
 * destruction and deactivation. Renderers are added to objects that already have their place in
 * the hierarchy, since attaching looks for a canvas at once. Transform changes wait in shared
 * systems until something consumes them, so the tests of moves first process what the setup left
 * behind. Expected masks are sums of the kDirty values: 0x813 is rebuild, clipping, transform and
 * canvas bounds (0x800 + 0x010 + 0x002 + 0x001).
 */
#include "Modules/UI/Canvas/CanvasRenderer.h"

#include "Modules/UI/Canvas/CanvasManager.h"
#include "Modules/UI/Canvas/CanvasTestFixture.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
using UI::Canvas;
using UI::CanvasRenderer;

class CanvasRendererTest : public CanvasTest
{
  protected:
    CanvasRenderer& AddRenderer(GameObject& gameObject)
    {
        CanvasRenderer& renderer = Produce<CanvasRenderer>();
        EXPECT_TRUE(AddComponent(gameObject, renderer));
        return renderer;
    }
    // The manager may hold no set for a canvas at all, which counts as not dirty.
    bool IsDirtyIn(const Canvas& canvas, CanvasRenderer& renderer)
    {
        const std::set<CanvasRenderer*>* dirty = UI::GetCanvasManager().GetDirtyRenderers(canvas);
        return dirty != nullptr && dirty->count(&renderer) != 0;
    }
};

// Runs one renderer through a chain of changes and compares the exact mask after each. A setter
// given the value it already holds must leave 0 and stay out of the dirty set, except for the
// colour, which marks even when unchanged.
TEST_F(CanvasRendererTest, EachChangeMarksItsBitsAndEntersTheCanvasDirtySet)
{
    GameObject& canvasObject = MakeObject("Canvas");
    Canvas& canvas = AddCanvas(canvasObject, Canvas::kScreenSpaceOverlay);
    GameObject& element = MakeObject("Element", &canvasObject);
    CanvasRenderer& renderer = AddRenderer(element);
    ASSERT_EQ(renderer.GetCanvas(), &canvas);
    Material& first = Produce<Material>();
    Texture2D& texture = Produce<Texture2D>();
    texture.Reset();
    texture.InitTexture(4, 2, kTexFormatRGBA32, 0);
    // Both textures get the same id, so a comparison of ids alone would take the switch to the
    // alpha-only one for no change and leave its format and size stale.
    texture.SetInstanceTextureID(7);
    Texture2D& alphaOnly = Produce<Texture2D>();
    alphaOnly.Reset();
    alphaOnly.InitTexture(8, 8, kTexFormatAlpha8, 0);
    alphaOnly.SetInstanceTextureID(7);

    struct Case
    {
        const char* what;
        std::function<void()> change;
        uint16_t bits;
    };
    // The rows depend on their order: each "same" row repeats the value set just before it, and
    // index 1 is valid only after the count became 2. The mesh row expects 0x825, which is
    // rebuild, mesh, local bounds and canvas bounds. Clear expects 0xc6d: those four plus colour,
    // materials and the while-inactive bit, but neither clipping nor cull.
    const Case cases[] = {
        {"colour, even unchanged", [&] { renderer.SetColor(renderer.GetColor()); }, 0x840},
        {"material count", [&] { renderer.SetMaterialCount(2); }, 0x808},
        {"same material count", [&] { renderer.SetMaterialCount(2); }, 0},
        {"material", [&] { renderer.SetMaterial(&first, 1); }, 0x808},
        {"same material", [&] { renderer.SetMaterial(&first, 1); }, 0},
        {"texture", [&] { renderer.SetTexture(&texture); }, 0x808},
        {"same texture", [&] { renderer.SetTexture(&texture); }, 0},
        {"same id, alpha only", [&] { renderer.SetTexture(&alphaOnly); }, 0x808},
        {"back", [&] { renderer.SetTexture(&texture); }, 0x808},
        {"alpha texture", [&] { renderer.SetAlphaTexture(&texture); }, 0x808},
        {"clipping", [&] { renderer.EnableRectClipping(Rectf(0.0f, 0.0f, 5.0f, 5.0f)); }, 0x810},
        {"same clipping", [&] { renderer.EnableRectClipping(Rectf(0.0f, 0.0f, 5.0f, 5.0f)); }, 0},
        {"clipping off", [&] { renderer.DisableRectClipping(); }, 0x810},
        {"clipping off again", [&] { renderer.DisableRectClipping(); }, 0},
        {"cull", [&] { renderer.SetCull(true); }, 0xa00},
        {"mesh", [&] { renderer.SetMesh(nullptr); }, 0x825},
        {"group", [&] { AddGroup(element, 0.5f); }, 0x880},
        {"clear", [&] { renderer.Clear(); }, 0xc6d},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both records are emptied, the renderer's own bits and the canvas's dirty set; otherwise
        // an earlier row could satisfy the checks of this one.
        renderer.ClearDirtyBits();
        UI::GetCanvasManager().ForgetCanvas(canvas);
        c.change();
        EXPECT_EQ(renderer.GetDirtyBits(), c.bits);
        EXPECT_EQ(IsDirtyIn(canvas, renderer), c.bits != 0);
    }
    // The last row was Clear, so the count of 2, the texture and its texel size must all be gone.
    EXPECT_EQ(renderer.GetMaterialCount(), 0) << "cleared";
    EXPECT_FALSE(renderer.IsAlphaOnlyTexture());
    EXPECT_EQ(renderer.GetTextureID(), 0);
    EXPECT_EQ(renderer.GetTexelSize(), Vector4f(0.0f, 0.0f, 0.0f, 0.0f));

    // Changes of a renderer under an inactive canvas stay in its bits only.
    renderer.ClearDirtyBits();
    // The bits were cleared before this, so the exact 0x840 below also shows that deactivating the
    // canvas object adds none to the renderer.
    canvasObject.Deactivate(0);
    UI::GetCanvasManager().ForgetCanvas(canvas);
    renderer.SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(renderer.GetDirtyBits(), 0x840);
    EXPECT_FALSE(IsDirtyIn(canvas, renderer));
}

// Needs no canvas: the arrays and the mesh reference belong to the renderer itself.
TEST_F(CanvasRendererTest, MaterialsOutsideTheArrayAreRefusedAndMeshesOverEightSubMeshesWarn)
{
    GameObject& element = MakeObject("Element");
    CanvasRenderer& renderer = AddRenderer(element);
    Material& material = Produce<Material>();
    renderer.SetMaterialCount(2);
    renderer.SetPopMaterialCount(1);
    LogCapture log;
    // With two materials the valid indices are 0 and 1, and with one pop material only 0. These
    // three calls therefore each log the message and store nothing.
    renderer.SetMaterial(&material, 2);
    renderer.SetMaterial(&material, -1);
    renderer.SetPopMaterial(&material, 1);
    EXPECT_EQ(log.CountMessage("Failed setting material. Index is out of bounds."), 3u);
    renderer.SetMaterial(&material, 1);
    // Slots start out null, and setting index 1 leaves index 0 that way.
    EXPECT_EQ(renderer.GetMaterial(0), nullptr);
    EXPECT_EQ(renderer.GetMaterial(1), &material);
    EXPECT_EQ(renderer.GetMaterial(2), nullptr) << "count";

    Mesh& mesh = Produce<Mesh>();
    mesh.SetName("Many");
    mesh.SetSubMeshCount(10, false);
    mesh.SetBounds(AABB(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    // Drops the three messages from above, so that the warning is the only entry counted.
    log.Clear();
    renderer.SetMesh(&mesh);
    const std::vector<CapturedLogEntry> entries = log.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Mesh 'Many' has more than the 8 submeshes. Extra submeshes will be ignored.");
    EXPECT_EQ(entries[0].instanceID, mesh.GetInstanceID());
    // The bounds have centre (1, 2, 3) and extent 1 on each axis, which gives the minimum (0, 1,
    // 2).
    EXPECT_EQ(renderer.GetLocalBounds().GetMin(), Vector3f(0.0f, 1.0f, 2.0f));
    // Compares addresses: the renderer refers to the mesh's shared data rather than to a copy.
    EXPECT_EQ(renderer.GetMeshData(), &mesh.GetSharedMeshData());
    // The renderer keeps its reference after the mesh is gone.
    DestroySingleObject(&mesh);
    ASSERT_NE(renderer.GetMeshData(), nullptr);
    // The warning does not trim the data; all ten submeshes are still there.
    EXPECT_EQ(renderer.GetMeshData()->subMeshes.size(), 10u);
    renderer.SetMesh(nullptr);
    EXPECT_EQ(renderer.GetMeshData(), nullptr);
}

// The renderer attaches to the nearest canvas, but whether a move sends the message depends on the
// outer one. The nested canvas stays in world space throughout while the cases change only the
// outer canvas's mode and pixel-perfect setting.
TEST_F(CanvasRendererTest, HierarchyChangesDetachAndMovesTellPixelPerfectScreenCanvasesOnly)
{
    GameObject& top = MakeObject("Top");
    Canvas& outer = AddCanvas(top, Canvas::kScreenSpaceOverlay);
    GameObject& inner = MakeObject("Inner", &top);
    Canvas& nested = AddCanvas(inner, Canvas::kWorldSpace);
    GameObject& element = MakeObject("Element", &inner);
    CanvasRenderer& renderer = AddRenderer(element);
    EXPECT_EQ(renderer.GetCanvas(), &nested);
    EXPECT_NE(outer.GetRebuildFlags() & Canvas::kRecollectInstructions, 0) << "the ancestors collect again";

    struct Case
    {
        int32_t mode;
        bool pixelPerfect;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {Canvas::kWorldSpace, true, {}},
        {Canvas::kScreenSpaceOverlay, false, {}},
        {Canvas::kScreenSpaceOverlay, true, {"OnRectTransformDimensionsChange Element"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode * 10 + c.pixelPerfect);
        outer.SetFieldsForEditing(c.mode, 100.0f, c.pixelPerfect, false, 0.0f);
        CanvasMessageRecorder::Received().clear();
        renderer.ClearDirtyBits();
        renderer.OnMoved();
        EXPECT_EQ(CanvasMessageRecorder::Received(), c.messages);
        // The bits are the same in all three cases; only the message depends on the canvas
        // settings.
        EXPECT_EQ(renderer.GetDirtyBits(), 0x813);
    }

    // The nested canvas goes: the renderer lets go of it and finds the outer one when asked.
    DestroySingleObject(&nested);
    EXPECT_EQ(renderer.GetCanvas(), nullptr);
    renderer.ClearDirtyBits();
    renderer.OnParentChanged();
    EXPECT_EQ(renderer.GetCanvas(), &outer);
    EXPECT_EQ(renderer.GetDirtyBits(), 0) << "found a canvas";
    // At the root there is no canvas above, and instructions were never collected for this
    // renderer, so the search marks it as moved instead of leaving the bits at 0.
    element.QueryTransform()->SetParent(nullptr);
    renderer.OnParentChanged();
    EXPECT_EQ(renderer.GetCanvas(), nullptr);
    EXPECT_EQ(renderer.GetDirtyBits(), 0x813) << "neither a canvas nor an instruction";
}
// Follows one renderer as it moves, changes canvas, loses its canvas and is deactivated, checking
// before and after processing that a transform change takes effect only when it is consumed.
TEST_F(CanvasRendererTest, TransformChangesReachRenderersWhenTheyAreProcessed)
{
    GameObject& firstObject = MakeObject("First");
    Canvas& first = AddCanvas(firstObject, Canvas::kScreenSpaceOverlay);
    GameObject& secondObject = MakeObject("Second");
    Canvas& second = AddCanvas(secondObject, Canvas::kScreenSpaceOverlay);
    GameObject& element = MakeObject("Element", &firstObject);
    CanvasRenderer& renderer = AddRenderer(element);
    ASSERT_EQ(renderer.GetCanvas(), &first);
    // Consumes the changes made while building the hierarchy, so that HasMoved starts from false.
    CanvasRenderer::ProcessTransformChanges();
    renderer.ClearDirtyBits();
    EXPECT_FALSE(renderer.HasMoved());

    element.QueryTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(renderer.HasMoved());
    EXPECT_EQ(renderer.GetDirtyBits(), 0x813);

    // Re-parented under the other canvas: attached there at the next processing, and both the new
    // canvas and the one holding its instruction collect again.
    first.CollectInstructions();
    ASSERT_EQ(renderer.GetMainSlot().batchData, &first.GetBatchData());
    first.ClearRebuildFlags();
    second.ClearRebuildFlags();
    element.QueryTransform()->SetParent(secondObject.QueryTransform());
    EXPECT_EQ(renderer.GetCanvas(), &first) << "not before the changes are processed";
    CanvasRenderer::ProcessTransformChanges();
    EXPECT_EQ(renderer.GetCanvas(), &second);
    EXPECT_NE(first.GetRebuildFlags() & Canvas::kRecollectInstructions, 0);
    EXPECT_NE(second.GetRebuildFlags() & Canvas::kRecollectInstructions, 0);

    // Its canvas goes before the renderer, moved out from under it, looked again: it lets go.
    GameObject& elsewhere = MakeObject("Elsewhere");
    element.QueryTransform()->SetParent(elsewhere.QueryTransform());
    ASSERT_EQ(renderer.GetCanvas(), &second);
    DestroySingleObject(&second);
    EXPECT_EQ(renderer.GetCanvas(), nullptr);
    // A change without a canvas must not reach for the destroyed one.
    renderer.SetColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    CanvasRenderer::ProcessTransformChanges();
    EXPECT_EQ(renderer.GetCanvas(), nullptr);
    // The first canvas must have dropped the renderer from its list when it attached to the
    // second, or it would keep a renderer that is no longer its own.
    EXPECT_TRUE(first.GetAttachedRenderers().empty());

    // A deactivated renderer no longer hears of moves.
    element.Deactivate(0);
    // Consumes what is still pending first, so a true result below could come only from the move
    // that follows.
    CanvasRenderer::ProcessTransformChanges();
    renderer.ClearDirtyBits();
    element.QueryTransform()->SetPosition(Vector3f(9.0f, 0.0f, 0.0f));
    EXPECT_FALSE(renderer.HasMoved());
}
} // namespace

namespace
{
// Covers the two places that take pending changes early. Deactivation takes those of its own
// transform, and the hierarchy message takes the parent changes of all renderers.
TEST_F(CanvasRendererTest, PendingTransformChangesAreTakenAtDeactivationAndAtAHierarchyMessage)
{
    Canvas& first = AddCanvas(MakeObject("First"), Canvas::kScreenSpaceOverlay);
    Canvas& second = AddCanvas(MakeObject("Second"), Canvas::kScreenSpaceOverlay);
    Transform* secondTransform = second.GetGameObject().QueryTransform();
    // The explicit return type keeps the result a reference; a deduced one would drop it.
    const auto elementUnderFirst = [&](const char* name) -> CanvasRenderer&
    { return AddRenderer(MakeObject(name, &first.GetGameObject())); };
    CanvasRenderer& movedRenderer = elementUnderFirst("Moved");
    CanvasRenderer& stillRenderer = elementUnderFirst("Still");
    CanvasRenderer& reparentedRenderer = elementUnderFirst("Reparented");
    GameObject& moved = movedRenderer.GetGameObject();
    GameObject& still = stillRenderer.GetGameObject();
    GameObject& reparented = reparentedRenderer.GetGameObject();
    CanvasRenderer::ProcessTransformChanges();
    for (CanvasRenderer* renderer : {&movedRenderer, &stillRenderer, &reparentedRenderer})
    {
        ASSERT_EQ(renderer->GetCanvas(), &first);
        renderer->ClearDirtyBits();
    }

    // Deactivation takes what its own transform holds, and nothing of the others'.
    moved.QueryTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    still.QueryTransform()->SetPosition(Vector3f(6.0f, 0.0f, 0.0f));
    moved.Deactivate(0);
    EXPECT_EQ(movedRenderer.GetDirtyBits(), 0x813) << "the move is not lost with the interest";
    // The second move is still waiting in the transform systems, so no bit has been set yet.
    EXPECT_EQ(stillRenderer.GetDirtyBits(), 0);
    reparented.QueryTransform()->SetParent(secondTransform);
    reparented.Deactivate(0);
    // The new canvas is found during the deactivation itself, without a call to
    // ProcessTransformChanges.
    EXPECT_EQ(reparentedRenderer.GetCanvas(), &second);

    // The hierarchy message first lets every re-parented renderer find its canvas.
    CanvasRenderer& lateRenderer = elementUnderFirst("Late");
    ASSERT_EQ(lateRenderer.GetCanvas(), &first);
    lateRenderer.GetGameObject().QueryTransform()->SetParent(secondTransform);
    stillRenderer.OnCanvasHierarchyChanged();
    EXPECT_EQ(lateRenderer.GetCanvas(), &second);
    // The receiver lets go of its canvas although its transform is still under First.
    EXPECT_EQ(stillRenderer.GetCanvas(), nullptr);
}
} // namespace
