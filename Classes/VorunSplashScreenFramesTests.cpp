// The splash screen end to end: the data writer's sample scene with the splash screen on (two
// logos of 2 s, the engine logo below, from the written built-in resource file) booted by the
// application controller on the scripted clock, on the OpenGL ES device over Mesa, its presented
// frames written as PNG files. The child process (a death test) runs on a screen of 80 x 120
// points at scale 2 until the splash has finished and the scene shows; three frames are compared
// with the committed golden images under TestImages/: the first (the background alone), the one
// at 0.4 s (both logos half faded in) and one half way through the fade-out over the first scene.
// VORUN_REWRITE_GOLDEN=1 accepts new images.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Classes/VorunAppController.h"
#include "Classes/VorunInitRuntime.h"
#include "Platform/QuartzCore/GL/PNGFrameWriter.h"
#include "Runtime/Graphics/ScreenManager/SplashScreen/SplashScreen.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace VorunSplashScreenFramesTests
{
constexpr const char* kGoldenBackground = VORUN_SHELL_TEST_IMAGES "/splash-background.png";
constexpr const char* kGoldenHalfFade = VORUN_SHELL_TEST_IMAGES "/splash-logos-half-faded-in.png";
constexpr const char* kGoldenFadeOut = VORUN_SHELL_TEST_IMAGES "/splash-fade-out-over-scene.png";
// At 30 frames a second: 0.4 s is frame 12; the fade-out frame is 8 before the finishing one.
constexpr int64_t kHalfFadeFrame = 12;
constexpr int64_t kFramesBeforeFinish = 8;
constexpr int64_t kFrameLimit = 200;

struct SplashRun
{
    VorunAppController* controller = nullptr;
    // The presented-frame index (the PNG's number) of the frame each state began in.
    int64_t stateFrames[4] = {-1, -1, -1, -1};
    bool inputBeforeFinish = false;
};
SplashRun g_Run;

void RecordSplashState(int32_t state)
{
    if (state < 0 || state > 3 || g_Run.controller == nullptr)
        return;
    g_Run.stateFrames[state] = g_Run.controller->GetFramesPresented();
    if (state == kSplashFinished)
        g_Run.inputBeforeFinish = IsInputInitialised();
}

std::string FramePath(const std::filesystem::path& frames, int64_t index)
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%06lld.png", static_cast<long long>(index));
    return (frames / name).string();
}

void CheckFrame(const std::string& frame, const char* golden, const char* what, std::vector<std::string>& problems)
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    if (!ReadPNG(frame, width, height, pixels) || width != 160 || height != 240)
        problems.push_back(std::string(what) + ": not a 160 x 240 PNG");
    else if (const ::testing::AssertionResult matches = MatchesGoldenImage(frame, golden); !matches)
        problems.push_back(std::string(what) + ": " + matches.message());
}

void RunSplashScreenFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteSampleSceneBundleOrExit(folder, "--splash");
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run =
        RunBundleFramesOnGLES(bundle, frames.string(), kFrameLimit,
                              [](VorunAppController& controller)
                              {
                                  g_Run.controller = &controller;
                                  GlobalCallbacks::Get().splashScreenStateChanged.Register(&RecordSplashState);
                              });
    g_Run.controller = nullptr;
    std::vector<std::string> problems;
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    const int64_t finished = g_Run.stateFrames[kSplashFinished];
    if (g_Run.stateFrames[kSplashShowingLogos] != 0)
        problems.push_back("the splash did not begin before the first frame");
    if (finished < 0)
        problems.push_back("the splash did not finish within " + std::to_string(kFrameLimit) + " frames");
    else if (finished < g_Run.stateFrames[kSplashFadingOut] + 15)
        problems.push_back("the fade-out took " + std::to_string(finished - g_Run.stateFrames[kSplashFadingOut]) +
                           " frames, less than its half second");
    if (g_Run.inputBeforeFinish)
        problems.push_back("input reached the engine before the splash finished");
    if (!IsInputInitialised())
        problems.push_back("input was never started after the splash");
    if (problems.empty())
    {
        CheckFrame(FramePath(frames, 0), kGoldenBackground, "the first frame", problems);
        CheckFrame(FramePath(frames, kHalfFadeFrame), kGoldenHalfFade, "the half-faded logos", problems);
        CheckFrame(FramePath(frames, finished - kFramesBeforeFinish), kGoldenFadeOut, "the fade-out", problems);
    }
    ReportProblemsAndExit(problems, "splash screen frames checked");
}

TEST(VorunSplashScreenFrames, TheBackgroundTheHalfFadedLogosAndTheFadeOutMatchTheirGoldens)
{
    const char* rewrite = std::getenv("VORUN_REWRITE_GOLDEN");
    const bool rewriting = rewrite != nullptr && std::string(rewrite) == "1";
    // Without the goldens (a checkout that left them out) only a rewrite run can make them.
    for (const char* golden : {kGoldenBackground, kGoldenHalfFade, kGoldenFadeOut})
        if (!std::filesystem::exists(golden) && !rewriting)
            GTEST_SKIP() << "no golden image: run with VORUN_REWRITE_GOLDEN=1 to write it";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunSplashScreenFrames(), testing::ExitedWithCode(0), "splash screen frames checked\n$");
}
} // namespace VorunSplashScreenFramesTests
