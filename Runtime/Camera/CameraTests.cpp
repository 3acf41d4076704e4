/*
 * Runs cameras on real game objects and compares their projections, viewports, clear masks and
 * attachments, the global camera list and the render manager's lists with values worked out by
 * hand. The table tests reuse one camera for all their rows, so a row has to give each input its
 * result depends on. Many inputs are written straight into the camera's fields, which gets around
 * the setters and their side effects. The walk test replaces the render manager's calls for its
 * duration and puts the defaults back, since they outlive the fixture's manager.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/CameraRendering/RenderManagerWalk.h"
#include "Runtime/Camera/CameraTestFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Copies the ids out, so that a comparison works on a plain vector and prints readable values when
// it fails.
std::vector<InstanceID> Ids(const RenderManager::CameraList& list) { return {list.begin(), list.end()}; }

TEST_F(CameraTest, ResetSetsTheDefaultsAndLeavesTheRestAlone)
{
    Camera& camera = MakeCamera();
    EXPECT_EQ(camera.GetCullingMask(), ~0u);
    EXPECT_TRUE(camera.GetOcclusionCulling());
    EXPECT_FLOAT_EQ(camera.GetStereoSeparation(), 0.022f);
    EXPECT_FLOAT_EQ(camera.GetStereoConvergence(), 10.0f);

    // Each of these differs from its default, so the checks after Reset can tell a field that was
    // set again from one that was left alone.
    camera.SetCullingMask(5);
    camera.m_OcclusionCulling = false;
    camera.m_AllowDynamicResolution = true;
    camera.m_StereoSeparation = 1.0f;
    camera.m_StereoConvergence = 2.0f;
    camera.m_TargetTexture = 1234;
    camera.SetNear(2.0f);
    camera.SetFov(10.0f);
    camera.SetClearFlags(Camera::kClearNothing);
    camera.m_TargetEye = 0;
    camera.m_HDR = false;
    camera.Reset();

    EXPECT_FLOAT_EQ(camera.GetNear(), 0.3f);
    EXPECT_FLOAT_EQ(camera.GetFar(), 1000.0f);
    EXPECT_FLOAT_EQ(camera.GetFov(), 60.0f);
    EXPECT_FLOAT_EQ(camera.GetOrthographicSize(), 5.0f);
    EXPECT_EQ(camera.GetClearFlags(), uint32_t(Camera::kClearSkybox));
    EXPECT_EQ(camera.GetNormalizedViewportRect(), Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(camera.GetBackgroundColor().g, 77.0f / 255.0f);
    EXPECT_EQ(camera.GetTargetEye(), 3);
    EXPECT_EQ(camera.GetRenderingPath(), -1);
    EXPECT_TRUE(camera.GetHDR());
    // Reset changes the values the projections are built from, so both must be marked for
    // rebuilding.
    EXPECT_TRUE(camera.IsProjectionDirty());
    EXPECT_TRUE(camera.IsNonJitteredProjectionDirty());
    // Untouched by Reset.
    EXPECT_EQ(camera.GetCullingMask(), 5u);
    EXPECT_FALSE(camera.GetOcclusionCulling());
    EXPECT_TRUE(camera.GetAllowDynamicResolution());
    EXPECT_FLOAT_EQ(camera.GetStereoSeparation(), 1.0f);
    EXPECT_FLOAT_EQ(camera.GetStereoConvergence(), 2.0f);
    EXPECT_EQ(camera.GetTargetTexture(), 1234);
    // The id belongs to no texture the test made, so it is taken out before the fixture destroys
    // the camera.
    camera.m_TargetTexture = kInstanceIDNone;
}

TEST_F(CameraTest, CheckConsistencyRaisesClipPlanesAndClampsThePath)
{
    struct Case
    {
        bool orthographic;
        float nearClip, farClip;
        int32_t path;
        float expectedNear, expectedFar;
        int32_t expectedPath;
    };
    // The first row is a perspective camera: near 0.001 rises to 0.01 and far 0.005 to near + 0.01
    // = 0.02. An orthographic camera keeps its near plane, even at -2, but its far plane must
    // still be 0.01 beyond it: 0.001 gives 0.011. The rendering path is held to -1 to 3, so 7
    // becomes 3 and -5 becomes -1.
    const Case cases[] = {
        {false, 0.001f, 0.005f, 1, 0.01f, 0.02f, 1}, {true, 0.001f, 0.005f, 3, 0.001f, 0.011f, 3},
        {false, 0.3f, 1000.0f, 7, 0.3f, 1000.0f, 3}, {false, 1.0f, 0.5f, -5, 1.0f, 1.01f, -1},
        {true, -2.0f, 10.0f, 2, -2.0f, 10.0f, 2},
    };
    Camera& camera = MakeCamera();
    for (const Case& c : cases)
    {
        // Set directly, so that CheckConsistency alone is what corrects the values.
        camera.m_Orthographic = c.orthographic;
        camera.m_NearClip = c.nearClip;
        camera.m_FarClip = c.farClip;
        camera.m_RenderingPath = c.path;
        camera.CheckConsistency();
        EXPECT_FLOAT_EQ(camera.GetNear(), c.expectedNear) << c.nearClip;
        EXPECT_FLOAT_EQ(camera.GetFar(), c.expectedFar) << c.farClip;
        EXPECT_EQ(camera.GetRenderingPath(), c.expectedPath);
    }
}

TEST_F(CameraTest, AnOrthographicCameraOfSizeFiveAndAspectTwoSpansTwentyByTen)
{
    Camera& camera = MakeCamera();
    camera.SetOrthographic(true);
    // The size is half the height, 5, and the half width is 5 x 2 = 10, so the point (10, 5) lands
    // on the clip corner (1, 1).
    camera.SetAspect(2.0f);
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    EXPECT_NEAR(projection.MultiplyPoint3(Vector3f(10.0f, 5.0f, -1.0f)).x, 1.0f, 1e-6f);
    EXPECT_NEAR(projection.MultiplyPoint3(Vector3f(-10.0f, -5.0f, -1.0f)).x, -1.0f, 1e-6f);
    EXPECT_NEAR(projection.MultiplyPoint3(Vector3f(10.0f, 5.0f, -1.0f)).y, 1.0f, 1e-6f);
    EXPECT_NEAR(projection.MultiplyPoint3(Vector3f(10.0f, -5.0f, -1.0f)).y, -1.0f, 1e-6f);
    // Reading the projection rebuilt it and cleared its mark.
    EXPECT_FALSE(camera.IsProjectionDirty());
    // A size change marks both projections dirty and the next world-to-clip matrix follows it.
    camera.SetOrthographicSize(10.0f);
    EXPECT_TRUE(camera.IsProjectionDirty());
    EXPECT_TRUE(camera.IsNonJitteredProjectionDirty());
    // With size 10 the half width is 20. The camera sits unrotated at the origin, so a world x of
    // 20 is also its view x and lands on the clip edge at 1.
    EXPECT_NEAR(camera.GetWorldToClipMatrix().MultiplyPoint3(Vector3f(20.0f, 0.0f, -1.0f)).x, 1.0f, 1e-6f);
}

TEST_F(CameraTest, ACallerProjectionWithAnObliqueNearPlaneKeepsTheNonJitteredOne)
{
    Camera& camera = MakeCamera();
    // Copied rather than held by reference, since the checks below need the value from before the
    // caller's matrix.
    const Matrix4x4f implicit = camera.GetNonJitteredProjectionMatrix();
    Matrix4x4f oblique = camera.GetProjectionMatrix();
    // An x term in the depth row tilts the near plane. The setter takes such a matrix as the
    // projection but leaves the non-jittered one as it was.
    oblique.Get(2, 0) = 0.25f;
    camera.SetProjectionMatrix(oblique);
    EXPECT_EQ(camera.GetProjectionMatrix(), oblique);
    EXPECT_EQ(camera.GetNonJitteredProjectionMatrix(), implicit);

    Matrix4x4f jittered;
    // This matrix has no tilt in its depth row, so it replaces both projections.
    jittered.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    camera.SetProjectionMatrix(jittered);
    EXPECT_EQ(camera.GetNonJitteredProjectionMatrix(), jittered);
    // The non-jittered one no longer follows the camera's parameters.
    camera.SetFov(20.0f);
    EXPECT_EQ(camera.GetNonJitteredProjectionMatrix(), jittered);
}

TEST_F(CameraTest, ProjectionNearAndFarComeFromACallerMatrixOrTheStoredValues)
{
    Camera& camera = MakeCamera();
    // The stored planes differ from those of the matrix below, so each check shows which of the
    // two sources was used.
    camera.SetNear(0.5f);
    camera.SetFar(50.0f);
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 2.0f, 2.0f, 100.0f);
    camera.SetProjectionMatrix(perspective);
    // The planes come from the sum and the difference of rows 2 and 3. For near 2 and far 100 the
    // z terms are about -1.0408 and -1: the sum gives 4.0816 / 2.0408 = 2 and the difference
    // 4.0816 / 0.0408 = 100. The small divisor magnifies rounding, hence the looser tolerance for
    // far.
    EXPECT_NEAR(camera.GetProjectionNear(), 2.0f, 1e-4f);
    EXPECT_NEAR(camera.GetProjectionFar(), 100.0f, 1e-2f);

    // Rows whose sum or difference has no normal give no plane: the stored value, not a
    // division by zero.
    Matrix4x4f degenerate = Matrix4x4f::identity;
    // The z terms are now -1 and 1. Their sum is 0, so there is no near plane and the stored 0.5
    // is returned; their difference is not 0, so the far plane can still be computed.
    degenerate.Get(2, 2) = -1.0f;
    degenerate.Get(3, 2) = 1.0f;
    degenerate.Get(3, 3) = 0.0f;
    camera.SetProjectionMatrix(degenerate);
    EXPECT_FLOAT_EQ(camera.GetProjectionNear(), 0.5f);
    EXPECT_TRUE(std::isfinite(camera.GetProjectionFar()));
    // With z terms 1 and 1 it is the difference that vanishes, so the far plane falls back to the
    // stored 50.
    degenerate.Get(2, 2) = 1.0f;
    camera.SetProjectionMatrix(degenerate);
    EXPECT_FLOAT_EQ(camera.GetProjectionFar(), 50.0f);
    EXPECT_TRUE(std::isfinite(camera.GetProjectionNear()));

    // Dropping the caller's matrix brings the stored near plane back.
    camera.ResetProjectionMatrix();
    EXPECT_FLOAT_EQ(camera.GetProjectionNear(), 0.5f);
}

TEST_F(CameraTest, AnExplicitAspectStaysUntilItIsReset)
{
    Camera& camera = MakeCamera();
    // The whole 800 x 400 screen gives 2; a quarter of its width, 200 x 400, gives 0.5.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.25f, 1.0f));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 0.5f);
    // From here neither a new viewport nor RefreshAspect may change the value; ResetAspect alone
    // returns to the one taken from the viewport.
    camera.SetAspect(3.0f);
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 3.0f);
    camera.RefreshAspect();
    EXPECT_FLOAT_EQ(camera.GetAspect(), 3.0f);
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
}

TEST_F(CameraTest, IsValidToRenderRefusesDegenerateViews)
{
    struct Case
    {
        Rectf viewport;
        float nearClip, farClip, fov, size;
        bool orthographic;
        bool valid;
    };
    // A viewport fails when it is empty, when it is as thin as 1e-6 or when it only touches the
    // screen's edge, as x = -1 with width 1 does by ending at 0; one that overlaps in part passes.
    // Equal clip planes fail. A near plane of 0 or a field of view of 0 fails for a perspective
    // camera but not for an orthographic one, which fails on a size of 0 instead.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 1.0f}, 0.3f, 1000.0f, 60.0f, 5.0f, false, true},
        {{0.0f, 0.0f, 0.0f, 1.0f}, 0.3f, 1000.0f, 60.0f, 5.0f, false, false},
        {{0.0f, 0.0f, 1.0f, 1e-6f}, 0.3f, 1000.0f, 60.0f, 5.0f, false, false},
        {{1.0f, 0.0f, 1.0f, 1.0f}, 0.3f, 1000.0f, 60.0f, 5.0f, false, false},
        {{-1.0f, 0.0f, 1.0f, 1.0f}, 0.3f, 1000.0f, 60.0f, 5.0f, false, false},
        {{0.0f, 1.0f, 1.0f, 1.0f}, 0.3f, 1000.0f, 60.0f, 5.0f, false, false},
        {{0.0f, -1.0f, 1.0f, 1.0f}, 0.3f, 1000.0f, 60.0f, 5.0f, false, false},
        {{0.0f, 0.0f, 1.0f, 1.0f}, 5.0f, 5.0f, 60.0f, 5.0f, false, false},
        {{0.0f, 0.0f, 1.0f, 1.0f}, 0.0f, 10.0f, 60.0f, 5.0f, false, false},
        {{0.0f, 0.0f, 1.0f, 1.0f}, 0.0f, 10.0f, 60.0f, 5.0f, true, true},
        {{0.0f, 0.0f, 1.0f, 1.0f}, 0.3f, 10.0f, 0.0f, 5.0f, false, false},
        {{0.0f, 0.0f, 1.0f, 1.0f}, 0.3f, 10.0f, 0.0f, 5.0f, true, true},
        {{0.0f, 0.0f, 1.0f, 1.0f}, 0.3f, 10.0f, 60.0f, 0.0f, true, false},
        {{-0.5f, -0.5f, 1.0f, 1.0f}, 0.3f, 10.0f, 60.0f, 5.0f, false, true},
    };
    Camera& camera = MakeCamera();
    for (const Case& c : cases)
    {
        // Written directly, because CheckConsistency would move clip planes that some rows need as
        // they are.
        camera.m_NormalizedViewPortRect = c.viewport;
        camera.m_NearClip = c.nearClip;
        camera.m_FarClip = c.farClip;
        camera.m_FieldOfView = c.fov;
        camera.m_OrthographicSize = c.size;
        camera.m_Orthographic = c.orthographic;
        EXPECT_EQ(camera.IsValidToRender(), c.valid) << c.viewport.x << " " << c.viewport.width << " " << c.nearClip;
    }
}

TEST(RectfToRectInt, RoundsEdgesHalfUpAndTruncatesNegativeEdgesToZero)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Rectf in;
        RectInt out;
    };
    // The edges are rounded, not the size. In the second row the right edge 0.4 + 10.2 = 10.6
    // becomes 11 and the left one 0, so the width is 11; vertically 10.5 becomes 11 and 0.5
    // becomes 1, so the height is 10. In the fourth row the right edge -5 ends at 0, so the width
    // is 0 + 10 = 10. In the last row a NaN width makes the right edge 0, so the width is 0 - 3 =
    // -3.
    const Case cases[] = {
        {{0.0f, 0.0f, 800.0f, 400.0f}, {0, 0, 800, 400}},
        {{0.4f, 0.5f, 10.2f, 10.0f}, {0, 1, 11, 10}},
        // A sum of exactly -1 goes one further down: the truncation's offset rounds to -2.
        {{-0.6f, -1.5f, 4.0f, 4.0f}, {-1, -2, 4, 5}},
        {{-10.0f, 0.0f, 5.0f, 1.0f}, {-10, 0, 10, 1}},
        {{199.5f, 99.49f, 0.0f, 0.0f}, {200, 99, 0, 0}},
        // A NaN from stored data rounds to 0 instead of reaching a float-to-int cast.
        {{kNaN, kNaN, kNaN, kNaN}, {0, 0, 0, 0}},
        {{0.4f, kNaN, 10.2f, 5.0f}, {0, 0, 11, 0}},
        {{3.0f, 2.0f, kNaN, 4.0f}, {3, 2, -3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectfToRectInt(c.in), c.out) << c.in.x << " " << c.in.y << " " << c.in.width;
}

TEST_F(CameraTest, TheScreenViewportIsTheViewportOfTheScreenClippedToIt)
{
    Camera& camera = MakeCamera();
    // Horizontally 0.5 to 1.5 is cut to 0.5 to 1, which is pixels 400 to 800. Vertically -0.25 to
    // 0.25 is cut to 0 to 0.25, which is pixels 0 to 100.
    camera.SetNormalizedViewportRect(Rectf(0.5f, -0.25f, 1.0f, 0.5f));
    EXPECT_EQ(camera.GetScreenViewportRect(), Rectf(400.0f, 0.0f, 400.0f, 100.0f));
    EXPECT_EQ(camera.GetScreenViewportRectInt(), RectInt(400, 0, 400, 100));
}

TEST_F(CameraTest, ClearMasksFollowTheClearFlags)
{
    struct Case
    {
        uint32_t flags;
        bool colorOnly, skybox, forceFull;
        uint32_t mask;
    };
    // Bit 0 is the colour; 6 is what a depth-only clear asks for. With the skybox argument set, a
    // skybox camera leaves the colour out, since the sky will cover it, unless a full clear is
    // forced. A colour-only request keeps just bit 0, so it gives 0 for the flags that do not
    // clear colour.
    const Case cases[] = {
        {Camera::kClearSkybox, false, true, false, 6},     {Camera::kClearSkybox, false, false, false, 7},
        {Camera::kClearSkybox, false, true, true, 7},      {Camera::kClearSolidColor, false, false, false, 7},
        {Camera::kClearDepthOnly, false, false, false, 6}, {Camera::kClearNothing, false, false, false, 0},
        {Camera::kClearSolidColor, true, false, false, 1}, {Camera::kClearDepthOnly, true, false, false, 0},
        {Camera::kClearSkybox, true, false, false, 1},
    };
    Camera& camera = MakeCamera();
    for (const Case& c : cases)
    {
        camera.SetClearFlags(c.flags);
        EXPECT_EQ(camera.GetClearMask(c.colorOnly, c.skybox, c.forceFull), c.mask) << c.flags << " " << c.colorOnly;
    }
}

TEST_F(CameraTest, AllCamerasHoldsEveryCameraUntilItsCleanup)
{
    ASSERT_NE(GetAllCameras(), nullptr);
    // The list is shared by the whole process, so the test counts from what is already there.
    const size_t before = GetAllCameras()->size();
    Camera& a = MakeCamera();
    Camera& b = MakeCamera();
    Camera& c = MakeCamera();
    dynamic_array<Camera*>& all = *GetAllCameras();
    ASSERT_EQ(all.size(), before + 3);
    EXPECT_EQ(all[before], &a);
    // Called directly, so the list shrinks while the object itself still exists; the fixture
    // destroys it later.
    a.CleanupOnMainThread();
    // The last camera takes the freed place.
    ASSERT_EQ(all.size(), before + 2);
    // Removal does not keep the order: the third camera moves into the first one's place and the
    // second stays put. Code that removes cameras while it goes through the list by index has to
    // allow for this.
    EXPECT_EQ(all[before], &c);
    EXPECT_EQ(all[before + 1], &b);
}

// Counts its destructions; made and freed with the renderer's label, as the libraries above do.
class CountingAttachment final : public CameraAttachment
{
  public:
    // Keeps a reference to the caller's counter, which must therefore outlive the attachment.
    explicit CountingAttachment(int32_t& destroyed) : m_Destroyed(destroyed) {}
    // The attachment frees itself, so its owner must not touch it after this call. The count goes
    // up first, because the member is gone once the object is deleted.
    void Destroy() override
    {
        ++m_Destroyed;
        DeleteWithLabel(this, MemLabelId(kMemRenderer));
    }

  private:
    int32_t& m_Destroyed;
};

TEST_F(CameraTest, EachAttachmentIsDestroyedOnceWhenReplacedOrWithTheCamera)
{
    Camera& camera = MakeCamera();
    // One counter for each slot, so a failure shows which slot was missed or destroyed twice.
    int32_t destroyed[kCameraAttachmentSlotCount] = {};
    for (int32_t slot = 0; slot < kCameraAttachmentSlotCount; ++slot)
        camera.SetAttachment(CameraAttachmentSlot(slot),
                             VORUN_NEW(CountingAttachment, MemLabelId(kMemRenderer))(destroyed[slot]));
    // Setting the attachment a slot already holds keeps it; another one replaces and destroys it.
    camera.SetAttachment(kCameraRenderLoopSlot, camera.GetAttachment(kCameraRenderLoopSlot));
    EXPECT_EQ(destroyed[kCameraRenderLoopSlot], 0);
    // Counted apart from the slot's first attachment, so that the two destructions cannot be
    // mistaken for each other.
    int32_t replacementDestroyed = 0;
    CameraAttachment* replacement = VORUN_NEW(CountingAttachment, MemLabelId(kMemRenderer))(replacementDestroyed);
    camera.SetAttachment(kCameraRenderLoopSlot, replacement);
    EXPECT_EQ(destroyed[kCameraRenderLoopSlot], 1);
    EXPECT_EQ(camera.GetAttachment(kCameraRenderLoopSlot), replacement);

    // The clean-up lets go of every attachment; the destructor after it finds none left.
    DestroySingleObject(&camera);
    // The render loop slot's count reached 1 when its attachment was replaced and must not rise
    // again; the other slots reach it with the camera. The fixture looks objects up by id, so it
    // skips the camera destroyed here.
    for (int32_t slot = 0; slot < kCameraAttachmentSlotCount; ++slot)
        EXPECT_EQ(destroyed[slot], 1) << "slot " << slot;
    EXPECT_EQ(replacementDestroyed, 1);
}

TEST_F(CameraTest, TheRenderManagerKeepsEnabledCamerasInDepthOrderPerList)
{
    // Made out of depth order on purpose. The expected order is -1, 2, 2, and the two equal depths
    // keep the order in which the cameras were added.
    Camera& late = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
    Camera& early = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), -1.0f);
    Camera& sameDepth = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 2.0f);
    Camera& offscreen = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 4242);
    RenderManager& manager = *GetRenderManager();
    EXPECT_EQ(Ids(manager.GetOnscreenCameras()),
              (std::vector<InstanceID>{early.GetInstanceID(), late.GetInstanceID(), sameDepth.GetInstanceID()}));
    // A camera with a target texture goes into the other list, whatever its depth.
    EXPECT_EQ(Ids(manager.GetOffscreenCameras()), std::vector<InstanceID>{offscreen.GetInstanceID()});

    late.SetEnabled(false);
    EXPECT_EQ(Ids(manager.GetOnscreenCameras()),
              (std::vector<InstanceID>{early.GetInstanceID(), sameDepth.GetInstanceID()}));
    // A new depth moves an enabled camera at once when no walk is running: 5 puts it behind the
    // one at 2.
    early.SetDepth(5.0f);
    EXPECT_EQ(Ids(manager.GetOnscreenCameras()),
              (std::vector<InstanceID>{sameDepth.GetInstanceID(), early.GetInstanceID()}));
    // No texture has this id, so the reference is cleared before the cameras are destroyed.
    offscreen.m_TargetTexture = kInstanceIDNone;
}

TEST_F(CameraTest, CameraChangesWhileCamerasRenderWaitForTheWalkToEnd)
{
    Camera& first = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
    Camera& second = MakeCamera(Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    // Static, because the callback below captures nothing and so cannot reach ordinary locals.
    static Camera* s_First;
    static Camera* s_Second;
    static std::vector<InstanceID> s_Rendered;
    s_First = &first;
    s_Second = &second;
    // The vector outlives the test body, so a repeated run in the same process would otherwise
    // start with old ids.
    s_Rendered.clear();
    RenderManagerCalls calls;
    // Stands in for the actual rendering: it notes which cameras the walk reaches and changes the
    // lists while the walk is running.
    calls.renderCamera = [](Camera& rendered, CullResults&, int32_t, RenderManagerCalls::RenderCallback)
    {
        const InstanceID camera = rendered.GetInstanceID();
        s_Rendered.push_back(camera);
        if (camera == s_First->GetInstanceID())
        {
            // Disabling the next camera and moving this one behind it wait for the walk.
            s_Second->SetEnabled(false);
            s_First->SetDepth(3.0f);
            // Still two entries: the list the walk is going through has not been touched.
            EXPECT_EQ(GetRenderManager()->GetOnscreenCameras().size(), 2u);
        }
    };
    RenderManager::SetCalls(calls);
    RenderManagerWalk::RenderCameras(*GetRenderManager(), 0);
    // The calls are shared by all render managers, so the defaults go back before another test can
    // run into this callback.
    RenderManager::SetCalls(RenderManagerCalls());
    // The disabled camera keeps its place until the walk ends but is not rendered.
    EXPECT_EQ(s_Rendered, std::vector<InstanceID>{first.GetInstanceID()});
    // The waiting changes have now been applied: the second camera is gone and the first, at its
    // new depth, is the one left.
    EXPECT_EQ(Ids(GetRenderManager()->GetOnscreenCameras()), std::vector<InstanceID>{first.GetInstanceID()});
}

TEST_F(CameraTest, TheLODKeyIsTheCullingMaskAndTheCamera)
{
    Camera& camera = MakeCamera();
    camera.SetCullingMask(0x55);
    uint32_t mask = 0;
    InstanceID id = 0;
    // Starts away from 0, so the check below proves that the call wrote it.
    int32_t skip = 7;
    camera.GetCameraLODKey(mask, id, skip);
    EXPECT_EQ(mask, 0x55u);
    EXPECT_EQ(id, camera.GetInstanceID());
    EXPECT_EQ(skip, 0);
}
} // namespace
