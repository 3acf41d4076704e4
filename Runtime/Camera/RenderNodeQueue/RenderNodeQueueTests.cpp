/*
 * Checks the queue's fence handling with real jobs, the two ways a node stores custom properties,
 * and the sprite callback test. The fixture starts the job system once for its suite, and each job
 * adds one to an atomic counter, so the counter shows how many jobs finished.
 */
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"

#include "Runtime/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
class RenderNodeQueueTest : public testing::Test
{
  protected:
    static void SetUpTestSuite() { InitializeJobSystem(); }
    static void TearDownTestSuite() { ShutdownJobSystem(); }

    static void CountRun(void* userData) { static_cast<std::atomic<int>*>(userData)->fetch_add(1); }
};

TEST_F(RenderNodeQueueTest, DestroyingTheQueueCompletesItsFences)
{
    std::atomic<int> runs{0};
    {
        RenderNodeQueue queue(kMemRenderer);
        for (int i = 0; i < 3; ++i)
            queue.AddFence(ScheduleJobReturnFence(&CountRun, &runs, 0));
        // A default-constructed fence still takes a place in the list, so the count is four
        // although only three jobs will run.
        queue.AddFence(JobFence());
        EXPECT_EQ(queue.GetFenceCount(), 4u);
    }
    // Read after the inner scope has closed, when the destructor has waited; without that wait the
    // count could still be below 3.
    EXPECT_EQ(runs.load(), 3);
}

TEST_F(RenderNodeQueueTest, CompletingEmptiesTheFenceList)
{
    std::atomic<int> runs{0};
    RenderNodeQueue queue(kMemRenderer);
    // Completing an empty list takes the early return.
    queue.CompleteFences();
    JobFence fence = ScheduleJobReturnFence(&CountRun, &runs, 0);
    queue.AddFence(fence);
    // A fence the caller completed already is completed again without waiting.
    CompleteFence(fence);
    queue.CompleteFences();
    EXPECT_EQ(queue.GetFenceCount(), 0u);
    EXPECT_EQ(runs.load(), 1);
}

TEST_F(RenderNodeQueueTest, CustomPropsAreInlineOrPerMaterial)
{
    RenderNodeQueue queue(kMemRenderer);
    RenderNode& node = queue.AddNode();
    EXPECT_EQ(node.batchingKey, 0);
    EXPECT_EQ(node.customProps.sheet, nullptr);
    node.customProps.hash = 7;
    // An inline entry ignores the material index, so 5 still gives hash 7.
    EXPECT_EQ(node.GetCustomProps(5).hash, 7u);

    const RenderNodeCustomProps perMaterial[2] = {{nullptr, 11}, {nullptr, 12}};
    node.customPropsPerMaterial = perMaterial;
    node.firstMaterialIndex = 4;
    node.customPropsFlags = kRenderNodeCustomPropsPerMaterial;
    EXPECT_EQ(node.GetCustomProps(4).hash, 11u);
    // The index is relative to the first material: 5 - 4 = 1 picks the second entry, hash 12.
    EXPECT_EQ(node.GetCustomProps(5).hash, 12u);
    EXPECT_EQ(queue.GetNodeCount(), 1u);
}

void DrawNothing(const RenderNodeQueue&, uint32_t, uint32_t, int32_t) {}

TEST(RenderNodeSprites, OnlyTheInstalledDrawCallbackMarksSpriteNodes)
{
    EXPECT_FALSE(IsSpriteRenderNodeDrawCallback(nullptr));
    EXPECT_FALSE(IsSpriteRenderNodeDrawCallback(&DrawNothing));
    SetSpriteRenderNodeDrawCallback(&DrawNothing);
    EXPECT_TRUE(IsSpriteRenderNodeDrawCallback(&DrawNothing));
    EXPECT_FALSE(IsSpriteRenderNodeDrawCallback(nullptr));
    // The callback is a process-wide global, so it is put back to null for the tests that follow.
    SetSpriteRenderNodeDrawCallback(nullptr);
}
} // namespace
