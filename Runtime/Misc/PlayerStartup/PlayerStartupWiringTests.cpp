// The engine's start without graphics creates the texture upload manager and hooks its step into
// the frame and into the preloading steps, and lets loads integrate textures once uploaded;
// shutdown undoes it all. The render manager's walks know the managed render pipeline. Its own
// executable: the start registers every player class, once per
// process.
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderPipeline/ScriptableRenderPipeline.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Misc/PlayerLoopCallbacks/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerStartup/PlayerStartup.h"
#include "Runtime/Misc/PreloadManager/LoadIntegrationQueues.h"
#include "Runtime/Misc/PreloadManager/PreloadManager.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlayerStartupWiring, TheEngineStartsTheUploadManagerAndHooksItsSteps)
{
    ASSERT_TRUE(InitializeEngineNoGraphics());
    EXPECT_NE(GetAsyncUploadManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().updateFunctions[kInitializationAsyncUploadTimeSlicedUpdate],
              &AsyncUploadTimeSlicedUpdate);
    EXPECT_EQ(PreloadManager::GetStepCallback(), &AsyncUploadTimeSlicedUpdate);
    EXPECT_EQ(LoadIntegrationQueues::GetReadyQuery(), &IsReadyForIntegration);
    EXPECT_EQ(RenderManager::GetCalls().hasRenderPipeline, &IsScriptableRenderPipelineActive);
    EXPECT_NE(RenderManager::GetCalls().renderWithPipeline, nullptr);
    EXPECT_TRUE(PlayerCleanup(true));
    EXPECT_EQ(GetAsyncUploadManager(), nullptr);
    EXPECT_EQ(GetPlayerLoopCallbacks().updateFunctions[kInitializationAsyncUploadTimeSlicedUpdate], nullptr);
    EXPECT_EQ(PreloadManager::GetStepCallback(), nullptr);
    EXPECT_EQ(LoadIntegrationQueues::GetReadyQuery(), nullptr);
}
} // namespace
