/*
 * Goes from project text to a verdict on its last frame: files and bundle go into a temporary
 * folder, the bundle runs there, and the frame read back is tested in stages. Failures are
 * appended to the caller's list, and a stage whose result the later ones need returns early.
 */
#include "Classes/BundleGoldenFrame.h"

#include "Classes/BundleBootTestSupport.h"
#include "Classes/GoldenImage.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

void CheckLastFrameWithGolden(const std::string& project, const std::string& goldenPath, int64_t frameLimit,
                              std::vector<std::string>& problems, const ProjectFiles& files,
                              const ThirdFrameCheck& check)
{
    ScopedTemporaryDirectory folder;
    // Each stream is a temporary that closes at the end of its statement, so the contents are on
    // disk before the bundle is written and run.
    for (const auto& [name, contents] : files)
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(contents.data()), std::streamsize(contents.size()));
    const std::string bundle = WriteProjectBundleOrExit(folder, project);
    const std::filesystem::path frames = folder / "png";
    std::filesystem::create_directories(frames);
    const BundleFramesRun run = RunBundleFramesOnGLES(bundle, frames.string(), frameLimit);
    std::string last;
    std::vector<uint8_t> pixels;
    if (!ReadLastFrame(run, frames.string(), frameLimit, last, pixels, problems))
        return;
    if (IsSingleColor(pixels))
    {
        problems.push_back("the last frame is one colour: nothing is drawn");
        return;
    }
    if (check)
        check(pixels, problems);
    // Reached even when the check added problems, so one run can report both a failed check and a
    // golden mismatch.
    if (const ::testing::AssertionResult matches = MatchesGoldenImage(last, goldenPath); !matches)
        problems.push_back(matches.message());
}

void CheckThirdFrameWithGolden(const std::string& project, const std::string& goldenPath,
                               std::vector<std::string>& problems, const ProjectFiles& files,
                               const ThirdFrameCheck& check)
{
    CheckLastFrameWithGolden(project, goldenPath, 3, problems, files, check);
}
