// The demo's API tour over the real loop: Samples/Demo/api-tour.json written by the data writer,
// booted by the application controller on the OpenGL ES device over Mesa and the scripted clock
// with the demo's tap file (Samples/Demo/api-tour-events.txt) in a child process (a death test).
// Its behaviour, Demo.ApiTour, builds the marker's quad, moves it under each tap and turns it by
// 45 degrees: frames before the first tap, between the taps and after the second show it at the
// centre upright, under the first tap as a diamond and under the second upright again.
#include "Classes/BundleBootTestSupport.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Platform/UIKit/ShellEventScript.h"
#include "Platform/UIKit/UIApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace VorunApiTourFramesTests
{
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 240;
// The marker's material colour and the camera's clear colour (0.1 a channel), in eight bits.
constexpr uint8_t kMarker[3] = {255, 128, 0};
constexpr uint8_t kClear[3] = {26, 26, 26};
constexpr int kTolerance = 2;
constexpr int kFrameLimit = 45;

// A point of a frame, top-down, and whether the marker covers it.
struct Probe
{
    const char* where;
    int x;
    int y;
    bool covered;
};

// The quad is 2 units a side, 10 units from a camera with a 60 degree view: 20.8 pixels a unit, so
// its edge lies 20.8 pixels from its centre upright and its corners 29.4 pixels turned by 45
// degrees. A point 17 pixels off diagonally lies inside the upright quad only, one 25 pixels off
// horizontally inside the diamond only.
struct FrameCase
{
    int frame;
    std::vector<Probe> probes;
};

// The taps land at (0.25, 0.75) and (0.75, 0.25) of the window, top-down.
constexpr int kCentreX = 80, kCentreY = 120;
constexpr int kFirstX = 40, kFirstY = 180;
constexpr int kSecondX = 120, kSecondY = 60;

const FrameCase kCases[] = {
    {10,
     {{"centre", kCentreX, kCentreY, true},
      {"centre, diagonally off", kCentreX + 17, kCentreY - 17, true},
      {"centre, right of the upright edge", kCentreX + 25, kCentreY, false},
      {"first tap", kFirstX, kFirstY, false}}},
    {22,
     {{"first tap", kFirstX, kFirstY, true},
      {"first tap, diagonally off", kFirstX + 17, kFirstY - 17, false},
      {"first tap, towards the right corner", kFirstX + 25, kFirstY, true},
      {"centre", kCentreX, kCentreY, false}}},
    {kFrameLimit - 2,
     {{"second tap", kSecondX, kSecondY, true},
      {"second tap, diagonally off", kSecondX - 17, kSecondY + 17, true},
      {"second tap, left of the upright edge", kSecondX - 25, kSecondY, false},
      {"first tap", kFirstX, kFirstY, false},
      {"centre", kCentreX, kCentreY, false}}},
};

std::string ReadText(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool Near(const uint8_t* pixel, const uint8_t* expected)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(pixel[c]) - int(expected[c])) > kTolerance)
            return false;
    return true;
}

void CheckFrame(const std::string& folder, const FrameCase& c, std::vector<std::string>& problems)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%06d.png", c.frame);
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    if (!ReadPNG(folder + name, width, height, pixels) || width != kWidth || height != kHeight)
    {
        problems.push_back(std::string(name + 1) + " is not a 160 x 240 PNG");
        return;
    }
    for (const Probe& probe : c.probes)
    {
        const uint8_t* pixel = &pixels[(size_t(probe.y) * kWidth + size_t(probe.x)) * 4];
        if (!Near(pixel, probe.covered ? kMarker : kClear))
            problems.push_back(std::string(name + 1) + ", " + probe.where + ": " + std::to_string(pixel[0]) + ", " +
                               std::to_string(pixel[1]) + ", " + std::to_string(pixel[2]) + " is not the " +
                               (probe.covered ? "marker's colour" : "clear colour"));
    }
}

void RunApiTourFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = folder / "bundle";
    WriteBundleOrExit(VORUN_API_TOUR_SAMPLE, bundle);
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    std::vector<std::string> problems;
    const BundleFramesRun run =
        RunBundleFramesOnGLES(bundle, frames.string(), kFrameLimit,
                              [&](VorunAppController&)
                              {
                                  std::vector<ShellEvent> events;
                                  std::string error;
                                  if (!ParseShellEvents(ReadText(VORUN_API_TOUR_EVENTS), events, error))
                                      problems.push_back("the tap file: " + error);
                                  UIApplication::Shared()->SetEvents(events);
                              });
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    if (run.framesPresented != kFrameLimit - 1)
        problems.push_back("presented " + std::to_string(run.framesPresented) + " frames");
    for (const FrameCase& c : kCases)
        CheckFrame(frames.string(), c, problems);
    ReportProblemsAndExit(problems, "api tour frames checked");
}

TEST(VorunApiTourFrames, TheMarkerMovesUnderEachTapAndTurns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunApiTourFrames(), testing::ExitedWithCode(0), "api tour frames checked\n$");
}
} // namespace VorunApiTourFramesTests
