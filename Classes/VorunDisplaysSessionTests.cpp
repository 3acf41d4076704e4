// Displays from start to end: the data writer's sample scene (a camera and its meshes) booted by
// the application controller on Mesa, drawn at a rendering resolution of 640 x 360 on a screen of
// 1280 x 720 pixels, while the event file connects an external screen of 1920 x 1080, turns the
// device to landscape and disconnects the screen; then the main connection asks for a rendering
// size of its own. After each step the main screen's PNG frames,
// the surfaces' sizes and the engine's display list are checked (in a child process, as the
// engine boots once per process).
#include "Classes/BundleBootTestSupport.h"
#include "Classes/ShellDisplayConnections.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreenList.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/ScreenManager/PlatformEvents/DisplayRecords.h"
#include "Runtime/Graphics/ScreenManager/ScreenManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace VorunDisplaysSessionTests
{
constexpr const char* kEvents = "0.20 screen-connect 1 1920 1080\n"
                                "0.40 device-orientation 3\n"
                                "0.60 screen-disconnect 1\n";

struct Size
{
    uint32_t width;
    uint32_t height;
};

std::string SizeText(uint32_t width, uint32_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// The newest presented frame of a folder has that size.
void CheckNewestFrame(const std::filesystem::path& folder, int64_t presented, Size expected, const char* step,
                      std::vector<std::string>& problems)
{
    // Frames are numbered from zero, so the newest of `presented` frames has the number one below
    // the count: 1 presented gives frame-000000.png. A count of 0 gives a name with a minus sign,
    // which ends up reported as a missing frame. The buffer holds even the longest 64-bit number.
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%06lld.png", static_cast<long long>(presented - 1));
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    if (!ReadPNG((folder / name).string(), width, height, pixels))
        problems.push_back(std::string(step) + ": no frame " + (folder / name).string());
    else if (width != expected.width || height != expected.height)
        problems.push_back(std::string(step) + ": the frame is " + SizeText(width, height) + ", not " +
                           SizeText(expected.width, expected.height));
}

// `system` is the size of the screen's own buffer and `target` the size the engine renders at. The
// two are compared separately, so one step can report both, and the step's name leads each message
// to tell the calls apart.
void CheckSurface(const VorunDisplaySurfaceBase* surface, Size system, Size target, const char* step,
                  std::vector<std::string>& problems)
{
    if (surface == nullptr)
    {
        // A missing surface is recorded rather than fatal, so the later steps still run and
        // report.
        problems.push_back(std::string(step) + ": no surface");
        return;
    }
    if (surface->systemWidth != system.width || surface->systemHeight != system.height)
        problems.push_back(std::string(step) + ": the screen's buffer is " +
                           SizeText(surface->systemWidth, surface->systemHeight));
    if (surface->targetWidth != target.width || surface->targetHeight != target.height)
        problems.push_back(std::string(step) + ": the engine draws at " +
                           SizeText(surface->targetWidth, surface->targetHeight));
}

void RunDisplaysSession()
{
    ScopedTemporaryDirectory folder;
    const std::string sample = folder / "sample";
    const std::string command = std::string(VORUN_DATA_WRITER) + " --sample-scene " + sample + " >/dev/null";
    // Only the writer's standard output is dropped, so its errors still reach the test's log. The
    // set-up failures leave with codes of their own, 2 here and 3 for the event script, and either
    // fails the test, which expects 0.
    if (std::system(command.c_str()) != 0)
        std::_Exit(2);
    const std::string bundle = folder / "bundle";
    WriteBundleOrExit(sample + "/project.json", bundle);
    SetMainBundlePath(bundle);
    // 640 x 360 points at a scale of 2 make the screen of 1280 x 720 pixels that the first step
    // expects.
    UIScreen& main = UIScreen::MainScreen();
    main.widthPoints = 640.0f;
    main.heightPoints = 360.0f;
    main.scale = 2.0f;
    const char* argv[] = {"vorun-player", "-force-gfx-direct"};
    VorunInitRuntime(2, argv);
    RegisterGfxDeviceGLES();
    // Asked for before the application runs, so the main surface already has the smaller target at
    // the first check.
    GetScreenManager().RequestResolution(640, 360, 1, 60);

    ScriptedShellClock clock;
    UIApplication application(clock);
    std::vector<ShellEvent> events;
    std::string error;
    if (!ParseShellEvents(kEvents, events, error))
        std::_Exit(3);
    application.SetEvents(events);
    VorunAppController controller;
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    controller.SetPngOutputFolder(frames.string());
    // The limit ends the run, so it has to leave room for the last check at 0.75 s. If it is too
    // low, the count of steps after the run shows it.
    controller.SetFrameLimit(48);
    // The callbacks below hold this list and the step counter by reference. Both are locals of
    // this function, which is valid because the callbacks fire inside `application.Run` further
    // down.
    std::vector<std::string> problems;
    // The application controller makes the display manager at launch.
    const auto displays = [] { return &DisplayManager::Instance(); };
    RunLoop& loop = application.MainRunLoop();
    int stepsChecked = 0;

    loop.PerformAfterDelay(
        0.15,
        [&]
        {
            ++stepsChecked;
            // The written frame has the screen's size although the engine renders at 640 x 360, so
            // the picture is checked after it has been scaled to the screen.
            CheckNewestFrame(frames, controller.GetFramesPresented(), {1280, 720}, "before", problems);
            CheckSurface(displays()->mainDisplay().displaySurface, {1280, 720}, {640, 360}, "before", problems);
            if (GetDisplayRecordCount() != 1)
                problems.push_back("before: the engine lists " + std::to_string(GetDisplayRecordCount()) + " displays");
        });
    loop.PerformAfterDelay(
        0.25,
        [&]
        {
            // Counted on entry, before the early return below, so the counter tells which steps
            // were reached and not which passed.
            ++stepsChecked;
            const std::vector<UIScreen*> screens = UIScreenScreens();
            // The size is tested first because the last condition, and the code after this block,
            // index `screens[1]`.
            if (screens.size() != 2 || GetDisplayRecordCount() != 2 || FindDisplayRecordIndex(screens[1]) != 1)
            {
                problems.push_back("connected: the engine's list is not the main screen, then the external one");
                return;
            }
            // This look at the surface has to come before `GetDisplayRecord(1)`: that call is the
            // engine's first touch of the display, after which a surface of 1920 x 1080 is
            // expected.
            DisplayConnection* external = (*displays())[screens[1]];
            if (external == nullptr || external->displaySurface != nullptr)
                problems.push_back("connected: the external screen has a surface before the engine touches it");
            // The engine touches display 1 (as a script activating it does).
            const DisplayRecord* record = GetDisplayRecord(1);
            if (record == nullptr || record->width != 1920 || record->height != 1080)
                problems.push_back("connected: display 1 is not activated at 1920 x 1080");
            if (external != nullptr)
            {
                // Both sizes are the screen's own: the 640 x 360 request made at the start applies
                // to the main screen only.
                CheckSurface(external->displaySurface, {1920, 1080}, {1920, 1080}, "connected", problems);
                const UIWindow* window = controller.GetDisplayConnections()->GetWindow(*external);
                if (window == nullptr || !window->IsKeyWindow())
                    problems.push_back("connected: the external screen has no key window");
            }
        });
    loop.PerformAfterDelay(0.35,
                           [&]
                           {
                               ++stepsChecked;
                               // The count of 1 is fixed because the controller's count is used
                               // for the main screen's folder. It selects frame-000000.png, the
                               // first frame of the external screen.
                               CheckNewestFrame(frames / "screen-1", 1, {1920, 1080}, "presented", problems);
                           });
    loop.PerformAfterDelay(
        0.45,
        [&]
        {
            ++stepsChecked;
            CheckNewestFrame(frames, controller.GetFramesPresented(), {720, 1280}, "rotated", problems);
            // The rotation swaps width and height of both sizes: the buffer goes from 1280 x 720
            // to 720 x 1280 and the target from 640 x 360 to 360 x 640.
            CheckSurface(displays()->mainDisplay().displaySurface, {720, 1280}, {360, 640}, "rotated", problems);
            if (GetDisplayRecordCount() != 2)
                problems.push_back("rotated: the engine's list changed");
        });
    loop.PerformAfterDelay(
        0.65,
        [&]
        {
            ++stepsChecked;
            if (UIScreenScreens().size() != 1 || displays()->displayCount() != 1)
                problems.push_back("disconnected: the external screen is still known");
            // The engine's list keeps its length of 2 after the disconnection, and index 1 just
            // yields no record. The display manager, in contrast, drops the connection and counts
            // 1.
            if (GetDisplayRecordCount() != 2 || GetDisplayRecord(1) != nullptr)
                problems.push_back("disconnected: display 1's record is not free");
            CheckNewestFrame(frames, controller.GetFramesPresented(), {720, 1280}, "disconnected", problems);
        });
    // The main connection asks for a smaller rendering size: the present after the request still
    // shows the old one, the frames after it the new one.
    loop.PerformAfterDelay(0.68, [&] { displays()->mainDisplay().RequestRenderingResolution(180, 320); });
    loop.PerformAfterDelay(
        0.75,
        [&]
        {
            ++stepsChecked;
            // The request is given in the rotated orientation, half of 360 x 640. Only the target
            // follows it, while the screen's buffer stays at 720 x 1280.
            CheckSurface(displays()->mainDisplay().displaySurface, {720, 1280}, {180, 320}, "requested", problems);
            const DisplayConnection& main = displays()->mainDisplay();
            // A cleared flag shows that the surface was already rebuilt for the request. The sizes
            // are whole numbers, which a double holds exactly, so comparing with != is sound.
            if (main.needRecreateSurface || main.requestedRenderingWidth != 180.0 ||
                main.requestedRenderingHeight != 320.0)
                problems.push_back("requested: the main connection does not read 180 x 320");
        });
    if (application.Run(controller) != 0)
        problems.push_back("the run ended with a failure");
    // A callback that never fired would leave no problem behind, so the count guards against a run
    // that passes by checking nothing. The callback that requests the new size is not counted.
    if (stepsChecked != 6)
        problems.push_back("only " + std::to_string(stepsChecked) + " of the 6 steps were checked");
    if (!std::filesystem::exists(frames / "screen-1"))
        problems.push_back("the external screen wrote no frames");
    ReportProblemsAndExit(problems, "displays session checked");
}

TEST(VorunDisplaysSession, AnExternalScreenARotationAndADisconnectionFollowEachStep)
{
    // This style starts the test binary anew for the child instead of going on from a fork, so the
    // engine boots in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against the child's standard error and is anchored at the end, so
    // nothing may be printed there after the closing message.
    EXPECT_EXIT(RunDisplaysSession(), testing::ExitedWithCode(0), "displays session checked\n$");
}
} // namespace VorunDisplaysSessionTests
