// The rect-transform utility over recording internal calls that keep each handle's layout
// values, pose and children.
#include "Managed/EngineApi/core/CoreModuleRectTransformTestNatives.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Managed::VorunEngine;
using namespace CoreModuleValueTests;

Ray g_CameraRay{};
void CameraRay(Camera*, Vector2*, Ray* ray) { *ray = g_CameraRay; }

class RectTransformUtilityTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        EnsureTestScriptingRuntime();
        AddFakeRectTransformCalls();
        AddFakeTransformPoseCalls();
        AddTestInternalCalls(
            {{"VorunEngine.Camera::ScreenPointToRay_Injected", reinterpret_cast<const void*>(&CameraRay)}});
    }

    template <class T = RectTransform> static T* Handle(FakeRect& fake) { return FakeRectHandle<T>(fake); }
    Camera* LiveCamera()
    {
        auto* camera = reinterpret_cast<Camera*>(torvic_object_new(TorvicClassOf<Camera>()));
        camera->m_CachedPtr = &m_CameraNative;
        return camera;
    }

    int m_CameraNative = 0;
};

void ExpectVector(Vector2 actual, float x, float y, const std::string& what)
{
    EXPECT_NEAR(actual.x, x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, y, 1e-5f) << what;
}

TEST_F(RectTransformUtilityTest, ScreenPointsMeetTheRectPlaneAlongTheOverlayOrCameraRay)
{
    FakeRect fake;
    fake.position = {0.0f, 0.0f, 0.0f};
    RectTransform* rect = Handle(fake);

    Ray overlay = RectTransformUtility::RayFromScreenPoint(nullptr, {30.0f, 40.0f});
    EXPECT_EQ(overlay.origin.z, -100.0f);
    EXPECT_EQ(overlay.direction.z, 1.0f);
    Vector3 world{9.0f, 9.0f, 9.0f};
    ASSERT_TRUE(RectTransformUtility::ScreenPointToRectPlanePoint(rect, {30.0f, 40.0f}, nullptr, world));
    EXPECT_NEAR(world.x, 30.0f, 1e-4f);
    EXPECT_NEAR(world.y, 40.0f, 1e-4f);
    EXPECT_NEAR(world.z, 0.0f, 1e-4f);

    fake.position = {10.0f, 20.0f, 5.0f};
    Vector2 local{9.0f, 9.0f};
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {30.0f, 40.0f}, nullptr, local));
    ExpectVector(local, 20.0f, 20.0f, "local point of the overlay hit");

    const struct
    {
        const char* what;
        Ray ray;
    } misses[] = {
        {"edge-on", {{0.0f, 0.0f, -10.0f}, {1.0f, 0.0f, 0.0f}}},
        {"behind the ray's origin", {{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 1.0f}}},
    };
    Camera* camera = LiveCamera();
    for (const auto& miss : misses)
    {
        g_CameraRay = miss.ray;
        world = {9.0f, 9.0f, 9.0f};
        EXPECT_FALSE(RectTransformUtility::ScreenPointToRectPlanePoint(rect, {1.0f, 1.0f}, camera, world)) << miss.what;
        EXPECT_EQ(world.x * world.x + world.y * world.y + world.z * world.z, 0.0f) << miss.what;
        local = {9.0f, 9.0f};
        EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {1.0f, 1.0f}, camera, local));
        ExpectVector(local, 0.0f, 0.0f, miss.what);
    }
    world = {9.0f, 9.0f, 9.0f};
    EXPECT_EQ(ThrownClass([&] { RectTransformUtility::ScreenPointToRectPlanePoint(nullptr, {}, nullptr, world); }),
              "NullReferenceException");
    EXPECT_EQ(world.x, 0.0f) << "zeroed before the null rect raised";
}

TEST_F(RectTransformUtilityTest, MirroringFlipsOneAxisAndKeepingPlacementTouchesOnlyThePivot)
{
    for (const bool keep : {false, true})
    {
        FakeRect fake;
        fake.pivot = {0.2f, 0.5f};
        fake.anchoredPosition = {10.0f, 5.0f};
        fake.anchorMin = {0.0f, 0.0f};
        fake.anchorMax = {0.3f, 1.0f};
        RectTransformUtility::MirrorLayoutAlongAxis(Handle(fake), 0, keep, false);
        const std::string what = keep ? "keeping placement" : "moving";
        ExpectVector(fake.pivot, 0.8f, 0.5f, what);
        ExpectVector(fake.anchoredPosition, keep ? 10.0f : -10.0f, 5.0f, what);
        ExpectVector(fake.anchorMin, keep ? 0.0f : 0.7f, 0.0f, what);
        ExpectVector(fake.anchorMax, keep ? 0.3f : 1.0f, 1.0f, what);

        RectTransformUtility::MirrorLayoutAlongAxis(Handle(fake), 0, keep, false);
        ExpectVector(fake.pivot, 0.2f, 0.5f, what + ", twice");
        ExpectVector(fake.anchorMin, 0.0f, 0.0f, what + ", twice");
        ExpectVector(fake.anchorMax, 0.3f, 1.0f, what + ", twice");
    }
    FakeRect fake;
    EXPECT_EQ(ThrownClass([&] { RectTransformUtility::MirrorLayoutAlongAxis(Handle(fake), 2, false, false); }),
              "IndexOutOfRangeException");
    ExpectVector(fake.pivot, 0.5f, 0.5f, "nothing changed before the bad axis raised");
    RectTransformUtility::MirrorLayoutAlongAxis(nullptr, 0, false, true);
}

TEST_F(RectTransformUtilityTest, SwappingAxesExchangesComponentsAndKeepingPlacementSparesTheAnchors)
{
    for (const bool keep : {false, true})
    {
        FakeRect fake;
        fake.pivot = {0.2f, 0.7f};
        fake.sizeDelta = {100.0f, 30.0f};
        fake.anchoredPosition = {1.0f, 2.0f};
        fake.anchorMin = {0.1f, 0.2f};
        fake.anchorMax = {0.3f, 0.4f};
        RectTransformUtility::SwapLayoutAxes(Handle(fake), keep, false);
        const std::string what = keep ? "keeping placement" : "moving";
        ExpectVector(fake.pivot, 0.7f, 0.2f, what);
        ExpectVector(fake.sizeDelta, 30.0f, 100.0f, what);
        ExpectVector(fake.anchoredPosition, keep ? 1.0f : 2.0f, keep ? 2.0f : 1.0f, what);
        ExpectVector(fake.anchorMin, keep ? 0.1f : 0.2f, keep ? 0.2f : 0.1f, what);
        ExpectVector(fake.anchorMax, keep ? 0.3f : 0.4f, keep ? 0.4f : 0.3f, what);
    }
}

TEST_F(RectTransformUtilityTest, RecursionHandlesChildrenFirstAndSkipsPlainTransformsWithTheirSubtrees)
{
    // root -> a -> a1; root -> plain -> hidden; root -> b (destroyed) ; root -> c.
    FakeRect root, a, a1, plain, hidden, b, c;
    root.name = "root";
    a.name = "a";
    a1.name = "a1";
    hidden.name = "hidden";
    c.name = "c";
    Transform* plainHandle = Handle<Transform>(plain);
    plain.children = {Handle(hidden)};
    a.children = {Handle(a1)};
    RectTransform* destroyed = Handle(b);
    destroyed->m_CachedPtr = nullptr;
    root.children = {Handle(a), plainHandle, destroyed, Handle(c)};
    for (FakeRect* fake : {&root, &a, &a1, &c, &hidden})
        fake->anchoredPosition = {4.0f, 0.0f};

    RectTransformUtility::MirrorLayoutAlongAxis(Handle(root), 0, true, true);
    EXPECT_EQ(g_PivotWrites, (std::vector<std::string>{"a1", "a", "c", "root"}));
    EXPECT_EQ(root.anchoredPosition.x, 4.0f) << "the root keeps its placement";
    EXPECT_EQ(a1.anchoredPosition.x, -4.0f) << "children never do";
    EXPECT_EQ(c.anchoredPosition.x, -4.0f);
    EXPECT_EQ(hidden.anchoredPosition.x, 4.0f) << "below a plain transform nothing changes";

    g_PivotWrites.clear();
    RectTransformUtility::SwapLayoutAxes(Handle(root), false, true);
    EXPECT_EQ(g_PivotWrites, (std::vector<std::string>{"a1", "a", "c", "root"}));
}
} // namespace
