// Start-up stages that cannot fail on this host, made to fail: each prints its message through
// the shell and ends the process with status 1 at once. Each case runs in a child process (a
// death test) that writes the demo bundle and boots it until the stage fails.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/ShellProcess.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TestSupport/RecordingGfxDevice.h"
#include "Runtime/Misc/PlayerStartup/PlayerStartup.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace VorunStartupFailureTests
{
GfxDevice* NoDevice(GfxDeviceRenderer) { return nullptr; }

// An OpenGL ES 3 device whose driver reports only OpenGL ES 2.0.
void FillES2Caps()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.deviceName = "Test GPU";
    caps.glLevel = 2;
    caps.glMajorVersion = 2;
    caps.glMinorVersion = 0;
}

// Boots the demo bundle in this (child) process with its log on standard error, where the death
// test reads it.
void BootDemoBundle(PlayerStartupStage failingStage, RealGfxDeviceCreator creator,
                    void (*fillCaps)() = &FillOpenGLES3Caps)
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = folder / "bundle";
    WriteBundleOrExit(VORUN_DEMO_SAMPLE, bundle);
    StartRuntimeForBundle(bundle);
    SetRealGfxDeviceCreator(kGfxRendererOpenGLES3x, creator);
    GlobalCallbacks::Get().graphicsCapsComplete.Register(fillCaps);
    SetFailingPlayerStartupStage(failingStage);
    ScriptedShellClock clock;
    UIApplication application(clock);
    VorunAppController controller;
    application.Run(controller);
    std::_Exit(0);
}

class VorunStartupFailure : public testing::Test
{
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(VorunStartupFailure, TheEngineStageEndsTheProcessWithItsMessage)
{
    EXPECT_EXIT(BootDemoBundle(PlayerStartupStage::InitializeEngine, &RecordingGfxDevice::CreateForRenderer),
                testing::ExitedWithCode(1),
                "-> applicationDidFinishLaunching\\(\\)\n.*   engine intialization failed\n$");
}

TEST_F(VorunStartupFailure, NoDeviceEndsTheProcessWithTheDeviceMessage)
{
    EXPECT_EXIT(BootDemoBundle(PlayerStartupStage::None, &NoDevice), testing::ExitedWithCode(1),
                "-> applicationDidBecomeActive\\(\\)\n.*   gfx device intialization failed\n$");
}

TEST_F(VorunStartupFailure, TheGraphicsStageEndsTheProcessAfterTheDeviceIsMade)
{
    EXPECT_EXIT(BootDemoBundle(PlayerStartupStage::InitializeEngineGraphics, &RecordingGfxDevice::CreateForRenderer),
                testing::ExitedWithCode(1), "vorun-player: graphics API 3, renderer .*   gfx intialization failed\n$");
}
TEST_F(VorunStartupFailure, AnOpenGLES2DriverIsRefusedWithTheES3Message)
{
    EXPECT_EXIT(BootDemoBundle(PlayerStartupStage::None, &RecordingGfxDevice::CreateForRenderer, &FillES2Caps),
                testing::ExitedWithCode(1),
                // The built-in resources the graphics start-up asks for (missing here) may log between.
                "vorun-player: graphics API 3, renderer OpenGL ES 3 \\(11\\)\n"
                "Initialize engine version: [^\n]*\n.*"
                "PlayerInitEngineGraphics: GPU not supported; OpenGL ES 3.0 is required. Your GPU \\(Test GPU\\) or "
                "OpenGL ES drivers only supports OpenGL 2.0\n   gfx intialization failed\n$");
}
} // namespace VorunStartupFailureTests
