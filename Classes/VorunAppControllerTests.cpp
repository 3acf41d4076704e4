/*
 * Checks the controller and its shell functions without launching the application: which graphics
 * API is selected, how a local notification and the orientation query are answered, and which
 * buffers become the render targets. Each test builds only the state it needs and then reads the
 * result back through the shell's functions, the notification centre or a recording graphics
 * device. Build settings, the selected API, the Metal configuration and the main display are
 * shared by the whole process, so a test that changes one puts it back before it ends.
 */
#include "Classes/VorunAppController.h"

#include "Classes/Services/DisplayManager.h"
#include "Classes/Services/RenderingAPI.h"
#include "Classes/Services/VorunMetalShell.h"
#include "Classes/ShellProcess.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Metal/MTLDevice.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(VorunAppControllerSelection, TheFirstCandidateThatCanBeMadeIsSelected)
{
    const struct
    {
        // In order of preference: {16, 11} gives Metal while it is available and falls to 11,
        // OpenGL ES 3, when it is not; {11, 16} takes OpenGL ES 3 although Metal could be made.
        std::vector<int32_t> graphicsAPIs;
        bool metalAvailable;
        int32_t selected;
    } cases[] = {
        {{16, 11}, true, apiMetal},
        // Without a system device the next candidate is tried.
        {{16, 11}, false, apiOpenGLES3},
        {{16}, false, 0},
        {{11, 16}, true, apiOpenGLES3},
        {{8, 16}, true, apiOpenGLES2},
    };
    for (const auto& entry : cases)
    {
        BuildSettings settings(kMemBaseObject, kCreateObjectDefault);
        settings.m_GraphicsAPIs = entry.graphicsAPIs;
        SetManagerPtrInContext(kBuildSettings, &settings);
        GetMetalSystemConfiguration().metalAvailable = entry.metalAvailable;
        {
            // The inner scope destroys the controller before the state below is reset.
            VorunAppController controller;
            controller.SelectRenderingAPI();
            EXPECT_EQ(VorunSelectedRenderingAPI(), entry.selected) << entry.graphicsAPIs[0] << entry.metalAvailable;
            if (entry.selected == apiMetal)
            {
                EXPECT_EQ(controller.GetSelectionContext(), nullptr) << "no OpenGL ES context is made for Metal";
            }
            if (entry.selected != 0)
            {
                EXPECT_EQ(controller.RenderingAPI(), entry.selected);
            }
        }
        // The settings are local to this pass of the loop, so the context must let go of them
        // before they are destroyed.
        SetManagerPtrInContext(kBuildSettings, nullptr);
        // Without this a row could pass on the previous row's result: {16} without Metal expects 0
        // right after a row that selected OpenGL ES 3.
        VorunSetSelectedRenderingAPI(0);
        ResetShellMetalObjects();
        ResetMetalSystemConfiguration();
    }
    // The tests after this one start from the shell's default.
    VorunSetSelectedRenderingAPI(apiOpenGLES3);
}

TEST(VorunAppControllerCallbacks, ALocalNotificationIsPostedAndTheWindowTurnsAsItsRootSays)
{
    VorunAppController controller;
    EXPECT_EQ(VorunGetRootViewController(), nullptr) << "no root view controller before the UI is made";
    std::vector<NSNotification> posted;
    const int token = NSNotificationCenter::DefaultCenter().AddObserver(kVorunDidReceiveLocalNotification,
                                                                        [&posted](const NSNotification& notification)
                                                                        { posted.push_back(notification); });
    controller.DidReceiveLocalNotification({{"alertBody", "Your turn"}});
    // Removed before the assertion, which leaves the test on failure, since the observer holds a
    // reference to the local vector.
    NSNotificationCenter::DefaultCenter().RemoveObserver(token);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].object, &controller);
    EXPECT_EQ(posted[0].userInfo, (std::map<std::string, std::string>{{"alertBody", "Your turn"}}));

    struct LandscapeOnly : UIViewController
    {
        uint32_t SupportedInterfaceOrientations() const override { return 8u | 16u; }
    };
    UIWindow window;
    // 30 is 2 + 4 + 8 + 16, one bit for each of the four orientations; the landscape root below
    // leaves 8 + 16 = 24.
    EXPECT_EQ(controller.SupportedInterfaceOrientationsForWindow(window), 30u) << "no root controller";
    LandscapeOnly root;
    window.SetRootViewController(&root);
    EXPECT_EQ(controller.SupportedInterfaceOrientationsForWindow(window), 8u | 16u);
    // The root is declared after the window and so destroyed first; detaching it keeps the window
    // from holding a dead pointer.
    window.SetRootViewController(nullptr);
}

TEST(VorunAppControllerShellFunctions, TheMainScreensEngineBuffersAreBoundAsTheRenderTargets)
{
    ScopedMainRecordingDevice device;
    DisplayConnection& main = DisplayManager::Instance().mainDisplay();
    ShellBindMainDisplayEngineBuffers();
    EXPECT_EQ(device->CountCalls("SetRenderTargetsImpl"), 0u) << "nothing before the main screen has a surface";

    RenderSurfaceBase color{};
    color.colorSurface = true;
    RenderSurfaceBase depth{};
    VorunDisplaySurfaceBase surface;
    surface.engineColorBuffer = &color;
    surface.engineDepthBuffer = &depth;
    main.displaySurface = &surface;
    EXPECT_EQ(ShellMainDisplayEngineColorBuffer(), &color);
    EXPECT_EQ(ShellMainDisplayEngineDepthBuffer(), &depth);
    ShellBindMainDisplayEngineBuffers();
    // The surface is a local, so the shared display drops it here; the device keeps what was
    // bound, and the checks below read that.
    main.displaySurface = nullptr;
    EXPECT_EQ(device->GetActiveRenderColorSurface(0).object, &color);
    EXPECT_EQ(device->GetActiveRenderDepthSurface().object, &depth);
    EXPECT_EQ(device->GetActiveRenderTargetCount(), 1);
}
} // namespace
