/*
 * Renders cameras into cubemaps through CameraRender::RenderToCubemap and checks what the camera
 * looked like while each face was drawn. The fixture hooks the before-camera-render callback,
 * which copies the camera's matrix, lens, path and target into a global list, and each test then
 * compares that list with the faces it asked for. The copies are needed because the camera has its
 * own settings back by the time the call returns. The last test reaches the same list from the
 * other side, through a realtime reflection probe refreshed by its manager.
 */
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderLoops/ReflectionProbeRendering.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderLoopTestFixture.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// Values are copied out of the camera during the callback; reading the camera after the call would
// show the restored state instead.
struct FaceRender
{
    Matrix4x4f view;
    float fov;
    float aspect;
    RenderingPath path;
    InstanceID target;
};
// A global, because the callback is a plain function with no test object to write to. SetUp
// empties it so that counts start at zero in each test.
std::vector<FaceRender> g_Renders;

void RecordRender(Camera& camera)
{
    g_Renders.push_back({camera.GetWorldToCameraMatrix(), camera.GetFov(), camera.GetAspect(),
                         camera.CalculateRenderingPath(), camera.GetTargetTexture()});
}

class RenderToCubemapTest : public RenderLoopTest
{
  protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        g_Renders.clear();
        // The callback list outlives the test, so TearDown has to unregister this same function,
        // or renders of later tests would still be recorded.
        RegisterCallback(GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeCameraRender], &RecordRender);
    }
    void TearDown() override
    {
        UnregisterCallback(GlobalCallbacks::Get().numbered[GlobalCallbacks::kBeforeCameraRender], &RecordRender);
        RenderLoopTest::TearDown();
    }

    // Dimension 4 is what makes the square texture a cube; the flat texture in the
    // unusable-targets test skips this step and is refused for it.
    RenderTexture& MakeCube(int32_t size)
    {
        RenderTexture& cube = MakeTexture(size, size);
        cube.SetDimension(4);
        return cube;
    }
};

TEST_F(RenderToCubemapTest, SixFacesRenderThroughTheFaceViewsAndTheCameraIsLeftAsItWas)
{
    // A position off the origin makes the check cover the translation in each face view as well as
    // its rotation, and a field of view of 45 differs from the 90 the faces need, so a missing
    // restore would show.
    Camera& camera = MakeCamera(Vector3f(1.0f, 2.0f, 3.0f));
    camera.SetFov(45.0f);
    RenderTexture& cube = MakeCube(16);
    const Matrix4x4f viewBefore = camera.GetWorldToCameraMatrix();
    const float aspectBefore = camera.GetAspect();
    {
        LogCapture log;
        // The mask holds one bit per face: 63 is binary 111111, all six.
        EXPECT_TRUE(CameraRender::RenderToCubemap(camera, &cube, 63, nullptr, nullptr, 1, 2));
    }
    ASSERT_EQ(g_Renders.size(), 6u);
    // Each face looks along its axis: one unit along it lies at view-space z -1.
    const Vector3f axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (size_t face = 0; face < 6; ++face)
    {
        const FaceRender& render = g_Renders[face];
        // For face 0 the point is (1,2,3) + (1,0,0) = (2,2,3), which that face's view must take to
        // z -1 with x 0, straight ahead of the camera.
        const Vector3f ahead = render.view.MultiplyPoint3(Vector3f(1.0f, 2.0f, 3.0f) + axes[face]);
        EXPECT_NEAR(ahead.z, -1.0f, 1e-5f) << face;
        EXPECT_NEAR(ahead.x, 0.0f, 1e-5f) << face;
        EXPECT_EQ(render.fov, 90.0f);
        EXPECT_EQ(render.aspect, 1.0f);
        // The camera draws into some texture other than the cube, so both the cube's own ID and no
        // target at all would be wrong here.
        EXPECT_NE(render.target, cube.GetInstanceID());
        EXPECT_NE(render.target, kInstanceIDNone);
    }
    EXPECT_EQ(camera.GetFov(), 45.0f);
    EXPECT_EQ(camera.GetAspect(), aspectBefore);
    EXPECT_EQ(camera.GetTargetTexture(), kInstanceIDNone);
    EXPECT_EQ(camera.GetWorldToCameraMatrix(), viewBefore);
    // Whatever temporary buffers the call took must be back with the manager, or each cubemap
    // render would leak one.
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);

    g_Renders.clear();
    // Bits 2 and 5 give mask 4 + 32 = 36, so two faces render and the other four are skipped.
    EXPECT_TRUE(CameraRender::RenderToCubemap(camera, &cube, (1 << 2) | (1 << 5), nullptr, nullptr, 1, 2));
    EXPECT_EQ(g_Renders.size(), 2u);
}

TEST_F(RenderToCubemapTest, AnEmptyFaceMaskRendersNothingAndSucceeds)
{
    Camera& camera = MakeCamera();
    RenderTexture& cube = MakeCube(8);
    // With no face bit set there is nothing to do, which counts as success and not as an error.
    EXPECT_TRUE(CameraRender::RenderToCubemap(camera, &cube, 0, nullptr, nullptr, 1, 2));
    EXPECT_TRUE(g_Renders.empty());
    EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
}

TEST_F(RenderToCubemapTest, EachEyeOfAStereoCubemapGetsItsHalfOfTheSeparation)
{
    Camera& camera = MakeCamera();
    camera.m_StereoSeparation = 0.2f;
    RenderTexture& cube = MakeCube(8);
    const int32_t half = BuiltinVectorIndex("vorun_HalfStereoSeparation");
    // The index is used on the vector array below, so a name that is not found must stop the test
    // here.
    ASSERT_GE(half, 0);
    // A separation of 0.2 is split evenly around the camera: -0.1 for eye 0 and +0.1 for eye 1.
    for (const auto& [eye, expected] : {std::pair{0, -0.1f}, std::pair{1, 0.1f}})
    {
        SCOPED_TRACE(eye);
        EXPECT_TRUE(CameraRender::RenderToCubemap(camera, &cube, 1, nullptr, nullptr, 1, eye));
        EXPECT_TRUE(GetGfxDevice().IsStereoEyeValueSet());
        EXPECT_EQ(GetGfxDevice().GetStereoEyeValue(), float(eye));
        EXPECT_FLOAT_EQ(GetGfxDevice().GetBuiltinParamValues().vectors[half].x, expected);
    }
}

TEST_F(RenderToCubemapTest, LegacyPathsRenderForwardAndGetTheirPathBack)
{
    Camera& camera = MakeCamera();
    RenderTexture& cube = MakeCube(8);
    for (int32_t path : {int32_t(kRenderPathVertexLit), int32_t(kRenderPathDeferredLighting)})
    {
        g_Renders.clear();
        camera.SetRenderingPath(path);
        LogCapture log;
        EXPECT_TRUE(CameraRender::RenderToCubemap(camera, &cube, 1, nullptr, nullptr, 1, 2));
        ASSERT_EQ(g_Renders.size(), 1u);
        // The path is read during the render and must be forward, while the camera's own setting,
        // read afterwards, must be the legacy path again.
        EXPECT_EQ(g_Renders[0].path, kRenderPathForward);
        EXPECT_EQ(camera.GetRenderingPath(), path);
    }
}

TEST_F(RenderToCubemapTest, UnusableTargetsAreReportedWithTheCameraName)
{
    Camera& camera = MakeCamera();
    RenderTexture& flat = MakeTexture(16, 16);
    Cubemap& unreadable = Produce<Cubemap>();
    ASSERT_TRUE(unreadable.InitTexture(16, 16, kTexFormatRGBA32, 0, 6, -1, 0));
    // Size and format match what the call accepts, so readability alone can be the reason for the
    // refusal.
    unreadable.SetIsReadable(false);
    Cubemap& compressed = Produce<Cubemap>();
    ASSERT_TRUE(compressed.InitTexture(16, 16, kTexFormatRGB565, 0, 6, -1, 0));
    struct Case
    {
        Texture* target;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "A valid cubemap texture or render texture must be provided for camera with name 'Camera'."},
        {&flat, "Render texture must be a cubemap for camera with name 'Camera'"},
        {&unreadable,
         "Unable to render to cubemap for camera with name 'Camera'. Make sure it's marked as 'Readable'."},
        {&compressed, "Unsupported texture format while rendering to cubemap for camera with name 'Camera'. Needs to "
                      "be RGBA32, ARGB32, RGB24, RGBAFloat or RGBAHalf."},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(CameraRender::RenderToCubemap(camera, c.target, 63, nullptr, nullptr, 1, 2));
        EXPECT_EQ(log.CountMessage(c.message), 1u) << c.message;
        // Exactly one entry in total: a refused target must not go on to log follow-up errors.
        ASSERT_EQ(log.GetCount(), 1u);
        EXPECT_EQ(log.GetEntries()[0].instanceID, camera.GetInstanceID());
    }
    EXPECT_TRUE(g_Renders.empty());
}

TEST_F(RenderToCubemapTest, ARealtimeProbeRendersItsSixFacesAndCopiesTheResultIntoItsTexture)
{
    GetGraphicsCaps().hasRenderToCubemap = true;
    QualitySettings quality(kMemBaseObject, kCreateObjectDefault);
    // The level list needs an entry before index 0 is written on the next line.
    quality.GetLevelsForWrite().push_back(QualitySetting());
    quality.GetLevelsForWrite()[0].realtimeReflectionProbes = true;
    SetManagerPtrInContext(kQualitySettings, &quality);
    ReflectionProbeManager::Create();
    InstallReflectionProbeRenderCalls();
    ReflectionProbeManager& manager = *GetReflectionProbeManagerPtr();
    ReflectionProbeComponent probe;
    probe.instanceID = InstanceID(7002);
    probe.boxSize = Vector3f(4.0f, 4.0f, 4.0f);
    probe.mode = ReflectionProbeComponent::kModeRealtime;
    manager.AddProbe(probe);
    {
        LogCapture log;
        // Without time slicing the single Update below has to finish all six faces and the copy,
        // which is why the refresh is expected to be over straight after it.
        manager.RequestRefresh(probe, ReflectionProbeComponent::kSliceNoTimeSlicing, kInstanceIDNone, false);
        manager.Update();
    }
    EXPECT_EQ(g_Renders.size(), 6u);
    ASSERT_NE(probe.realtimeTexture, nullptr);
    EXPECT_EQ(probe.realtimeTexture->GetUpdateCount(), 1);
    EXPECT_FALSE(probe.refreshInProgress);

    // The probe and the quality settings are locals, so the manager must let go of the probe and
    // the context of the settings before this function returns.
    manager.RemoveProbe(probe);
    DestroySingleObject(probe.realtimeTexture);
    ReflectionProbeManager::SetRenderCalls({});
    ReflectionProbeManager::Destroy();
    SetManagerPtrInContext(kQualitySettings, nullptr);
}
} // namespace
