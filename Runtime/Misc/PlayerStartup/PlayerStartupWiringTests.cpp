// The engine's start without graphics creates the texture upload manager and hooks its step into
// the frame and into the preloading steps, and lets loads integrate textures once uploaded;
// shutdown undoes it all. The render manager's walks know the managed render pipeline. Its own
// executable: the start registers every player class, once per
// process.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/TestSupport/ScopedMainRecordingDevice.h"
#include "Runtime/Graphics/RenderPipeline/ScriptableRenderPipeline.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerStartup/PlayerStartup.h"
#include "Runtime/Misc/PreloadManager/LoadIntegrationQueues.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
struct PostedWork
{
    std::atomic<bool> jobRan{false};
    bool callbackRan = false;
};

void RecordCallback(void* userData) { static_cast<PostedWork*>(userData)->callbackRan = true; }

void PostCallbackJob(void* userData)
{
    PostedWork* work = static_cast<PostedWork*>(userData);
    work->jobRan = true;
    GetBackgroundJobQueue()->ScheduleMainThreadJob(&RecordCallback, work);
}

TEST(PlayerStartupWiring, TheEngineStartsTheUploadManagerAndHooksItsSteps)
{
    ASSERT_TRUE(InitializeEngineNoGraphics());
    EXPECT_NE(GetAsyncUploadManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().updateFunctions[kInitializationAsyncUploadTimeSlicedUpdate],
              &AsyncUploadTimeSlicedUpdate);
    EXPECT_EQ(PreloadManager::GetStepCallback(), &AsyncUploadTimeSlicedUpdate);
    EXPECT_EQ(LoadIntegrationQueues::GetUploadStateQuery(), &GetTextureUploadState);
    EXPECT_EQ(RenderManager::GetCalls().hasRenderPipeline, &IsScriptableRenderPipelineActive);
    EXPECT_NE(RenderManager::GetCalls().renderWithPipeline, nullptr);
    EXPECT_TRUE(PlayerCleanup(true));
    EXPECT_EQ(GetAsyncUploadManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().updateFunctions[kInitializationAsyncUploadTimeSlicedUpdate], nullptr);
    EXPECT_EQ(PreloadManager::GetStepCallback(), nullptr);
    EXPECT_EQ(LoadIntegrationQueues::GetUploadStateQuery(), nullptr);
}

TEST(PlayerStartupWiring, TheEngineStartsTheJobSystemAndCleanupFinishesItsQueuedWorkBeforeShuttingItDown)
{
    ScopedMainRecordingDevice device(3);
    ASSERT_TRUE(InitializeEngineNoGraphics());
    EXPECT_EQ(GetJobQueue(), nullptr);
    ASSERT_TRUE(InitializeEngineGraphics());
    ASSERT_NE(GetJobQueue(), nullptr);
    EXPECT_GE(GetJobWorkerCount(), 1);
    ASSERT_NE(GetBackgroundJobQueue(), nullptr);
    // Left running at quit: the background workers finish it, and the callback it posts for the
    // main thread runs before the queue is gone.
    PostedWork work;
    GetBackgroundJobQueue()->ScheduleJob(&PostCallbackJob, &work);
    EXPECT_TRUE(PlayerCleanup(true));
    EXPECT_TRUE(work.jobRan);
    EXPECT_TRUE(work.callbackRan);
    EXPECT_EQ(GetJobQueue(), nullptr);
    EXPECT_EQ(GetBackgroundJobQueue(), nullptr);
}
} // namespace
