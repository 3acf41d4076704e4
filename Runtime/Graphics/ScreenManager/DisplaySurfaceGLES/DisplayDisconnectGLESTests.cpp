// On Mesa: a disconnected display makes the device finish, and the cameras showing on it or
// rendering into its buffer go back to the default target; other cameras keep theirs.
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/DisplaySurfaceGLES.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CameraClassEnvironment : public testing::Environment
{
  public:
    void SetUp() override
    {
        InitializeObjectModel([](TypeRegistry& registry) { RegisterCameraClass(registry); });
        CameraTargets::InstallReleaseChecks();
    }
    void TearDown() override { CleanupObjectModel(); }
};
testing::Environment* const g_Environment = testing::AddGlobalTestEnvironment(new CameraClassEnvironment);

class DisplayDisconnectGLESTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_Mesa.Start()); }
    void TearDown() override
    {
        for (Camera* camera : m_Cameras)
            DestroySingleObject(camera);
        for (RenderSurfaceGLES* surface : m_Surfaces)
            ReleaseDisplaySurface(*m_Mesa.device, *m_Mesa.device, surface);
    }
    Camera& MakeCamera(int32_t display)
    {
        Object* object = Object::Produce(nullptr, Camera::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        auto& camera = *static_cast<Camera*>(object);
        camera.Reset();
        camera.m_TargetDisplay = display;
        m_Cameras.push_back(&camera);
        return camera;
    }
    // A display buffer of the shell, as a camera's target.
    RenderSurfaceGLES* ShowInBuffer(Camera& camera)
    {
        RenderSurfaceGLES* surface = InitPlaceholderSurface(*m_Mesa.device, nullptr, true, {8, 8, 1, 1, true});
        m_Surfaces.push_back(surface);
        RenderSurfaceHandle color(surface);
        EXPECT_TRUE(CameraTargets::SetTargetBuffers(camera, nullptr, 1, &color, RenderSurfaceHandle(), nullptr));
        return surface;
    }

    MesaGfxDeviceGLES m_Mesa;
    std::vector<Camera*> m_Cameras;
    std::vector<RenderSurfaceGLES*> m_Surfaces;
};

TEST_F(DisplayDisconnectGLESTest, CamerasOnTheDisplayOrItsBufferGoBackToTheDefaultTarget)
{
    Camera& onDisplay = MakeCamera(1);
    Camera& onBuffer = MakeCamera(0);
    Camera& elsewhere = MakeCamera(2);
    ShowInBuffer(onDisplay);
    RenderSurfaceGLES* buffer = ShowInBuffer(onBuffer);
    RenderSurfaceGLES* kept = ShowInBuffer(elsewhere);
    m_Mesa.Record();

    OnDisplayDisconnected(*m_Mesa.device, 1, buffer);
    EXPECT_EQ(m_Mesa.driver->CountCalls("glFinish"), 1u);
    // The default target is the main device's back buffer; no main device runs here, so none.
    EXPECT_EQ(onDisplay.GetTargetColorBuffer(0).object, nullptr);
    EXPECT_EQ(onBuffer.GetTargetColorBuffer(0).object, nullptr);
    EXPECT_EQ(elsewhere.GetTargetColorBuffer(0).object, kept);
}
} // namespace
