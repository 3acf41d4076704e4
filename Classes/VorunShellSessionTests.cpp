// A whole session of the shell in one process: the demo sample's bundle, written by the data
// writer, booted by the application controller on the scripted clock with scripted events, its
// script logging the life-cycle messages it receives. The graphics device is the OpenGL ES one on
// Mesa, and every presented frame is written as a PNG file.
#include "Classes/Services/RenderPluginDelegate.h"
#include "Classes/ShellProcess.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Classes/VorunRootViewControllers.h"
#include "Managed/EngineApi/core/CoreModuleDisplay.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIGestureRecognizer.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Platform/UIKit/Views/UIWindow.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace VorunShellSessionTests
{
// The width and height of a PNG file's header; 0 x 0 when it cannot be read.
std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!stream.read(reinterpret_cast<char*>(header), sizeof(header)))
        return {0, 0};
    auto word = [&](int at)
    {
        return uint32_t{header[at]} << 24 | uint32_t{header[at + 1]} << 16 | uint32_t{header[at + 2]} << 8 |
               header[at + 3];
    };
    return {word(16), word(20)};
}

// A rendering plug-in's delegate: what it was told, in order, a frame's resolves counted.
class RecordingRenderDelegate : public RenderPluginDelegate
{
  public:
    void MainDisplayInited(VorunDisplaySurfaceBase&) override { calls.push_back("inited"); }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams&) override { calls.push_back("before"); }
    void OnAfterMainDisplaySurfaceRecreate() override { calls.push_back("after"); }
    void OnFrameResolved() override { ++resolved; }
    std::vector<std::string> calls;
    int64_t resolved = 0;
};

// Records the frames run when the application leaves and regains the active state, and attaches
// a render delegate.
class RecordingController : public VorunAppController
{
  public:
    void ShouldAttachRenderDelegate() override { SetRenderDelegate(&renderDelegate); }
    // A recognizer on the window, as the system puts there.
    void PreStartVorun() override { GetWindow()->AddGestureRecognizer(&windowRecognizer); }
    UIGestureRecognizer windowRecognizer;
    ~RecordingController() override { SetRenderDelegate(nullptr); }
    RecordingRenderDelegate renderDelegate;
    void WillResignActive() override
    {
        framesAtResign = GetFramesRun();
        VorunAppController::WillResignActive();
        framesAfterResign = GetFramesRun();
    }
    void DidBecomeActive() override
    {
        framesAtActivation = GetFramesRun();
        UIView* root = rootView();
        snapshotOnTopAtActivation = root != nullptr && GetSnapshotView() != nullptr && !root->GetSubviews().empty() &&
                                    root->GetSubviews().back() == GetSnapshotView();
        rootControllerAtActivation = VorunGetRootViewController();
        VorunAppController::DidBecomeActive();
    }
    bool snapshotOnTopAtActivation = false;
    const UIViewController* rootControllerAtActivation = nullptr;
    int64_t framesAtResign = -1;
    int64_t framesAfterResign = -1;
    int64_t framesAtActivation = -1;
};

// The capabilities record as the GL ES device left it once finalised.
struct FinalisedCaps
{
    std::string deviceName;
    int32_t glLevel = 0;
    int32_t glVersion = 0;
    bool compilesGLSLES3 = false;
    std::string requirementProblem = "not finalised";
};
FinalisedCaps g_FinalisedCaps;

// What the managed display list held as the first scene began to load: the handles it wraps.
std::vector<const void*> g_ScriptDisplaysAtFirstLoad;
bool g_FirstLoadSeen = false;

void RecordScriptDisplays()
{
    using Managed::VorunEngine::Display;
    g_FirstLoadSeen = true;
    if (Display::s_Displays == nullptr)
        return;
    for (int32_t i = 0; i < TorvicArrayLength(Display::s_Displays); ++i)
        g_ScriptDisplaysAtFirstLoad.push_back(TorvicArrayAt(Display::s_Displays, i)->nativeDisplay);
}

void RecordFinalisedCaps()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    g_FinalisedCaps.deviceName = caps.deviceName.c_str();
    g_FinalisedCaps.glLevel = caps.glLevel;
    g_FinalisedCaps.glVersion = caps.glMajorVersion * 10 + caps.glMinorVersion;
    g_FinalisedCaps.compilesGLSLES3 = caps.SupportsProgramType(4);
    g_FinalisedCaps.requirementProblem = caps.CheckDeviceRequirements(kGfxRendererOpenGLES3x).c_str();
}

std::vector<std::string> ScriptLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);)
        if (line.rfind("LifecycleLogger: ", 0) == 0 || line.rfind("-> application", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST(VorunShellSession, AWrittenBundleRunsItsLifecycleOnTheScriptedClock)
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = folder / "bundle";
    const std::string command = std::string(VORUN_DATA_WRITER) + " " + VORUN_DEMO_SAMPLE + " " + bundle + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SetMainBundlePath(bundle);
    UIScreen::MainScreen().widthPoints = 32.0f;
    UIScreen::MainScreen().heightPoints = 48.0f;

    const char* argv[] = {"vorun-player", "-force-gfx-direct"};
    VorunInitRuntime(2, argv);
    RegisterGfxDeviceGLES();
    GlobalCallbacks::Get().graphicsCapsComplete.Register(&RecordFinalisedCaps);
    GlobalCallbacks::Get().beforeFirstSceneLoad.Register(&RecordScriptDisplays);

    // 60 frames a second (the demo's AR camera driver asks for it): twenty frames, then resign,
    // activate and terminate.
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents("0.34 resign-active\n0.5 become-active\n0.52 terminate\n", events, error)) << error;
    ScriptedShellClock clock;
    UIApplication application(clock);
    application.SetEvents(events);
    RecordingController controller;
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    controller.SetPngOutputFolder(frames.string());
    testing::internal::CaptureStdout();
    EXPECT_EQ(application.Run(controller), 0);
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(controller.windowRecognizer.DelaysTouchesBegan()) << "the launch turned the delay off";
    // The forced frame and the repaint of the start, then the display link's twenty.
    EXPECT_EQ(controller.framesAtResign, 22) << log;
    EXPECT_EQ(controller.framesAfterResign, 23) << "one extra frame delivers the pause";
    EXPECT_EQ(controller.framesAtActivation, 23) << "no frames while inactive";
    EXPECT_TRUE(controller.snapshotOnTopAtActivation) << "a snapshot covered the view while inactive";
    ASSERT_NE(controller.GetRootControllers(), nullptr);
    EXPECT_EQ(controller.rootControllerAtActivation, controller.GetRootControllers()->RootController())
        << "plug-ins present on the controller's root view controller";
    EXPECT_EQ(controller.GetSnapshotView(), nullptr) << "and went with the activation";
    // The display link's frame at the activation's moment, then the termination.
    EXPECT_EQ(controller.GetFramesRun(), 25);
    const std::vector<std::string> expected = {
        "-> applicationDidFinishLaunching()",
        "-> applicationDidBecomeActive()",
        // Start in the forced frame of the start, focus after it.
        "LifecycleLogger: Start",
        "LifecycleLogger: OnApplicationFocus(True)",
        "-> applicationWillResignActive()",
        "LifecycleLogger: OnApplicationFocus(False)",
        "LifecycleLogger: OnApplicationPause(True)",
        "-> applicationDidBecomeActive()",
        "LifecycleLogger: OnApplicationFocus(True)",
        "LifecycleLogger: OnApplicationPause(False)",
        "-> applicationWillTerminate()",
        "LifecycleLogger: OnApplicationQuit",
    };
    EXPECT_EQ(ScriptLines(log), expected) << log;
    EXPECT_NE(log.find("vorun-player: first scene Assets/Scenes/Presentation.vorun, 115 game objects\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("vorun-player: graphics API 3, renderer OpenGL ES 3 (11)\n"), std::string::npos) << log;
    // Mesa's driver filled the record, which was finalised and met the requirements.
    EXPECT_FALSE(g_FinalisedCaps.deviceName.empty());
    EXPECT_GE(g_FinalisedCaps.glLevel, 2);
    EXPECT_GE(g_FinalisedCaps.glVersion, 30);
    EXPECT_TRUE(g_FinalisedCaps.compilesGLSLES3);
    EXPECT_EQ(g_FinalisedCaps.requirementProblem, "");
    // A clean-up after the termination's (a quit handler's, then the termination) does nothing.
    testing::internal::CaptureStdout();
    VorunCleanup();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(controller.GetVorunView().GetLayer().GetWidth(), 64u);
    EXPECT_EQ(controller.GetVorunView().GetLayer().GetHeight(), 96u);
    // The launch chose the GL layer's class for the selected API before it made the view.
    EXPECT_EQ(controller.GetVorunView().GetLayerClass(), CAEAGLLayerClass());
    // The engine's display list holds the main display at the size its surface renders at.
    ASSERT_EQ(GetDisplayRecordCount(), 1u);
    ASSERT_NE(GetDisplayRecord(0), nullptr);
    EXPECT_EQ(GetDisplayRecord(0)->width, 64);
    EXPECT_EQ(GetDisplayRecord(0)->height, 96);
    // Scripts of the first scene already see that display.
    EXPECT_TRUE(g_FirstLoadSeen);
    EXPECT_EQ(g_ScriptDisplaysAtFirstLoad, std::vector<const void*>{FindDisplayRecordHandle(0)});
    // One file of the view's size per presented frame: every frame but the forced one of the
    // start.
    EXPECT_EQ(controller.GetFramesPresented(), 24);
    int64_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(frames))
    {
        ++written;
        EXPECT_EQ(PngSize(entry.path()), (std::pair<uint32_t, uint32_t>{64, 96})) << entry.path();
    }
    EXPECT_EQ(written, controller.GetFramesPresented());
    // The delegate heard of the surface before its first making, then of each making, and of each
    // presented frame's resolve.
    ASSERT_FALSE(controller.renderDelegate.calls.empty());
    EXPECT_EQ(controller.renderDelegate.calls.front(), "inited");
    for (size_t i = 1; i < controller.renderDelegate.calls.size(); ++i)
        EXPECT_EQ(controller.renderDelegate.calls[i], i % 2 == 1 ? "before" : "after") << i;
    EXPECT_GE(controller.renderDelegate.calls.size(), 3u);
    EXPECT_EQ(controller.renderDelegate.resolved, controller.GetFramesPresented());
}
} // namespace VorunShellSessionTests
