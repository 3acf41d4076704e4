// The sample scene with shadows (the data writer's --shadows variant) rendered forward on the
// OpenGL ES device over Mesa: the sun's four-cascade map collected into a screen-space mask, the
// spot light's map and the point light's cube received by the lit shaders. The third frame, the
// second presented, is compared with TestImages/shadowed-scene-frame3.png under the sample scene's
// tolerance. VORUN_REWRITE_GOLDEN=1 accepts a new image.
#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"
#include "Platform/QuartzCore/PNGFrameWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
constexpr const char* kGolden = VORUN_SHELL_TEST_IMAGES "/shadowed-scene-frame3.png";

void RunShadowedSceneFrames()
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteSampleSceneBundleOrExit(folder, "--shadows");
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
    else if (const ::testing::AssertionResult matches = MatchesGoldenImage(third, kGolden); !matches)
        problems.push_back(matches.message());
    ReportProblemsAndExit(problems, "shadowed scene frames checked");
}

TEST(VorunShadowedSceneFrames, TheThirdFrameOfTheShadowedSceneMatchesItsGolden)
{
    const char* rewrite = std::getenv("VORUN_REWRITE_GOLDEN");
    if (!std::filesystem::exists(kGolden) && (rewrite == nullptr || std::string(rewrite) != "1"))
        GTEST_SKIP() << "no golden image: run with VORUN_REWRITE_GOLDEN=1 to write it";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunShadowedSceneFrames(), testing::ExitedWithCode(0), "shadowed scene frames checked\n$");
}
} // namespace
