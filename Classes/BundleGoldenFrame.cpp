#include "Classes/BundleGoldenFrame.h"

#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"

#include <cstdint>
#include <filesystem>

void CheckThirdFrameWithGolden(const std::string& project, const std::string& goldenPath,
                               std::vector<std::string>& problems)
{
    ScopedTemporaryDirectory folder;
    const std::string bundle = WriteProjectBundleOrExit(folder, project);
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), 3);
    std::string third;
    std::vector<uint8_t> pixels;
    if (!ReadThirdFrame(run, frames.string(), third, pixels, problems))
        return;
    if (IsSingleColor(pixels))
        problems.push_back("the third frame is one colour: nothing is drawn");
    else if (const ::testing::AssertionResult matches = MatchesGoldenImage(third, goldenPath); !matches)
        problems.push_back(matches.message());
}
