// The immediate-mode GUI with the built-in skin in a written scene: a camera and one of the demo's
// GUI scripts, Demo.GUITapCounter, whose OnGUI draws a box, a label and a button at fixed
// rectangles, or Demo.GUILayoutTapCounter, which lays a label and a button out in a boxed row, or
// Demo.GUILayoutPanel, whose titled row also holds a text field and a slider: a tap on the field
// opens the shell's keyboard, whose typed text and done button put the text in the field, and a
// touch drag moves the slider by the drag over its pixels per value
// (TestImages/gui-panel-after-edits.png).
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

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace VorunGUISkinFramesTests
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

// The panel's row: the count, the button, the text field and a slider of 40 over 0..10 whose track
// (padding -1 each side) and thumb (10 wide) give (40 + 2 - 10) / 10 = 3.2 pixels per value.
constexpr float kPanelPixelsPerValue = 3.2f;
constexpr int kPanelFrames = 45;
constexpr int kPanelAfterEdits = 40;
constexpr float kPanelDragPixels = 16.0f;

void RunGUIPanelFrames()
{
    std::vector<std::string> problems;
    ScopedTemporaryDirectory folder;
    const std::string bundle =
        WriteProjectBundleOrExit(folder, GUIScriptSceneJson({"Assembly-CSharp.dll", "Demo", "GUILayoutPanel"}));
    // The button, the field, then a drag of the slider's thumb (16 of the 160 pixels).
    const std::string events = "0.3 tap 0.29 0.125\n"
                               "0.5 tap 0.48 0.125\n"
                               "0.6 keyboard-type hi\n"
                               "0.7 keyboard-toolbar done\n"
                               "0.9 touch-down 1 0.725 0.1\n"
                               "1.0 touch-move 1 0.825 0.1\n"
                               "1.1 touch-up 1 0.825 0.1\n";
    const std::string log = RunBundleWithEvents(folder, bundle, events, kPanelFrames, problems);
    const std::filesystem::path frames = EventRunFrames(folder);
    if (LogLines(log, "GUILayoutPanel: tap ") != std::vector<std::string>{"1"})
        problems.push_back("the button did not answer the tap once\n" + log);
    if (LogLines(log, "GUILayoutPanel: text ") != std::vector<std::string>{"abhi"})
        problems.push_back("the field did not take the keyboard's text once\n" + log);
    const std::vector<std::string> values = LogLines(log, "GUILayoutPanel: value ");
    char expected[32];
    std::snprintf(expected, sizeof(expected), "%.3f", kPanelDragPixels / kPanelPixelsPerValue);
    if (values.empty() || values.back() != expected)
        problems.push_back(std::string("the slider did not end at ") + expected + "\n" + log);
    if (const ::testing::AssertionResult matches =
            MatchesGoldenImage(FramePath(frames.string(), kPanelAfterEdits),
                               std::string(VORUN_SHELL_TEST_IMAGES) + "/gui-panel-after-edits.png");
        !matches)
        problems.push_back(matches.message());
    ReportProblemsAndExit(problems, "GUI panel frames checked");
}

TEST(VorunGUISkinFrames, APanelsButtonFieldAndSliderAnswerATapTheKeyboardAndADrag)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunGUIPanelFrames(), testing::ExitedWithCode(0), "GUI panel frames checked\n$");
}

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
} // namespace VorunGUISkinFramesTests
