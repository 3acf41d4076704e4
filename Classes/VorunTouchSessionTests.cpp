// A session of touches and sensor samples in one process: a bundle written by the data writer,
// whose script logs the touches, the mouse buttons and the mouse position it reads every frame,
// booted by the application controller on the scripted clock with a scripted event file (a tap,
// a two-finger drag, accelerometer samples).
#include "Classes/ShellProcess.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/Views/UIScreen.h"
#include "Runtime/Files/FilesTestHelpers.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Input/GUIEventManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> TouchLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream stream(log);
    for (std::string line; std::getline(stream, line);)
        if (line.rfind("TouchLogger:", 0) == 0)
            lines.push_back(line.substr(12));
    return lines;
}

size_t FirstLineWith(const std::vector<std::string>& lines, const std::string& text, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos)
            return i;
    return lines.size();
}

TEST(VorunTouchSession, TouchesReachTheScriptFrameByFrameAndDriveTheMouse)
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = folder / "bundle";
    const std::string command =
        std::string(VORUN_DATA_WRITER) + " " + VORUN_TOUCH_SAMPLE + " " + bundle + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SetMainBundlePath(bundle);
    // 32 × 48 points at scale 2: the engine's screen is 64 × 96 pixels.
    UIScreen::MainScreen().widthPoints = 32.0f;
    UIScreen::MainScreen().heightPoints = 48.0f;
    const char* argv[] = {"vorun-player"};
    VorunInitRuntime(1, argv);
    RegisterGfxDeviceGLES();

    // Frames every 1/30 s. The tap begins and ends between two frames; two fingers go down
    // together, the first moves twice within one frame, then they lift one after the other.
    std::vector<ShellEvent> events;
    std::string error;
    ASSERT_TRUE(ParseShellEvents("0.41 tap 0.5 0.5\n"
                                 "0.42 accelerometer 0.5 0.25 -1\n"
                                 "0.51 touch-down 1 0.25 0.25\n"
                                 "0.51 touch-down 2 0.75 0.25\n"
                                 "0.55 touch-move 1 0.25 0.5\n"
                                 "0.56 touch-move 1 0.25 0.75\n"
                                 "0.61 touch-up 2 0.75 0.25\n"
                                 "0.65 accelerometer 0 1 0\n"
                                 "0.71 touch-up 1 0.25 0.75\n"
                                 "0.9 terminate\n",
                                 events, error))
        << error;
    ScriptedShellClock clock;
    UIApplication application(clock);
    application.SetEvents(events);
    VorunAppController controller;
    testing::internal::CaptureStdout();
    EXPECT_EQ(application.Run(controller), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    const std::vector<std::string> lines = TouchLines(log);
    ASSERT_FALSE(lines.empty()) << log;

    // The tap: Began in one frame, Ended in the next, then gone; one finger holds "mouse 0".
    const size_t tap = FirstLineWith(lines, "B(32,48 d0,0)");
    ASSERT_LT(tap + 2, lines.size()) << log;
    EXPECT_EQ(lines[tap], " 0B(32,48 d0,0) mouse 10 at 32,48") << log;
    EXPECT_EQ(lines[tap + 1], " 0E(32,48 d0,0) mouse 00 at 32,48") << log;
    EXPECT_EQ(lines[tap + 2], " mouse 00 at 32,48") << log;

    // Two fingers: both buttons held, the mouse at their average.
    const size_t down = FirstLineWith(lines, "B(16,72 d0,0)", tap);
    ASSERT_LT(down + 3, lines.size()) << log;
    EXPECT_EQ(lines[down], " 0B(16,72 d0,0) 1B(48,72 d0,0) mouse 11 at 32,72") << log;
    // Two moves of one frame: one Moved with their summed delta; the other finger Stationary.
    const size_t moved = FirstLineWith(lines, "M(", down);
    ASSERT_LT(moved, lines.size()) << log;
    EXPECT_EQ(lines[moved], " 0M(16,24 d0,-48) 1S(48,72 d0,0) mouse 11 at 32,48") << log;
    // The second finger lifts: "mouse 1" is released, "mouse 0" held.
    const size_t lifted = FirstLineWith(lines, "1E(", moved);
    ASSERT_LT(lifted + 1, lines.size()) << log;
    EXPECT_EQ(lines[lifted], " 0S(16,24 d0,0) 1E(48,72 d0,0) mouse 10 at 32,48") << log;
    EXPECT_EQ(lines[lifted + 1], " 0S(16,24 d0,0) mouse 10 at 16,24") << log;
    const size_t up = FirstLineWith(lines, "0E(", lifted);
    ASSERT_LT(up + 1, lines.size()) << log;
    EXPECT_EQ(lines[up], " 0E(16,24 d0,0) mouse 00 at 16,24") << log;
    EXPECT_EQ(lines[up + 1], " mouse 00 at 16,24") << log;

    // Every frame's GUI events were cleared by its player loop.
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 0u);
}
} // namespace
