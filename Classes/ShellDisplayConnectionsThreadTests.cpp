// Threaded rendering: the render thread presents every screen while the main thread connects and
// disconnects screens and replaces the main surface between frames. The main thread waits for
// the render thread before it changes what a present reads.
#include "Classes/RenderThreadWait.h"
#include "Classes/ShellDisplayConnections.h"
#include "Classes/ShellPresent.h"

#include "Platform/UIKit/UIScreenList.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTestFixture.h"
#include "Runtime/Graphics/ScreenManager/DisplayRecords.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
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
} // namespace
