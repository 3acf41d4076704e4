// The rect-transform utility over the engine's own internal calls on real rect transforms, cameras
// and hierarchies.
#include "Managed/EngineApi/core/CoreModuleValueTestHelpers.h"
#include "Managed/EngineApi/ui/UIModuleRectTransformUtility.h"
#include "Modules/UI/Bindings/UIScriptingTestFixture.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace Api = Managed::VorunEngine;
using CoreModuleValueTests::ThrownClass;

class RectTransformUtilityTest : public UIScriptingTest
{
  protected:
    // A rect transform on a root object at the position.
    RectTransform& MakeRect(const char* name, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        RectTransform& rect = RectOf(MakeObject(name));
        rect.SetPosition(position);
        return rect;
    }
    static Api::RectTransform* Wrap(RectTransform& rect) { return WrapperOf<Api::RectTransform>(rect); }
    // An active object under the parent with a plain transform.
    GameObject& MakePlainObject(const char* name, GameObject& parent)
    {
        GameObject& object = Produce<GameObject>();
        object.SetName(name);
        object.OnCreatedOrLoaded(0);
        Transform& transform = Produce<Transform>();
        EXPECT_TRUE(AddComponent(object, transform));
        transform.SetParent(parent.QueryTransform());
        object.Activate();
        return object;
    }
};

void ExpectVector(const Vector2f& actual, float x, float y, const std::string& what)
{
    EXPECT_NEAR(actual.x, x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, y, 1e-5f) << what;
}
void ExpectVector(Api::Vector2 actual, float x, float y, const std::string& what)
{
    ExpectVector(Vector2f(actual.x, actual.y), x, y, what);
}

TEST_F(RectTransformUtilityTest, ScreenPointsMeetTheRectPlaneAlongTheOverlayOrCameraRay)
{
    RectTransform& rect = MakeRect("Rect");
    Api::Ray overlay = Api::RectTransformUtility::RayFromScreenPoint(nullptr, {30.0f, 40.0f});
    EXPECT_EQ(overlay.origin.z, -100.0f);
    EXPECT_EQ(overlay.direction.z, 1.0f);
    Api::Vector3 world{9.0f, 9.0f, 9.0f};
    ASSERT_TRUE(Api::RectTransformUtility::ScreenPointToRectPlanePoint(Wrap(rect), {30.0f, 40.0f}, nullptr, world));
    EXPECT_NEAR(world.x, 30.0f, 1e-4f);
    EXPECT_NEAR(world.y, 40.0f, 1e-4f);
    EXPECT_NEAR(world.z, 0.0f, 1e-4f);

    rect.SetPosition(Vector3f(10.0f, 20.0f, 5.0f));
    Api::Vector2 local{9.0f, 9.0f};
    ASSERT_TRUE(
        Api::RectTransformUtility::ScreenPointToLocalPointInRectangle(Wrap(rect), {30.0f, 40.0f}, nullptr, local));
    ExpectVector(local, 20.0f, 20.0f, "local point of the overlay hit");

    // The camera at z = -10 looks along +z through the screen centre.
    Api::Camera* camera = WrapperOf<Api::Camera>(MakeCamera(Vector3f(0.0f, 0.0f, -10.0f)));
    const Api::Vector2 centre{kScreenWidth / 2.0f, kScreenHeight / 2.0f};
    rect.SetPosition(Vector3f(3.0f, 4.0f, 0.0f));
    world = {9.0f, 9.0f, 9.0f};
    ASSERT_TRUE(Api::RectTransformUtility::ScreenPointToRectPlanePoint(Wrap(rect), centre, camera, world));
    EXPECT_NEAR(world.x, 0.0f, 1e-3f);
    EXPECT_NEAR(world.y, 0.0f, 1e-3f);
    EXPECT_NEAR(world.z, 0.0f, 1e-3f);
    ASSERT_TRUE(Api::RectTransformUtility::ScreenPointToLocalPointInRectangle(Wrap(rect), centre, camera, local));
    ExpectVector(local, -3.0f, -4.0f, "local point of the camera hit");

    const struct
    {
        const char* what;
        Vector3f position;
        Quaternionf rotation;
    } misses[] = {
        // A third of a turn about (1, 1, 1) takes the plane's normal exactly onto x.
        {"edge-on", {5.0f, 0.0f, 0.0f}, Quaternionf(0.5f, 0.5f, 0.5f, 0.5f)},
        {"behind the ray's origin", {0.0f, 0.0f, -20.0f}, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)},
    };
    for (const auto& miss : misses)
    {
        rect.SetPosition(miss.position);
        rect.SetRotation(miss.rotation);
        world = {9.0f, 9.0f, 9.0f};
        EXPECT_FALSE(Api::RectTransformUtility::ScreenPointToRectPlanePoint(Wrap(rect), centre, camera, world))
            << miss.what;
        EXPECT_EQ(world.x * world.x + world.y * world.y + world.z * world.z, 0.0f) << miss.what;
        local = {9.0f, 9.0f};
        EXPECT_FALSE(Api::RectTransformUtility::ScreenPointToLocalPointInRectangle(Wrap(rect), centre, camera, local));
        ExpectVector(local, 0.0f, 0.0f, miss.what);
    }
    world = {9.0f, 9.0f, 9.0f};
    EXPECT_EQ(ThrownClass([&] { Api::RectTransformUtility::ScreenPointToRectPlanePoint(nullptr, {}, nullptr, world); }),
              "NullReferenceException");
    EXPECT_EQ(world.x, 0.0f) << "zeroed before the null rect raised";
}

TEST_F(RectTransformUtilityTest, MirroringFlipsOneAxisAndKeepingPlacementTouchesOnlyThePivot)
{
    for (const bool keep : {false, true})
    {
        RectTransform& rect = MakeRect(keep ? "Kept" : "Moved");
        rect.SetPivot(Vector2f(0.2f, 0.5f));
        rect.SetAnchoredPosition(Vector2f(10.0f, 5.0f));
        rect.SetAnchorMin(Vector2f(0.0f, 0.0f));
        rect.SetAnchorMax(Vector2f(0.3f, 1.0f));
        Api::RectTransformUtility::MirrorLayoutAlongAxis(Wrap(rect), 0, keep, false);
        const std::string what = keep ? "keeping placement" : "moving";
        ExpectVector(rect.GetPivot(), 0.8f, 0.5f, what);
        ExpectVector(rect.GetAnchoredPosition(), keep ? 10.0f : -10.0f, 5.0f, what);
        ExpectVector(rect.GetAnchorMin(), keep ? 0.0f : 0.7f, 0.0f, what);
        ExpectVector(rect.GetAnchorMax(), keep ? 0.3f : 1.0f, 1.0f, what);

        Api::RectTransformUtility::MirrorLayoutAlongAxis(Wrap(rect), 0, keep, false);
        ExpectVector(rect.GetPivot(), 0.2f, 0.5f, what + ", twice");
        ExpectVector(rect.GetAnchorMin(), 0.0f, 0.0f, what + ", twice");
        ExpectVector(rect.GetAnchorMax(), 0.3f, 1.0f, what + ", twice");
    }
    RectTransform& rect = MakeRect("Bad axis");
    EXPECT_EQ(ThrownClass([&] { Api::RectTransformUtility::MirrorLayoutAlongAxis(Wrap(rect), 2, false, false); }),
              "IndexOutOfRangeException");
    ExpectVector(rect.GetPivot(), 0.5f, 0.5f, "nothing changed before the bad axis raised");
    Api::RectTransformUtility::MirrorLayoutAlongAxis(nullptr, 0, false, true);
}

TEST_F(RectTransformUtilityTest, SwappingAxesExchangesComponentsAndKeepingPlacementSparesTheAnchors)
{
    for (const bool keep : {false, true})
    {
        RectTransform& rect = MakeRect(keep ? "Kept" : "Moved");
        rect.SetPivot(Vector2f(0.2f, 0.7f));
        rect.SetSizeDelta(Vector2f(100.0f, 30.0f));
        rect.SetAnchoredPosition(Vector2f(1.0f, 2.0f));
        rect.SetAnchorMin(Vector2f(0.1f, 0.2f));
        rect.SetAnchorMax(Vector2f(0.3f, 0.4f));
        Api::RectTransformUtility::SwapLayoutAxes(Wrap(rect), keep, false);
        const std::string what = keep ? "keeping placement" : "moving";
        ExpectVector(rect.GetPivot(), 0.7f, 0.2f, what);
        ExpectVector(rect.GetSizeDelta(), 30.0f, 100.0f, what);
        ExpectVector(rect.GetAnchoredPosition(), keep ? 1.0f : 2.0f, keep ? 2.0f : 1.0f, what);
        ExpectVector(rect.GetAnchorMin(), keep ? 0.1f : 0.2f, keep ? 0.2f : 0.1f, what);
        ExpectVector(rect.GetAnchorMax(), keep ? 0.3f : 0.4f, keep ? 0.4f : 0.3f, what);
    }
}

TEST_F(RectTransformUtilityTest, RecursionReachesRectChildrenAndSkipsPlainTransformsWithTheirSubtrees)
{
    // root -> a -> a1; root -> plain -> hidden; root -> c.
    GameObject& root = MakeObject("root");
    GameObject& a = MakeObject("a", &root);
    GameObject& a1 = MakeObject("a1", &a);
    GameObject& plain = MakePlainObject("plain", root);
    GameObject& hidden = MakeObject("hidden", &plain);
    GameObject& c = MakeObject("c", &root);
    for (GameObject* object : {&root, &a, &a1, &c, &hidden})
        RectOf(*object).SetAnchoredPosition(Vector2f(4.0f, 0.0f));

    Api::RectTransformUtility::MirrorLayoutAlongAxis(Wrap(RectOf(root)), 0, true, true);
    EXPECT_EQ(RectOf(root).GetAnchoredPosition().x, 4.0f) << "the root keeps its placement";
    for (GameObject* child : {&a, &a1, &c})
        EXPECT_EQ(RectOf(*child).GetAnchoredPosition().x, -4.0f) << child->GetName() << ": children never keep theirs";
    EXPECT_EQ(RectOf(hidden).GetAnchoredPosition().x, 4.0f) << "below a plain transform nothing changes";

    for (GameObject* object : {&root, &a, &a1, &c, &hidden})
        RectOf(*object).SetSizeDelta(Vector2f(10.0f, 20.0f));
    Api::RectTransformUtility::SwapLayoutAxes(Wrap(RectOf(root)), false, true);
    for (GameObject* object : {&root, &a, &a1, &c})
        ExpectVector(RectOf(*object).GetSizeDelta(), 20.0f, 10.0f, object->GetName());
    ExpectVector(RectOf(hidden).GetSizeDelta(), 10.0f, 20.0f, "below a plain transform nothing changes");
}
} // namespace
