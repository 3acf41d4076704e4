/*
 * Checks the camera's conversions between world, viewport and pixel space against numbers worked
 * out by hand, then its picking rays, frustum corners, projection matrices and raycast entry
 * point. The tests get their cameras from the fixture's MakeCamera, and the expected values rest
 * on a 60 degree vertical field of view, an 800 x 400 screen (aspect 2), a near plane at 0.3 and a
 * far plane at 1000. Changing those defaults therefore breaks expectations here. The raycast test
 * swaps a recording fake into a global slot and has to take it out again before it ends.
 */
#include "Runtime/Camera/CameraTestFixture.h"

#include "Runtime/Geometry/NullRaycast.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/InterfaceSlots.h"

#include <cmath>

namespace
{
// Absolute and applied to each component, so it means a thousandth of a pixel for screen points
// and a thousandth of a unit for world points.
constexpr float kTolerance = 1e-3f;

void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = kTolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using CameraConversionTest = CameraTest;

TEST_F(CameraConversionTest, WorldPointsProjectToPixelsAndDistances)
{
    // At (0, 0, -5) looking along the transform's forward (+z), 60 degrees vertically over
    // 800 x 400.
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -5.0f));
    // Half the height of the view 10 units ahead: tan 30 x 10 = 5.774. Aspect 2 makes the half
    // width 11.547, so the second case sits exactly on the top-right corner, pixel (800, 400). The
    // third has the same x and y at depth -10, where the divide by a negative depth flips both
    // signs and lands on pixel (0, 0).
    const float halfHeight = std::tan(30.0f * 3.14159265f / 180.0f) * 10.0f;
    struct Case
    {
        Vector3f world;
        Vector3f screen;
        bool projected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 5.0f}, {400.0f, 200.0f, 10.0f}, true},
        {{2.0f * halfHeight, halfHeight, 5.0f}, {800.0f, 400.0f, 10.0f}, true},
        // At the camera plane: nothing to project.
        {{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f}, false},
        // Behind the camera: negative distance, mirrored x and y.
        {{2.0f * halfHeight, halfHeight, -15.0f}, {0.0f, 0.0f, -10.0f}, true},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected value, so a call that never writes the flag fails
        // the check.
        bool projected = !c.projected;
        ExpectNear(camera.WorldToScreenPoint(c.world, &projected), c.screen);
        EXPECT_EQ(projected, c.projected);
    }
    ExpectNear(camera.WorldToViewportPoint(Vector3f(0.0f, 0.0f, 5.0f)), Vector3f(0.5f, 0.5f, 10.0f));
    // Only x and y are scaled, 200 / 800 and 100 / 400; the distance in z passes through
    // unchanged.
    ExpectNear(camera.ScreenToViewportPoint(Vector3f(200.0f, 100.0f, 3.0f)), Vector3f(0.25f, 0.25f, 3.0f));
}

TEST_F(CameraConversionTest, ProjectionFollowsTheScreenAndViewportChangedBetweenCalls)
{
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, -5.0f));
    const Vector3f ahead(0.0f, 0.0f, 5.0f);
    ExpectNear(camera.WorldToScreenPoint(ahead), Vector3f(400.0f, 200.0f, 10.0f));
    // No call on the camera follows the resize, so the next projection has to pick up the new
    // screen size by itself.
    UpdateScreenSizeAndOrientation(1000, 500, kLandscapeLeft);
    ExpectNear(camera.WorldToScreenPoint(ahead), Vector3f(500.0f, 250.0f, 10.0f));
    // The right half of a 1000 x 500 screen starts at pixel 500 and is 500 wide, which puts its
    // centre at 500 + 250 = 750. Restoring the full rectangle must bring back 500, so no stale
    // matrix may survive either change.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    ExpectNear(camera.WorldToScreenPoint(ahead), Vector3f(750.0f, 250.0f, 10.0f));
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    ExpectNear(camera.WorldToScreenPoint(ahead), Vector3f(500.0f, 250.0f, 10.0f));
}

TEST_F(CameraConversionTest, ScreenPointsUnprojectOntoTheirPixelsRayAtTheirDistance)
{
    Camera& perspective = MakeCamera(Vector3f(1.0f, 2.0f, 3.0f));
    // The z of a screen point is a distance along the view direction from the camera, not from the
    // near plane: 3 + 0.3 = 3.3.
    ExpectNear(perspective.ScreenToWorldPoint(Vector3f(400.0f, 200.0f, 0.3f)), Vector3f(1.0f, 2.0f, 3.3f));
    const Vector3f corner = perspective.ScreenToWorldPoint(Vector3f(800.0f, 400.0f, 10.0f));
    // A round trip through both matrices, compared in pixels up to 800, gathers more float error
    // than a single conversion, hence the looser tolerance.
    ExpectNear(perspective.WorldToScreenPoint(corner), Vector3f(800.0f, 400.0f, 10.0f), 1e-2f);
    ExpectNear(perspective.ViewportToWorldPoint(Vector3f(0.5f, 0.5f, 4.0f)), Vector3f(1.0f, 2.0f, 7.0f));

    Camera& orthographic = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f));
    orthographic.SetOrthographic(true);
    // Pixel 600 of 800 is halfway from the centre to the right edge, so x is half of the half
    // width 10; pixel 300 of 400 gives half of the half height 5.
    const Vector3f nearPoint = orthographic.ScreenToWorldPoint(Vector3f(600.0f, 300.0f, 1.0f));
    const Vector3f farPoint = orthographic.ScreenToWorldPoint(Vector3f(600.0f, 300.0f, 50.0f));
    // Size 5, aspect 2: the pixel is at (5, 2.5); z only moves along the view direction.
    ExpectNear(nearPoint, Vector3f(5.0f, 2.5f, 1.0f));
    ExpectNear(farPoint, Vector3f(5.0f, 2.5f, 50.0f));
}

TEST_F(CameraConversionTest, PickingRaysStartOnTheNearPlane)
{
    Camera& camera = MakeCamera(Vector3f(0.0f, 1.0f, 0.0f));
    const Ray center = camera.ScreenPointToRay(Vector2f(400.0f, 200.0f));
    ExpectNear(center.m_Origin, Vector3f(0.0f, 1.0f, 0.3f));
    ExpectNear(center.m_Direction, Vector3f(0.0f, 0.0f, 1.0f));
    // By hand: the top-right pixel looks along (2 tan 30, tan 30, 1).
    const Ray corner = camera.ScreenPointToRay(Vector2f(800.0f, 400.0f));
    const float t = std::tan(30.0f * 3.14159265f / 180.0f);
    ExpectNear(corner.m_Direction, Normalize(Vector3f(2.0f * t, t, 1.0f)));
    // The offset uses the unnormalized direction, whose z is 1, so the origin lies at depth 0.3 on
    // the near plane: (0.346, 1.173, 0.3). Going 0.3 along the unit direction would stop short of
    // that plane.
    ExpectNear(corner.m_Origin, Vector3f(0.0f, 1.0f, 0.0f) + Vector3f(2.0f * t, t, 1.0f) * 0.3f);
    EXPECT_NEAR(Magnitude(corner.m_Direction), 1.0f, 1e-5f);

    camera.SetOrthographic(true);
    const Ray orthographic = camera.ScreenPointToRay(Vector2f(800.0f, 400.0f));
    // Orthographic rays differ in origin and share their direction: half width 10, and half height
    // 5 on top of the camera's y of 1.
    ExpectNear(orthographic.m_Origin, Vector3f(10.0f, 6.0f, 0.3f));
    ExpectNear(orthographic.m_Direction, Vector3f(0.0f, 0.0f, 1.0f));
}

TEST_F(CameraConversionTest, PointsOutOfTheFrustumLogAndFallBack)
{
    Camera& camera = MakeCamera(Vector3f(0.0f, 0.0f, 7.0f));
    LogCapture log;
    // An empty pixel rectangle away from the origin.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.0f, 0.0f));
    // The two fallbacks differ: the point conversion gives the world origin although the camera
    // stands at z = 7, while the ray below starts at the camera and looks forward.
    EXPECT_EQ(camera.ScreenToWorldPoint(Vector3f(1.0f, 2.0f, 3.0f)), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(log.Contains("Screen position out of view frustum (screen pos 1.000000, 2.000000, 3.000000) (Camera "
                             "rect 400 200 0 0)"));
    const Ray ray = camera.ScreenPointToRay(Vector2f(1.0f, 2.0f));
    EXPECT_TRUE(
        log.Contains("Screen position out of view frustum (screen pos 1.000000, 2.000000) (Camera rect 400 200 0 0)"));
    ExpectNear(ray.m_Origin, Vector3f(0.0f, 0.0f, 7.0f));
    ExpectNear(ray.m_Direction, Vector3f(0.0f, 0.0f, 1.0f));

    // An empty rectangle at the origin falls back without a message.
    log.Clear();
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    const Ray quiet = camera.ScreenPointToRay(Vector2f(1.0f, 2.0f));
    ExpectNear(quiet.m_Direction, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(
        log.Contains("Screen position out of view frustum (screen pos 1.000000, 2.000000) (Camera rect 0 0 0 0)"));
}

TEST_F(CameraConversionTest, ViewportCameraPointsAndFrustumCornersLieOnTheirPlanes)
{
    Camera& camera = MakeCamera();
    const float t = std::tan(30.0f * 3.14159265f / 180.0f);
    Vector3f corners[4];
    // Corners come bottom-left, top-left, top-right, bottom-right. At depth 10 the half height is
    // 10 tan 30 = 5.774 and the half width twice that.
    camera.CalculateFrustumCorners(Rectf(0.0f, 0.0f, 1.0f, 1.0f), 10.0f, 2, corners);
    ExpectNear(corners[0], Vector3f(-20.0f * t, -10.0f * t, 10.0f));
    ExpectNear(corners[1], Vector3f(-20.0f * t, 10.0f * t, 10.0f));
    ExpectNear(corners[2], Vector3f(20.0f * t, 10.0f * t, 10.0f));
    ExpectNear(corners[3], Vector3f(20.0f * t, -10.0f * t, 10.0f));
    const Vector3f center = camera.ViewportToCameraPoint(Vector3f(0.5f, 0.5f, 25.0f));
    ExpectNear(center, Vector3f(0.0f, 0.0f, 25.0f));
    // The full width of the far plane: height 2 x tan 30 x 1000 = 1154.7, times aspect 2 = 2309.4.
    // At that size a tolerance of 1 is still tight.
    EXPECT_NEAR(camera.CalculateFarPlaneWorldSpaceLength(), 2.0f * 2.0f * t * 1000.0f, 1.0f);
}

TEST_F(CameraConversionTest, DepthRangeVariantsKeepTheCameraFar)
{
    Camera& camera = MakeCamera();
    Matrix4x4f adjusted;
    // Only the near plane is replaced; field of view, aspect and the far plane of 1000 stay the
    // camera's own.
    camera.GetNonJitteredProjectionWithNear(adjusted, 2.0f);
    Matrix4x4f expected;
    expected.SetPerspective(60.0f, 2.0f, 2.0f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(adjusted, expected, 1e-4f));
    Matrix4x4f other;
    camera.CalculateProjectionMatrix(other, 1.0f, 10.0f, 90.0f, 1.0f);
    expected.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    EXPECT_EQ(other, expected);
    // Without a custom matrix the rendering projection is the plain one; once set, the custom
    // matrix replaces it as it stands.
    EXPECT_EQ(camera.GetProjectionMatrixForRendering(), camera.GetProjectionMatrix());
    camera.SetCustomProjectionForRendering(expected);
    EXPECT_EQ(camera.GetProjectionMatrixForRendering(), expected);
}

// Records the last query and reports a hit exactly when `answer` is set, so a test chooses the
// outcome by setting one pointer. The reported hit lies at the full query distance.
class FakeRaycast : public NullRaycast
{
  public:
    bool Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float distance, int32_t layerMask,
                 int32_t triggerMode) override
    {
        ++queries;
        lastRay = Ray(origin, direction);
        lastMask = static_cast<uint32_t>(layerMask);
        lastTriggerMode = triggerMode;
        hit.distance = distance;
        return answer != nullptr;
    }
    GameObject* GetHitGameObject(const RaycastHit&) override { return answer; }

    int queries = 0;
    Ray lastRay;
    uint32_t lastMask = 0;
    // Starts at a value the test does not expect, so the later check for 0 proves that the mode
    // was passed.
    int32_t lastTriggerMode = -1;
    GameObject* answer = nullptr;
};

TEST_F(CameraConversionTest, RaycastTryQueriesOnlyAUsableRayOnTheCameraMasksWithoutLayerTwo)
{
    Camera& camera = MakeCamera();
    FakeRaycast physics;
    EXPECT_EQ(camera.RaycastTry(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, -1)), 10.0f, ~0), nullptr);
    SetRaycastInterface(&physics);
    // A zero distance and then a zero direction must be turned down before the interface is
    // reached, which the query count of 0 confirms.
    EXPECT_EQ(camera.RaycastTry(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, -1)), 0.0f, ~0), nullptr);
    EXPECT_EQ(camera.RaycastTry(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), 10.0f, ~0), nullptr);
    EXPECT_EQ(physics.queries, 0);

    physics.answer = camera.GetGameObjectPtr();
    // 0xF0F7 & 0x0FFF = 0x00F7, and clearing bit 2 (0x0004) leaves 0x00F3. Both masks have that
    // bit set, so its absence shows that it is removed separately.
    camera.SetCullingMask(0xF0F7);
    camera.SetEventMask(0x0FFF);
    EXPECT_EQ(camera.RaycastTry(Ray(Vector3f(1, 2, 3), Vector3f(0, 0, 4)), 10.0f, 0), camera.GetGameObjectPtr());
    EXPECT_EQ(physics.queries, 1);
    // The call's own mask (0) is not consulted; layer 2 never takes part.
    EXPECT_EQ(physics.lastMask, 0x00F3u);
    EXPECT_EQ(physics.lastTriggerMode, 0);
    ExpectNear(physics.lastRay.m_Direction, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(camera.RaycastTry2D(Ray(Vector3f(1, 2, 3), Vector3f(0, 0, -4)), 10.0f, ~0), nullptr);
    // The fake lives on this test's stack, so the global slot must be emptied before it is
    // destroyed. The EXPECT checks above do not stop the test on failure, so this line is still
    // reached.
    SetRaycastInterface(nullptr);
}
} // namespace
