// A quit the engine asks for from a frame: the frame entry cleans the engine up and quits. Each
// case runs in a child process (a death test) that boots the sample scene's bundle.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunView.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace VorunQuitSessionTests
{
// The main screen's engine handles as the graphics device shuts down.
void ReportHandlesAtDeviceShutdown(int32_t event)
{
    VorunAppController* controller = CurrentAppController();
    if (event != 1 || controller == nullptr)
        return;
    const VorunDisplaySurfaceBase& surface = controller->GetVorunView().GetSurfaceRecord();
    std::fprintf(stderr, "device shutdown: colour handle %s, depth handle %s\n",
                 surface.engineColorBuffer != nullptr ? "alive" : "gone",
                 surface.engineDepthBuffer != nullptr ? "alive" : "gone");
}

// The global managers are loaded: the first frame's end finds the quit asked for.
void RequestQuit() { GetInputManager().m_QuitRequested = true; }

[[noreturn]] void QuitFromTheFirstFrame()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteSampleSceneBundleOrExit(folder);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.afterGraphicsStartup.Register(&RequestQuit);
    callbacks.gfxDeviceEvent.Register(&ReportHandlesAtDeviceShutdown);
    RunBundleFramesOnGLES(bundle, folder / "png", 10,
                          [](VorunAppController& controller)
                          {
                              controller.SetQuitHandler(
                                  []
                                  {
                                      std::fprintf(stderr, "quit\n");
                                      std::_Exit(0);
                                  });
                          });
    std::_Exit(3);
}

TEST(VorunQuitSession, TheScreensEngineHandlesGoBeforeTheDeviceAndThenTheShellQuits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(QuitFromTheFirstFrame(), testing::ExitedWithCode(0),
                "device shutdown: colour handle gone, depth handle gone\n(.*\n)*quit\n$");
}
} // namespace VorunQuitSessionTests
