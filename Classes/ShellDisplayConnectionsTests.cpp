// External screens on Mesa: a screen connects and joins the engine's display list after the main
// screen, gets its window, view and full-size surface when the engine first touches it, shows
// what it holds, takes a new rendering size after a present and leaves the list when it goes.
#include "Classes/ShellDisplayConnections.h"

#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Platform/UIKit/UIScreenList.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GfxDevice/opengles/TestSupport/MesaGfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/DisplaySurfaceGLES/DisplaySurfaceGLES.h"
#include "Runtime/Graphics/ScreenManager/GLES/GLESPlatformBridges.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives each test GL contexts on Mesa and a display list that starts with the main screen alone.
// The display records, the DisplayManager and the connected screens outlive a test, so TearDown
// has to empty them or the next test would begin with leftover displays.
class ShellDisplayConnectionsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ResetDisplayRecords();
        // The selection context comes first because the main context is created in its share
        // group, and the surfaces of external screens are later expected in that same group.
        m_Selection = EAGLContext::Create(apiOpenGLES3);
        ASSERT_NE(m_Selection, nullptr);
        m_Main = EAGLContext::Create(apiOpenGLES3, m_Selection->GetSharegroup());
        SetMainDisplaySurfaceContext(&m_Main->GetEGLContext());
        ASSERT_TRUE(m_Mesa.Start());
        SetRealGfxDevice(m_Mesa.device);
        // The main context is made current before InitRenderingGLES, and the activation test
        // relies on it being current when it checks that the context is put back.
        ASSERT_TRUE(EAGLContext::SetCurrentContext(m_Main.get()));
        InitRenderingGLES();
        m_Connections = std::make_unique<ShellDisplayConnections>(m_Selection.get(), m_Folder.Path());
    }
    void TearDown() override
    {
        // The connections go first, while the contexts, the device and the screens they refer to
        // still exist. The device pointer is cleared before Mesa stops, so it never points at a
        // stopped device.
        m_Connections.reset();
        DisplayManager::Instance().ForgetExternalScreensForTesting();
        UIScreenDisconnectAllForTesting();
        SetRealGfxDevice(nullptr);
        m_Mesa.Stop();
        SetMainDisplaySurfaceContext(nullptr);
        EAGLContext::SetCurrentContext(nullptr);
        SetDisplayMultisampleSupported(false);
        ResetDisplayRecords();
    }
    static DisplayConnection& ConnectionOf(const UIScreen& screen)
    {
        // Subscripting with a screen that has no connection yields null, so callers use this only
        // after UIScreenConnect.
        DisplayConnection* connection = DisplayManager::Instance()[&screen];
        EXPECT_NE(connection, nullptr);
        return *connection;
    }
    static bool ReadFrame(const std::string& path, uint32_t& width, uint32_t& height)
    {
        std::vector<uint8_t> pixels;
        return ReadPNG(path, width, height, pixels);
    }

    ScopedTemporaryDirectory m_Folder;
    std::unique_ptr<EAGLContext> m_Selection;
    std::unique_ptr<EAGLContext> m_Main;
    MesaGfxDeviceGLES m_Mesa;
    std::unique_ptr<ShellDisplayConnections> m_Connections;
};

// Follows one screen through its whole life. The steps build on each other: the record read
// activates the screen, each present writes the next numbered frame, and the resolution request
// takes effect only through a present.
TEST_F(ShellDisplayConnectionsTest, AnExternalScreenConnectsIsActivatedPresentedAndGoes)
{
    DisplayManager& manager = DisplayManager::Instance();
    EXPECT_EQ(manager.displayCount(), 1u);
    ASSERT_EQ(GetDisplayRecordCount(), 1u);
    EXPECT_EQ(GetDisplayRecord(0)->handle, &UIScreen::MainScreen());

    UIScreen& tv = UIScreenConnect(1280, 720, 1.0f);
    EXPECT_EQ(manager.displayCount(), 2u);
    ASSERT_EQ(GetDisplayRecordCount(), 2u);
    DisplayConnection& connection = ConnectionOf(tv);
    EXPECT_EQ(tv.overscanCompensation, 2);
    EXPECT_EQ(tv.currentMode, tv.PreferredMode());
    // This check has to stay ahead of the GetDisplayRecord(1) call below, because reading the
    // record is what creates the window, view and surface.
    EXPECT_EQ(m_Connections->GetView(connection), nullptr) << "nothing before the engine touches it";

    // Index 1 is the first external screen, as the main screen holds index 0. This read counts as
    // the engine's first touch and activates the connection.
    const DisplayRecord* record = GetDisplayRecord(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->handle, &tv);
    EXPECT_EQ(record->width, 1280);
    EXPECT_EQ(record->height, 720);
    const UIWindow* window = m_Connections->GetWindow(connection);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsKeyWindow());
    EXPECT_FALSE(window->hidden);
    ASSERT_NE(m_Connections->GetView(connection), nullptr);
    EXPECT_EQ(m_Connections->GetView(connection)->GetSuperview(), window);
    const VorunDisplaySurfaceGLES* surface = m_Connections->GetSurface(connection);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(connection.displaySurface, surface);
    EXPECT_EQ(surface->systemWidth, 1280u);
    EXPECT_EQ(surface->targetHeight, 720u);
    EXPECT_EQ(surface->sampleCount, 0);
    // While the rendering size equals the screen size, no separate target is needed and both
    // framebuffer names stay 0. The 640x360 request below makes the target framebuffer nonzero.
    EXPECT_EQ(surface->targetFramebuffer, 0u);
    EXPECT_EQ(surface->msaaFramebuffer, 0u);
    // Its own context, in the selection context's share group.
    ASSERT_NE(surface->context, nullptr);
    EXPECT_NE(surface->context, m_Main.get());
    EXPECT_EQ(surface->context->GetSharegroup(), m_Selection->GetSharegroup());
    // Building the surface involves another context, so activation must restore the main one or
    // later GL calls of the engine would go to the wrong context.
    EXPECT_EQ(EAGLContext::GetCurrentContext(), m_Main.get()) << "the main context is current again";

    // Shown, never drawn into: one frame of its size.
    m_Connections->PresentExternalDisplays();
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(ReadFrame(m_Folder / "screen-1/frame-000000.png", width, height));
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 720u);

    // The request is only noted here. The surface keeps 1280x720 until the next present has
    // finished with it, hence the unchanged width on the following line.
    connection.RequestRenderingResolution(640, 360);
    EXPECT_EQ(surface->targetWidth, 1280u) << "applied after the next present";
    // The second present writes frame-000001 and then applies the request, so the third present is
    // the first one made at 640x360 and its file is frame-000002.
    m_Connections->PresentExternalDisplays();
    EXPECT_EQ(surface->targetWidth, 640u);
    EXPECT_EQ(surface->targetHeight, 360u);
    EXPECT_NE(surface->targetFramebuffer, 0u);
    // The applied size stays stored as the requested one, and the cleared needRecreateSurface flag
    // shows that the request is not applied again on every present.
    EXPECT_EQ(connection.requestedRenderingWidth, 640.0);
    EXPECT_EQ(connection.requestedRenderingHeight, 360.0);
    EXPECT_FALSE(connection.needRecreateSurface);
    EXPECT_EQ(GetDisplayRecord(1)->width, 640) << "the record reads the new size";
    m_Connections->PresentExternalDisplays();
    ASSERT_TRUE(ReadFrame(m_Folder / "screen-1/frame-000002.png", width, height));
    EXPECT_EQ(width, 1280u) << "the screen's buffer keeps the screen's size";

    EXPECT_TRUE(UIScreenDisconnect(&tv));
    EXPECT_EQ(manager.displayCount(), 1u);
    EXPECT_EQ(manager.Find(&tv), nullptr);
    // The count stays at 2 with a hole at index 1, so a caller walking the records has to expect
    // null entries below the count.
    EXPECT_EQ(GetDisplayRecordCount(), 2u) << "the count is never lowered";
    EXPECT_EQ(GetDisplayRecord(1), nullptr) << "the record is free";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A new screen takes the freed record.
    UIScreen& projector = UIScreenConnect(800, 600, 1.0f);
    EXPECT_EQ(GetDisplayRecordCount(), 2u);
    EXPECT_EQ(FindDisplayRecordIndex(&projector), 1);
}

TEST_F(ShellDisplayConnectionsTest, TheMainScreenGetsNoViewOfTheConnections)
{
    try
    {
        m_Connections->ActivateConnection(DisplayManager::Instance().mainDisplay());
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::exception& failure)
    {
        EXPECT_EQ(std::string(failure.what()),
                  "DisplayConnection for mainScreen should be created with createWithWindow:andView:");
    }
    // The refused activation must leave nothing behind, so the main display still has no window
    // here.
    EXPECT_EQ(m_Connections->GetWindow(DisplayManager::Instance().mainDisplay()), nullptr);
}

TEST(DisplayManager, ItsAssertionsNameTheMisuse)
{
    struct Case
    {
        const char* misuse;
        std::function<void()> call;
        const char* text;
    } const cases[] = {
        {"a window as key",
         []
         {
             // The subscript accepts a pointer to another class at compile time, so the check for
             // UIScreen happens at run time and throws.
             const UIWindow window;
             DisplayManager::Instance()[&window];
         },
         "DisplayManager allows only UIScreen as subscript"},
        {"no key", [] { DisplayManager::Instance()[nullptr]; }, "DisplayManager allows only UIScreen as subscript"},
        {"made twice", [] { DisplayManager::Initialize(); },
         "[DisplayManager Initialize] called after creating handler"},
    };
    // The manager exists before the cases run, which makes the Initialize case a second creation.
    // The reference is kept to show afterwards that the failed call did not replace it.
    DisplayManager& first = DisplayManager::Instance();
    for (const Case& c : cases)
    {
        try
        {
            c.call();
            ADD_FAILURE() << "no assertion: " << c.misuse;
        }
        catch (const std::exception& failure)
        {
            EXPECT_EQ(std::string(failure.what()), c.text) << c.misuse;
        }
    }
    EXPECT_EQ(&DisplayManager::Instance(), &first) << "the first manager is kept";
    EXPECT_EQ(DisplayManager::Instance()[&UIScreen::MainScreen()], &first.mainDisplay());
    // This screen was never announced through UIScreenConnect. It is a valid key without an entry,
    // so the answer is null and not an exception.
    const UIScreen unconnected;
    EXPECT_EQ(DisplayManager::Instance()[&unconnected], nullptr) << "a screen without a connection";
}

TEST_F(ShellDisplayConnectionsTest, ANinthScreenDoesNotReachTheEngine)
{
    std::vector<UIScreen*> screens;
    // Eight external screens and the main one make nine displays, but there are only eight
    // records. The main screen has record 0, screens[0] to screens[6] take 1 to 7, and screens[7]
    // is left with -1.
    for (int i = 0; i < 8; ++i)
        screens.push_back(&UIScreenConnect(64, 64, 1.0f));
    EXPECT_EQ(DisplayManager::Instance().displayCount(), 9u);
    EXPECT_EQ(GetDisplayRecordCount(), 8u);
    EXPECT_EQ(FindDisplayRecordIndex(&UIScreen::MainScreen()), 0);
    EXPECT_EQ(FindDisplayRecordIndex(screens[6]), 7);
    EXPECT_EQ(FindDisplayRecordIndex(screens[7]), -1);
    // One of the first goes: the ninth gets its record.
    UIScreenDisconnect(screens[2]);
    // screens[2] held record 3. Its disconnection frees that record and the waiting screen moves
    // into it without being connected again.
    EXPECT_EQ(FindDisplayRecordIndex(screens[7]), 3);
}

TEST(ScreenScaleFactor, TheTargetDensityScalesOnlyDenserScreens)
{
    // Without player settings there is no target density: the native scale, or 1 for none.
    UIScreen screen;
    screen.scale = 3.0f;
    EXPECT_EQ(ScreenScaleFactor(screen), 3.0f);
    // A scale of 0 stands for a screen that reports none, and the factor falls back to 1 so that
    // sizes multiplied by it do not collapse to 0.
    screen.scale = 0.0f;
    EXPECT_EQ(ScreenScaleFactor(screen), 1.0f);
}
} // namespace
