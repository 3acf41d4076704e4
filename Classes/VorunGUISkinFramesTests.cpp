// The immediate-mode GUI with the built-in skin in a written scene: a camera and one of the demo's
// GUI scripts, Demo.GUITapCounter, whose OnGUI draws a box, a label and a button at fixed
// rectangles, or Demo.GUILayoutTapCounter, which lays a label and a button out in a boxed row.
// Booted by the application controller on the OpenGL ES device over Mesa in a child process (a
// death test) on the scripted clock with one tap on the button: the button answers once, the label
// shows the count, and the frame after the tap matches the committed golden image
// (TestImages/gui-skin-after-tap.png, TestImages/gui-layout-after-tap.png; RMS 1.5/255 per
// channel, 0.1% of pixels off by more than 8/255); VORUN_REWRITE_GOLDEN=1 accepts a new one.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Classes/UISceneTestSupport.h"
#include "Tools/DataWriter/GUIScriptScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kFrames = 20;
// Frames are 1/30 s apart: one before the tap at 0.3 s, one after it.
constexpr int kBeforeTap = 5;
constexpr int kAfterTap = 15;

// One scene: the script, where it puts its button and label, and the frame it must give.
struct GUIScene
{
    const char* script;
    // A tap on the button's centre, in fractions of the 160 x 240 screen from the top left.
    const char* events;
    // The label's rectangle, in pixels from the top left.
    PixelArea labelArea;
    const char* golden;
};

// The button's centre (80, 125).
constexpr GUIScene kFixedRectangles{
    "GUITapCounter", "0.3 tap 0.5 0.5208\n", {20, 50, 120, 30}, "/gui-skin-after-tap.png"};
// The row is laid out from the top left: the label at (4, 4, 62, 21), the button's centre (91, 14).
constexpr GUIScene kLaidOutRow{
    "GUILayoutTapCounter", "0.3 tap 0.56875 0.0583\n", {4, 4, 62, 21}, "/gui-layout-after-tap.png"};

void RunGUISkinFrames(const GUIScene& scene)
{
    std::vector<std::string> problems;
    ScopedTemporaryDirectory folder;
    const std::string bundle =
        WriteProjectBundleOrExit(folder, GUIScriptSceneJson({"Assembly-CSharp.dll", "Demo", scene.script}));
    const std::string log = RunBundleWithEvents(folder, bundle, scene.events, kFrames, problems);
    const std::filesystem::path frames = EventRunFrames(folder);
    if (LogLines(log, std::string(scene.script) + ": tap ") != std::vector<std::string>{"1"})
        problems.push_back("the button did not answer the tap once\n" + log);
    if (!FramesDifferIn(FramePath(frames.string(), kBeforeTap), FramePath(frames.string(), kAfterTap), scene.labelArea))
        problems.push_back("the label looks the same after the tap");
    if (const ::testing::AssertionResult matches = MatchesGoldenImage(
            FramePath(frames.string(), kAfterTap), std::string(VORUN_SHELL_TEST_IMAGES) + scene.golden);
        !matches)
        problems.push_back(matches.message());
    ReportProblemsAndExit(problems, "GUI skin frames checked");
}
} // namespace

TEST(VorunGUISkinFrames, TheBuiltInSkinDrawsTheBoxLabelAndButtonAndATapClicksTheButton)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunGUISkinFrames(kFixedRectangles), testing::ExitedWithCode(0), "GUI skin frames checked\n$");
}

TEST(VorunGUISkinFrames, AutomaticLayoutPlacesTheRowsControlsAndATapClicksTheLaidOutButton)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunGUISkinFrames(kLaidOutRow), testing::ExitedWithCode(0), "GUI skin frames checked\n$");
}
