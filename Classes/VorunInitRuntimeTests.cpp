/*
 * Checks how the shell turns a build's graphics API codes into its own candidate list, and that a
 * pause call made off the main thread prints a single warning. RenderingAPIs lends a stack-held
 * BuildSettings to the manager context for one query, and the table test compares what comes back
 * with the expected list.
 */
#include "Classes/VorunInitRuntime.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/ManagerContext.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
std::vector<int32_t> RenderingAPIs(std::vector<int32_t> graphicsAPIs, int32_t maxCount)
{
    BuildSettings settings(kMemBaseObject, kCreateObjectDefault);
    settings.m_GraphicsAPIs = std::move(graphicsAPIs);
    SetManagerPtrInContext(kBuildSettings, &settings);
    std::vector<int32_t> apis(8, -1);
    const int32_t count = VorunGetRenderingAPIs(maxCount, apis.data());
    // The settings live in this stack frame, so the context must drop the pointer before the
    // function returns.
    SetManagerPtrInContext(kBuildSettings, nullptr);
    // Entries past the count are cut off, so a counted place left unwritten would show as -1.
    apis.resize(static_cast<size_t>(count));
    return apis;
}

TEST(VorunInitRuntime, TheBuildsGraphicsAPIsBecomeTheShellsCandidates)
{
    const struct
    {
        std::vector<int32_t> graphicsAPIs;
        int32_t maxCount;
        std::vector<int32_t> expected;
    } cases[] = {
        {{16, 8, 11, 16}, 3, {apiMetal, apiOpenGLES2, apiOpenGLES3}},
        {{11}, 3, {apiOpenGLES3}},
        {{4, 17, 21}, 3, {apiOpenGLES2}},
        // A skipped code still counts against the maximum.
        {{4, 11}, 1, {apiOpenGLES2}},
        {{8, 11}, 1, {apiOpenGLES2}},
        {{}, 3, {apiOpenGLES2}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(RenderingAPIs(entry.graphicsAPIs, entry.maxCount), entry.expected) << entry.graphicsAPIs.size();
}

TEST(VorunInitRuntime, PauseCallsOffTheMainThreadAreReportedAndCarriedOut)
{
    testing::internal::CaptureStdout();
    std::thread other([] { CheckMainThreadForPause(); });
    other.join();
    CheckMainThreadForPause();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: Calling VorunPause functions should be done on the main thread!");
}
} // namespace
