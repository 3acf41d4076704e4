// Threaded rendering: the render thread presents every screen while the main thread connects and
// disconnects screens and replaces the main surface between frames. The main thread waits for
// the render thread before it changes what a present reads.
#include "Classes/RenderThreadWait.h"
#include "Classes/Services/ShellPresent.h"
#include "Classes/ShellDisplayConnections.h"

#include "Platform/UIKit/UIScreenList.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A turning main surface: its screen buffer is a heap block of the record's size that the
// recreation's first step replaces and the render thread's present reads.
VorunDisplaySurfaceBase g_TurningSurface;
std::unique_ptr<std::vector<uint8_t>> g_TurningPixels;
int g_TurningMismatches = 0;

void CreateTurningSystem(VorunDisplaySurfaceBase& surface)
{
    g_TurningPixels = std::make_unique<std::vector<uint8_t>>(size_t{surface.systemWidth} * surface.systemHeight, 7);
}
void NoStep(VorunDisplaySurfaceBase&) {}
bool TurningSystemMissing(const VorunDisplaySurfaceBase&) { return g_TurningPixels == nullptr; }
constexpr DisplaySurfaceSteps kTurningSteps{&CreateTurningSystem,
                                            &NoStep,
                                            &NoStep,
                                            &NoStep,
                                            &TurningSystemMissing,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr};

// The render thread's present reads the main screen's buffer as the GL ES present does.
void ReadTurningSurface()
{
    const VorunDisplaySurfaceBase* surface = DisplayManager::Instance().mainDisplay().displaySurface;
    if (surface != &g_TurningSurface || g_TurningPixels == nullptr)
        return;
    const std::vector<uint8_t>& pixels = *g_TurningPixels;
    if (pixels.size() != size_t{surface->systemWidth} * surface->systemHeight || pixels.back() != 7)
        ++g_TurningMismatches;
}

ShellDisplayConnections* g_Connections = nullptr;
// Written by the render thread's present, read by the main thread once it waited.
int g_FramesPresented = 0;

// A recording device whose present runs the shell's present, as the OpenGL ES device's does.
class PresentingDevice : public RecordingGfxDevice
{
  public:
    void PresentFrame() override
    {
        RecordingGfxDevice::PresentFrame();
        ShellPresentFrame(nullptr);
    }
};

class ShellDisplayConnectionsThreadTest : public GfxDeviceClientTest
{
  protected:
    void SetUp() override
    {
        GfxDeviceClientTest::SetUp();
        SetRealGfxDeviceCreator(kGfxRendererMetal, &CreateRecordingDevice<PresentingDevice>);
        ResetDisplayRecords();
        ShellSetPresentCallback(
            [](const VorunFrameStats*)
            {
                if (g_Connections != nullptr)
                    g_Connections->PresentExternalDisplays();
                ReadTurningSurface();
                ++g_FramesPresented;
            });
        // No selection context: the screens get windows and views but no GL surfaces.
        m_Connections = std::make_unique<ShellDisplayConnections>(nullptr, std::string());
        g_Connections = m_Connections.get();
        g_FramesPresented = 0;
    }
    void TearDown() override
    {
        WaitForRenderThread();
        DisplayManager::Instance().mainDisplay().displaySurface = nullptr;
        g_TurningPixels.reset();
        g_TurningSurface = VorunDisplaySurfaceBase();
        g_Connections = nullptr;
        m_Connections.reset();
        ShellSetPresentCallback(nullptr);
        DisplayManager::Instance().ForgetExternalScreensForTesting();
        UIScreenDisconnectAllForTesting();
        ResetDisplayRecords();
        GfxDeviceClientTest::TearDown();
    }
    std::unique_ptr<ShellDisplayConnections> m_Connections;
};

TEST_F(ShellDisplayConnectionsThreadTest, ScreensComeAndGoBetweenThreadedFrames)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    ASSERT_TRUE(device.IsThreaded());
    for (int frame = 0; frame < 20; ++frame)
    {
        device.PresentFrame();
        UIScreen& screen = UIScreenConnect(320, 240, 1.0f);
        device.PresentFrame();
        // The engine touches the screen: its window and view are made on the main thread.
        ASSERT_NE(GetDisplayRecord(1), nullptr);
        device.PresentFrame();
        ASSERT_TRUE(UIScreenDisconnect(&screen));
    }
    WaitForRenderThread();
    EXPECT_EQ(g_FramesPresented, 60);
    EXPECT_EQ(DisplayManager::Instance().displayCount(), 1u);
}

TEST_F(ShellDisplayConnectionsThreadTest, TheMainSurfaceTurnsBetweenThreadedFrames)
{
    GfxDeviceClient& device = Create("force-gfx-mt");
    ASSERT_TRUE(device.IsThreaded());
    g_TurningMismatches = 0;
    DisplayManager::Instance().mainDisplay().displaySurface = &g_TurningSurface;
    RenderingSurfaceParams request;
    for (int frame = 0; frame < 40; ++frame)
    {
        device.PresentFrame();
        device.PresentFrame();
        // Portrait and landscape in turn, as the view's rotation recreates its surface.
        const bool portrait = frame % 2 == 0;
        const uint32_t recreated = RecreateDisplaySurfaceBetweenFrames(g_TurningSurface, request, portrait ? 72 : 128,
                                                                       portrait ? 128 : 72, kTurningSteps);
        EXPECT_TRUE(recreated & kRecreatedSystem);
    }
    WaitForRenderThread();
    EXPECT_EQ(g_FramesPresented, 80);
    EXPECT_EQ(g_TurningMismatches, 0);
    EXPECT_EQ(g_TurningSurface.systemWidth, 128u);
}
} // namespace
