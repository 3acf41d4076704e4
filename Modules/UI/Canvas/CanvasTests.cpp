/*
 * Checks canvases end to end: their stored form, the order of the manager's root list, the move
 * between that list and a parent's nested list, the limits on scale values, and the layout of the
 * rect transform. Canvases are made bare with Produce and filled in before AddComponent, or added
 * ready with AddCanvas; setters, reparenting and destruction then drive the changes. The root list
 * is state shared through the one canvas manager, so the tests compare it whole, which checks
 * order and membership together. Layout checks rest on the fixture's 800 x 400 screen.
 */
#include "Modules/UI/Canvas/Canvas.h"

#include "Modules/UI/Canvas/CanvasManager.h"
#include "Modules/UI/Canvas/CanvasTestFixture.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
using UI::Canvas;

const dynamic_array<Canvas*>& Roots() { return UI::GetCanvasManager().GetRootCanvases(); }

// Copies the live list, so that it compares with a std::vector in one step and a later sort can't
// alter the result.
std::vector<Canvas*> RootList() { return std::vector<Canvas*>(Roots().begin(), Roots().end()); }

// Gives the order a full sort leaves among canvases that tie on everything else. The tests compute
// it this way so that they need not assume that ids grow in the order of creation.
std::vector<Canvas*> ById(std::vector<Canvas*> canvases)
{
    std::sort(canvases.begin(), canvases.end(),
              [](const Canvas* a, const Canvas* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return canvases;
}

using CanvasTransferTest = CanvasTest;

// Pins the stored form. The 52 in the root line is the plain sum of the field sizes; the stream
// takes 55 bytes because three bytes of padding follow m_Enabled. No padding follows the last
// one-byte field, or the size would be 56.
TEST_F(CanvasTransferTest, StoredFormHasTheFieldsInOrderWithoutTrailingAlignment)
{
    Canvas& canvas = Produce<Canvas>();
    TypeTree tree;
    BuildTypeTreeForObject(canvas, tree, 0);
    // The whole text is compared, so adding, moving, renaming or retyping a field, or changing the
    // version, fails here.
    EXPECT_EQ(InMemoryTransfer::DescribeTypeTree(TypeTreeIterator(&tree, 0)),
              "Base:Canvas:52:8000:v3\n"
              " m_GameObject:PPtr<GameObject>:12:41\n"
              "  m_FileID:int:4:800041\n"
              "  m_PathID:SInt64:8:800041\n"
              " m_Enabled:UInt8:1:4000\n"
              " m_RenderMode:int:4\n"
              " m_Camera:PPtr<Camera>:12\n"
              "  m_FileID:int:4:800001\n"
              "  m_PathID:SInt64:8:800001\n"
              " m_PlaneDistance:float:4\n"
              " m_PixelPerfect:bool:1\n"
              " m_ReceivesEvents:bool:1\n"
              " m_OverrideSorting:bool:1\n"
              " m_OverridePixelPerfect:bool:1\n"
              " m_SortingBucketNormalizedSize:float:4\n"
              " m_AdditionalShaderChannelsFlag:int:4:4000\n"
              " m_SortingLayerID:int:4:800001\n"
              " m_SortingOrder:SInt16:2:1\n"
              " m_TargetDisplay:SInt8:1:1\n");
    // The stream is exactly that sequence: 12 + 4 (enabled, aligned) + 4 + 12 + 4 + 4 bools + 4 + 4 + 4 + 2 + 1.
    EXPECT_EQ(InMemoryTransfer::WriteStreamOf(ObjectRoot{canvas}).size(), 55u);
}

// Copies a canvas through the stream, then reads the same bytes under three stored versions to
// check which channel flags come out.
TEST_F(CanvasTransferTest, FieldsSurviveTheStreamAndOldTypeTreesGetTheFormerChannels)
{
    GameObject& owner = MakeObject("Owner");
    Canvas& source = AddCanvas(owner, Canvas::kScreenSpaceOverlay);
    // The arguments are the render mode, plane distance, pixel perfect, override sorting and the
    // normalized bucket size.
    source.SetFieldsForEditing(Canvas::kScreenSpaceCamera, 42.0f, true, true, 0.25f);
    source.SetAdditionalShaderChannels(7);
    source.SetWorldCamera(1234);
    Canvas& copy = Produce<Canvas>();
    const StreamCopyResult result = CopyObjectThroughStream(source, copy);
    // Equal counts show that reading and writing agree on the length of the stream, which a
    // matching field value alone would not.
    EXPECT_EQ(result.consumed, result.written);
    // The own mode is the stored one. GetRenderMode gives the effective mode, which depends on the
    // root and on the camera being there, and 1234 is not the id of a camera made here.
    EXPECT_EQ(copy.GetOwnRenderMode(), Canvas::kScreenSpaceCamera);
    EXPECT_EQ(copy.GetWorldCameraID(), 1234);
    EXPECT_EQ(copy.GetPlaneDistance(), 42.0f);
    EXPECT_TRUE(copy.GetPixelPerfect());
    EXPECT_TRUE(copy.GetOverrideSorting());
    EXPECT_EQ(copy.GetSortingBucketNormalizedSize(), 0.25f);
    EXPECT_EQ(copy.GetAdditionalShaderChannels(), 7);

    struct Case
    {
        int32_t storedVersion;
        int32_t channels;
    };
    // Versions 1 and 2 give 25 although the stream holds 7; version 3 keeps the 7.
    for (const Case& c : {Case{1, 25}, Case{2, 25}, Case{3, 7}})
    {
        SCOPED_TRACE(c.storedVersion);
        TypeTree tree;
        BuildTypeTreeForObject(source, tree, 0);
        // Only the version of the root node changes. The node layout and the bytes stay as they
        // are, so a different result can come from the version alone.
        tree.Node(TypeTreeIterator(&tree, 0)).m_Version = static_cast<int16_t>(c.storedVersion);
        const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStreamOf(ObjectRoot{source});
        Canvas& read = Produce<Canvas>();
        bool failed = false;
        EXPECT_EQ(InMemoryTransfer::ReadCheckedOf(tree, bytes, ObjectRoot{read}, 0, &failed), bytes.size());
        EXPECT_FALSE(failed);
        EXPECT_EQ(read.GetAdditionalShaderChannels(), c.channels);
        EXPECT_EQ(read.GetPlaneDistance(), 42.0f);
    }
}

// Builds the list by insertion first and by full sorts later, as the two treat equal sorting
// orders differently.
TEST_F(CanvasTest, RootListIsOrderedByModePlaneDistanceSortingOrderAndId)
{
    // The order is set before the canvas joins its object, so the insertion into the root list
    // already sees the final value.
    const auto overlay = [this](const char* name, int32_t order) -> Canvas&
    {
        Canvas& canvas = Produce<Canvas>();
        canvas.SetFieldsForEditing(Canvas::kScreenSpaceOverlay, 100.0f, false, false, 0.0f);
        canvas.SetSortingOrder(order);
        EXPECT_TRUE(AddComponent(MakeObject(name), canvas));
        return canvas;
    };
    Canvas& second = overlay("Second", 5);
    Canvas& first = overlay("First", -3);
    Canvas& alsoFive = overlay("AlsoFive", 5);
    EXPECT_EQ(RootList(), (std::vector<Canvas*>{&first, &second, &alsoFive})) << "an equal order goes after";

    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -10.0f));
    const auto onCamera = [&](const char* name, float distance) -> Canvas&
    {
        Canvas& canvas = Produce<Canvas>();
        canvas.SetFieldsForEditing(Canvas::kScreenSpaceCamera, distance, false, false, 0.0f);
        canvas.SetWorldCamera(camera.GetInstanceID());
        EXPECT_TRUE(AddComponent(MakeObject(name), canvas));
        return canvas;
    };
    // The world canvas is added before the camera canvases but must come last, so the order of
    // adding can't produce the expected result.
    Canvas& world = AddCanvas(MakeObject("World"), Canvas::kWorldSpace);
    Canvas& near = onCamera("Near", 10.0f);
    Canvas& far = onCamera("Far", 50.0f);
    UI::GetCanvasManager().SortCanvases();
    const std::vector<Canvas*> fives = ById({&second, &alsoFive});
    // Overlay canvases come first by sorting order (-3, 5, 5), then camera canvases from the
    // greater plane distance to the smaller (50, 10), then the world canvas.
    EXPECT_EQ(RootList(), (std::vector<Canvas*>{&first, fives[0], fives[1], &far, &near, &world}))
        << "a full sort orders equal sorting orders by instance id";
    // The render order is the zero-based place in the list. A canvas that isn't in it gets the
    // length, here 6, one past the last place.
    EXPECT_EQ(UI::GetCanvasManager().GetRenderOrder(far), 3u);
    EXPECT_EQ(UI::GetCanvasManager().GetRenderOrder(Produce<Canvas>()), 6u) << "not listed";

    // A camera canvas whose camera is gone behaves as overlay in every rule.
    DestroySingleObject(&camera);
    EXPECT_EQ(near.GetRenderMode(), Canvas::kScreenSpaceOverlay);
    UI::GetCanvasManager().SortCanvases();
    const std::vector<Canvas*> orderZero = ById({&far, &near});
    // Without the camera, far and near sort as overlays with order 0, between -3 and 5. Their
    // plane distances no longer count, so the instance id decides between them.
    EXPECT_EQ(RootList(), (std::vector<Canvas*>{&first, orderZero[0], orderZero[1], fives[0], fives[1], &world}));
}

// Follows one nested canvas as it inherits sorting, overrides it, gives the override up and at
// last loses its parent.
TEST_F(CanvasTest, NestedCanvasTakesSortingFromItsRootUntilItOverrides)
{
    GameObject& rootObject = MakeObject("Root");
    Canvas& root = AddCanvas(rootObject, Canvas::kScreenSpaceOverlay);
    root.SetSortingOrder(40000);
    // 40000 doesn't fit in 16 signed bits and wraps to 40000 - 65536 = -25536.
    EXPECT_EQ(root.GetSortingOrder(), -25536) << "16-bit store";
    // This object has no canvas, so the parent must be found by looking past the direct parent
    // object.
    GameObject& middle = MakeObject("Middle", &rootObject);
    Canvas& nested = AddCanvas(MakeObject("Nested", &middle), Canvas::kWorldSpace);
    EXPECT_EQ(nested.GetParentCanvas(), &root);
    EXPECT_EQ(RootList(), std::vector<Canvas*>{&root});
    ASSERT_EQ(root.GetNestedCanvases().size(), 1u);
    EXPECT_EQ(nested.GetRenderMode(), Canvas::kScreenSpaceOverlay) << "the root's mode";

    nested.SetSortingOrder(7);
    EXPECT_EQ(nested.GetSortingOrder(), -25536) << "ignored while nested without overriding";

    // Cleared so that the flags checked below come only from the override and the new sorting
    // order.
    root.ClearRebuildFlags();
    nested.SetOverrideSorting(true);
    EXPECT_EQ(nested.GetParentCanvas(), &root) << "it keeps its parent";
    EXPECT_TRUE(root.GetNestedCanvases().empty());
    EXPECT_EQ(RootList(), (std::vector<Canvas*>{&root, &nested}));
    nested.SetSortingOrder(-30000);
    // -30000 is below the root's -25536, so the nested canvas moves ahead of its own parent in the
    // list.
    EXPECT_EQ(RootList(), (std::vector<Canvas*>{&nested, &root})) << "an overlay order change re-sorts";
    EXPECT_EQ(root.GetRebuildFlags(), Canvas::kRecollectInstructions);

    nested.SetOverrideSorting(false);
    EXPECT_EQ(RootList(), std::vector<Canvas*>{&root});
    EXPECT_EQ(root.GetNestedCanvases().size(), 1u);
    EXPECT_EQ(nested.GetSortingOrder(), -25536);

    // The parent goes: the nested canvas becomes a root of its own.
    DestroySingleObject(&root);
    EXPECT_EQ(nested.GetParentCanvas(), nullptr);
    EXPECT_EQ(RootList(), std::vector<Canvas*>{&nested});
    EXPECT_EQ(nested.GetRenderMode(), Canvas::kWorldSpace);
}

// Checks that a scale set on a nested canvas lands on the root, which messages follow, and how low
// each value can go.
TEST_F(CanvasTest, ScaleFactorAndPixelsPerUnitHaveTheirFloors)
{
    GameObject& rootObject = MakeObject("Root");
    Canvas& root = AddCanvas(rootObject, Canvas::kScreenSpaceOverlay);
    Canvas& nested = AddCanvas(MakeObject("Nested", &rootObject), Canvas::kWorldSpace);
    CanvasMessageRecorder::Received().clear();
    nested.SetScaleFactor(2.0f);
    EXPECT_EQ(root.GetScaleFactor(), 2.0f) << "the root takes it";
    EXPECT_EQ(CanvasMessageRecorder::Received(),
              (std::vector<std::string>{"OnRectTransformDimensionsChange Root", "OnRectTransformDimensionsChange Root",
                                        "OnRectTransformDimensionsChange Nested"}))
        << "the root's own size change, then the broadcast down its hierarchy";
    CanvasMessageRecorder::Received().clear();
    root.SetScaleFactor(2.0f);
    // NaN is unequal to everything, itself included, so a plain "has it changed" test would let it
    // through.
    root.SetScaleFactor(std::nanf(""));
    EXPECT_TRUE(CanvasMessageRecorder::Received().empty()) << "unchanged and NaN do nothing";
    root.SetScaleFactor(0.0f);
    // The two floors differ: the setter stops at 0.0001, while CheckConsistency raises anything
    // lower than 0.001 to that value.
    EXPECT_EQ(root.GetScaleFactor(), 0.0001f);
    root.CheckConsistency();
    EXPECT_EQ(root.GetScaleFactor(), 0.001f);
    root.SetReferencePixelsPerUnit(-1.0f);
    EXPECT_EQ(root.GetReferencePixelsPerUnit(), 0.0001f);
}

TEST_F(CanvasTest, OverlayLayoutFillsTheScreenAndLeavesWorldCanvasesAlone)
{
    GameObject& overlayObject = MakeObject("Overlay");
    Canvas& overlay = AddCanvas(overlayObject, Canvas::kScreenSpaceOverlay);
    overlay.SetScaleFactor(2.0f);
    RectTransform& rect = RectOf(overlayObject);
    // The size is the screen divided by the scale factor: 800 / 2 by 400 / 2. The local scale of 2
    // brings it back to 800 x 400 pixels, and with the pivot in the middle the position is the
    // screen centre.
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(400.0f, 200.0f));
    EXPECT_EQ(rect.GetAnchorMin(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(rect.GetPivot(), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(rect.GetPosition(), Vector3f(400.0f, 200.0f, 0.0f));
    EXPECT_EQ(rect.GetLocalScale(), Vector3f(2.0f, 2.0f, 2.0f));

    GameObject& worldObject = MakeObject("World");
    RectOf(worldObject).SetSizeDelta(Vector2f(3.0f, 4.0f));
    Canvas& world = AddCanvas(worldObject, Canvas::kWorldSpace);
    // Even a direct layout call must keep the size and anchors of a world canvas.
    world.UpdateCanvasRectTransform(true);
    EXPECT_EQ(RectOf(worldObject).GetSizeDelta(), Vector2f(3.0f, 4.0f));
    EXPECT_EQ(RectOf(worldObject).GetAnchorMin(), Vector2f(0.5f, 0.5f));

    // Anchors within 10 units in the last place of the layout's (0, 0) are left as they are.
    struct Case
    {
        uint32_t ulps;
        bool rewritten;
    };
    for (const Case& c : {Case{10, false}, Case{11, true}})
    {
        SCOPED_TRACE(c.ulps);
        // Read as a float, the bit pattern n is the n-th representable value above zero, so the
        // case's number is its distance from 0 in units in the last place.
        const float off = std::bit_cast<float>(c.ulps);
        // Going through 1 first makes the next call a clear change whatever the former case left,
        // and the assertion proves the tiny value was stored before the layout runs.
        rect.SetAnchorMax(Vector2f(1.0f, 0.0f));
        rect.SetAnchorMax(Vector2f(off, 0.0f));
        ASSERT_EQ(rect.GetAnchorMax().x, off);
        overlay.UpdateCanvasRectTransform(true);
        EXPECT_EQ(rect.GetAnchorMax().x, c.rewritten ? 0.0f : off);
    }
}

TEST_F(CanvasTest, CameraCanvasIsScaledToTheViewAndPlacedInFront)
{
    Camera& camera = MakeCamera(Vector3f(1.0f, 2.0f, 3.0f));
    // Set before the canvas is added, because the checks below read the layout without asking for
    // another update.
    camera.SetFov(90.0f);
    GameObject& object = MakeObject("Screen");
    Canvas& canvas = Produce<Canvas>();
    canvas.SetFieldsForEditing(Canvas::kScreenSpaceCamera, 10.0f, false, false, 0.0f);
    canvas.SetWorldCamera(camera.GetInstanceID());
    EXPECT_TRUE(AddComponent(object, canvas));
    RectTransform& rect = RectOf(object);
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(800.0f, 400.0f));
    // View height at 10 units with 90 degrees: 20, over 400 pixels.
    EXPECT_NEAR(rect.GetLocalScale().x, 20.0f / 400.0f, 1e-6f);
    const Vector3f position = rect.GetPosition();
    EXPECT_NEAR(position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(position.y, 2.0f, 1e-5f);
    // The camera is at z = 3 and looks down +z, so a plane distance of 10 puts the canvas at 13; x
    // and y are the camera's own.
    EXPECT_NEAR(position.z, 13.0f, 1e-5f);
}
// Checks that reparenting transforms updates parent canvases and both kinds of list with no call
// on the canvases themselves.
TEST_F(CanvasTest, ReparentingMovesCanvasesBetweenTheRootListAndNestedLists)
{
    GameObject& first = MakeObject("First");
    Canvas& firstCanvas = AddCanvas(first, Canvas::kScreenSpaceOverlay);
    GameObject& second = MakeObject("Second");
    Canvas& secondCanvas = AddCanvas(second, Canvas::kScreenSpaceOverlay);
    GameObject& holder = MakeObject("Holder", &first);
    Canvas& inner = AddCanvas(MakeObject("Inner", &holder), Canvas::kWorldSpace);
    ASSERT_EQ(inner.GetParentCanvas(), &firstCanvas);

    // A transform above the nested canvas moves: the canvas follows with it.
    holder.QueryTransform()->SetParent(second.QueryTransform());
    EXPECT_EQ(inner.GetParentCanvas(), &secondCanvas);
    EXPECT_TRUE(firstCanvas.GetNestedCanvases().empty());
    ASSERT_EQ(secondCanvas.GetNestedCanvases().size(), 1u);

    // A root canvas put under another becomes nested, and a root again when taken out.
    second.QueryTransform()->SetParent(first.QueryTransform());
    EXPECT_EQ(secondCanvas.GetParentCanvas(), &firstCanvas);
    EXPECT_EQ(RootList(), std::vector<Canvas*>{&firstCanvas});
    // The chain is now inner, second, first, so the root is found two levels up.
    EXPECT_EQ(inner.GetRootCanvas().GetInstanceID(), firstCanvas.GetInstanceID());
    second.QueryTransform()->SetParent(nullptr);
    EXPECT_EQ(secondCanvas.GetParentCanvas(), nullptr);
    EXPECT_EQ(RootList(), (std::vector<Canvas*>{&firstCanvas, &secondCanvas}));

    // A disabled canvas is no longer told.
    inner.SetEnabled(false);
    holder.QueryTransform()->SetParent(first.QueryTransform());
    // Disabling took the canvas out of its parent's list, and the move under an object with a
    // canvas must not put it back.
    EXPECT_EQ(inner.GetParentCanvas(), nullptr);
    EXPECT_TRUE(firstCanvas.GetNestedCanvases().empty());
}
} // namespace
