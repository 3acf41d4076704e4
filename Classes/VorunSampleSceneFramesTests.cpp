// The first complete frames: the data writer's sample scene booted by the application controller
// on the scripted clock, as the player runs it, on the OpenGL ES device over Mesa (headless EGL),
// its presented frames written as PNG files through the view's layer. The child process (a death
// test) runs three frames on a screen of 80 x 120 points at scale 2; the third frame, the second
// presented (the start's first is not), is compared with the committed golden image
// TestImages/sample-scene-frame3.png; the data writer's variants with theirs: two halo lamps
// ("--halos"), shadowed lights ("--shadows"), the deferred shading and the light pre-pass paths
// ("--deferred", "--prepass"), also with the camera in high dynamic range ("--deferred-hdr",
// "--prepass-hdr"). VORUN_REWRITE_GOLDEN=1 accepts a new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Platform/QuartzCore/PNGFrameWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/sample-scene-frame3.png";
constexpr const char* kHalosGolden = VORUN_SHELL_TEST_IMAGES "/sample-scene-halos-frame3.png";
constexpr const char* kShadowedGolden = VORUN_SHELL_TEST_IMAGES "/shadowed-scene-frame3.png";
constexpr const char* kDeferredGolden = VORUN_SHELL_TEST_IMAGES "/deferred-scene-frame3.png";
constexpr const char* kPrePassGolden = VORUN_SHELL_TEST_IMAGES "/prepass-scene-frame3.png";
constexpr const char* kDeferredHDRGolden = VORUN_SHELL_TEST_IMAGES "/deferred-hdr-scene-frame3.png";
constexpr const char* kPrePassHDRGolden = VORUN_SHELL_TEST_IMAGES "/prepass-hdr-scene-frame3.png";

// The data writer's options of the sample scene's variant.
void RunSampleSceneFrames(const std::string& options, const char* golden)
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteSampleSceneBundleOrExit(folder, options);
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), 3);
    std::vector<std::string> problems;
    if (!run.succeeded)
        problems.push_back("the run ended with a failure");
    if (run.framesPresented != 2)
        problems.push_back("presented " + std::to_string(run.framesPresented) + " frames, not 2");
    const std::string third = (frames / "frame-000001.png").string();
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
    if (!ReadPNG(third, width, height, pixels) || width != 160 || height != 240)
        problems.push_back("the third frame is not a 160 x 240 PNG");
    else if (IsSingleColor(pixels))
        problems.push_back("the third frame is one colour: the scene is not drawn");
    else if (const ::testing::AssertionResult matches = MatchesGoldenImage(third, golden); !matches)
        problems.push_back(matches.message());
    ReportProblemsAndExit(problems, "sample scene frames checked");
}

// Without the golden (a checkout that left it out) only a rewrite run can make it.
bool CanCheck(const char* golden)
{
    const char* rewrite = std::getenv("VORUN_REWRITE_GOLDEN");
    return std::filesystem::exists(golden) || (rewrite != nullptr && std::string(rewrite) == "1");
}

// Runs the variant's frames in a child process and compares its third frame with its golden.
void CheckSampleSceneFrames(const std::string& options, const char* golden)
{
    if (!CanCheck(golden))
        GTEST_SKIP() << "no golden image: run with VORUN_REWRITE_GOLDEN=1 to write it";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunSampleSceneFrames(options, golden), testing::ExitedWithCode(0), "sample scene frames checked\n$");
}

TEST(VorunSampleSceneFrames, TheThirdFrameOfTheSampleSceneMatchesItsGolden) { CheckSampleSceneFrames("", kGolden); }

// The two lamps' halos, orange in front of the octahedron and blue above the cube, added over the scene.
TEST(VorunSampleSceneFrames, TheThirdFrameOfTheSampleSceneWithHalosMatchesItsGolden)
{
    CheckSampleSceneFrames("--halos", kHalosGolden);
}

// Rendered forward: the sun's four-cascade map collected into a screen-space mask, the spot
// light's map and the point light's cube received by the lit shaders.
TEST(VorunSampleSceneFrames, TheThirdFrameOfTheShadowedSampleSceneMatchesItsGolden)
{
    CheckSampleSceneFrames("--shadows", kShadowedGolden);
}

// The lit meshes drawn into the G-buffer and lit by the light pass, the prism's forward-only
// material drawn forward over them.
TEST(VorunSampleSceneFrames, TheThirdFrameOfTheDeferredSampleSceneMatchesItsGolden)
{
    CheckSampleSceneFrames("--deferred", kDeferredGolden);
}

// The lit meshes' normals drawn, lit into the light buffer and the meshes drawn again by their
// final passes, the prism's forward-only material drawn forward over them.
TEST(VorunSampleSceneFrames, TheThirdFrameOfThePrePassSampleSceneMatchesItsGolden)
{
    CheckSampleSceneFrames("--prepass", kPrePassGolden);
}

// In high dynamic range the lights add into the camera's own half-float target (the G-buffer's
// light buffer), which the camera stack copies to the screen; the pre-pass lights add into a black
// half-float light buffer.
TEST(VorunSampleSceneFrames, TheHighDynamicRangeDeferredSampleScenesMatchTheirGoldens)
{
    CheckSampleSceneFrames("--deferred-hdr", kDeferredHDRGolden);
    CheckSampleSceneFrames("--prepass-hdr", kPrePassHDRGolden);
}
} // namespace
