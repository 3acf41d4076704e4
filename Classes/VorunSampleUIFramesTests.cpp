// The data writer's UI sample (--sample-ui) booted by the application controller on the OpenGL ES
// device over Mesa in a child process (a death test), on the scripted clock, with the sample's
// event file (Samples/Demo/sample-ui-events.txt): a tap on the button, then a touch drag along the
// slider. The button's stored call reaches the demo's click counter, which shows the click in the
// label and logs it; the slider's value follows the finger and each change is logged. The frames
// before the tap, after it and after the drag match their committed golden images under TestImages
// (RMS 1.5/255 per channel, 0.1% of pixels off by more than 8/255); VORUN_REWRITE_GOLDEN=1 accepts
// new ones.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Classes/UISceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace VorunSampleUIFramesTests
{
constexpr int kFrames = 36;
// Frames are 1/30 s apart: before the tap at 0.3 s, after it (and the button's fade), after the
// drag that ends at 0.9 s.
struct GoldenFrame
{
    int index;
    const char* golden;
};
constexpr GoldenFrame kGoldenFrames[] = {
    {5, VORUN_SHELL_TEST_IMAGES "/sample-ui-before-tap.png"},
    {16, VORUN_SHELL_TEST_IMAGES "/sample-ui-after-tap.png"},
    {kFrames - 2, VORUN_SHELL_TEST_IMAGES "/sample-ui-after-drag.png"},
};
// The label's rectangle in the 160 x 240 frame (rows from the top): 150 x 40 units centred 30
// units above the middle.
constexpr PixelArea kLabelArea{5, 70, 150, 40};
// The finger presses the track at a quarter of the screen's width, 40 of the slider's 120 units
// from its left end past its 20, and lifts at three quarters.
constexpr float kPressedValue = 20.0f / 120.0f;
constexpr float kReleasedValue = 100.0f / 120.0f;

void CheckSliderValues(const std::vector<std::string>& values, std::vector<std::string>& problems)
{
    if (values.empty())
    {
        problems.push_back("the slider's changes were not logged");
        return;
    }
    const float first = std::strtof(values.front().c_str(), nullptr);
    const float last = std::strtof(values.back().c_str(), nullptr);
    if (std::fabs(first - kPressedValue) > 0.02f)
        problems.push_back("the press on the track set the slider to " + values.front());
    if (std::fabs(last - kReleasedValue) > 0.02f)
        problems.push_back("the slider ended at " + values.back());
    for (size_t k = 1; k < values.size(); ++k)
        if (std::strtof(values[k].c_str(), nullptr) < std::strtof(values[k - 1].c_str(), nullptr))
            problems.push_back("the slider went back from " + values[k - 1] + " to " + values[k]);
}

void RunSampleUIFrames()
{
    std::vector<std::string> problems;
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteSampleBundleOrExit(folder, "--sample-ui");
    std::ifstream file(VORUN_SAMPLE_UI_EVENTS);
    const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string log = RunBundleWithEvents(folder, bundle, script, kFrames, problems);
    const std::filesystem::path frames = EventRunFrames(folder);

    const std::vector<std::string> clicks = LogLines(log, "ClickCounter: click ");
    if (clicks != std::vector<std::string>{"1 shown"})
        problems.push_back("the clicks logged: " + std::to_string(clicks.size()) + "\n" + log);
    CheckSliderValues(LogLines(log, "ClickCounter: slider at "), problems);
    const std::string before = FramePath(frames.string(), kGoldenFrames[0].index);
    const std::string after = FramePath(frames.string(), kGoldenFrames[1].index);
    if (!FramesDifferIn(before, after, kLabelArea))
        problems.push_back("the label looks the same after the click");
    for (const GoldenFrame& frame : kGoldenFrames)
        if (const ::testing::AssertionResult matches =
                MatchesGoldenImage(FramePath(frames.string(), frame.index), frame.golden);
            !matches)
            problems.push_back(matches.message());
    ReportProblemsAndExit(problems, "UI sample frames checked");
}

TEST(VorunSampleUIFrames, ATapClicksTheButtonAndADragMovesTheSlider)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunSampleUIFrames(), testing::ExitedWithCode(0), "UI sample frames checked\n$");
}
} // namespace VorunSampleUIFramesTests
