#include "Runtime/Misc/DeferredMainThreadCallbacks.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_Ran;

// Records its name when run, then frees itself as every deferred callback does.
class RecordingCallback final : public EndOfFrameCallback
{
  public:
    explicit RecordingCallback(const char* name, bool queueAgain = false, bool againToOtherQueue = false)
        : m_Name(name), m_QueueAgain(queueAgain), m_AgainToOtherQueue(againToOtherQueue)
    {
    }
    void Execute() override
    {
        g_Ran.push_back(m_Name);
        if (m_QueueAgain)
            QueueDeferredMainThreadCallback(VORUN_NEW(RecordingCallback, kMemThread)("again"), m_AgainToOtherQueue);
        RecordingCallback* self = this;
        VORUN_DELETE(self, kMemThread);
    }

  private:
    std::string m_Name;
    bool m_QueueAgain;
    bool m_AgainToOtherQueue;
};

void Queue(const char* name, bool toOtherQueue)
{
    QueueDeferredMainThreadCallback(VORUN_NEW(RecordingCallback, kMemThread)(name), toOtherQueue);
}

class DeferredMainThreadCallbacksTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Both queues drained: the current one is whichever the last test left.
        ExecuteDeferredMainThreadCallbacks();
        ExecuteDeferredMainThreadCallbacks();
        g_Ran.clear();
    }
};
} // namespace

TEST_F(DeferredMainThreadCallbacksTest, OtherQueueItemsRunOneExecutionLater)
{
    Queue("next frame", true);
    Queue("this frame A", false);
    Queue("this frame B", false);
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"this frame A", "this frame B"}));
    // Queued during frame N + 1 on the current queue: runs with the item deferred in frame N.
    Queue("frame N+1", false);
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"this frame A", "this frame B", "next frame", "frame N+1"}));
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(g_Ran.size(), 4u);
}

TEST_F(DeferredMainThreadCallbacksTest, ItemsQueuedOnAnotherThreadRunOnTheMainThread)
{
    Thread worker;
    worker.Run(
        [](void*) -> void*
        {
            for (int i = 0; i < 100; ++i)
                Queue("worker", false);
            return nullptr;
        },
        nullptr);
    worker.WaitForExit();
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(g_Ran, std::vector<std::string>(100, "worker"));
}

TEST_F(DeferredMainThreadCallbacksTest, WorkQueuedWhileRunningWaitsForTheNextExecution)
{
    QueueDeferredMainThreadCallback(VORUN_NEW(RecordingCallback, kMemThread)("first", true), false);
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(g_Ran, std::vector<std::string>{"first"});
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"first", "again"}));
}

// Queued for the execution after next while one runs, work lands on the queue being drained;
// it still waits for the execution after next.
TEST_F(DeferredMainThreadCallbacksTest, WorkQueuedWhileRunningForTheOneAfterWaitsTwoExecutions)
{
    QueueDeferredMainThreadCallback(VORUN_NEW(RecordingCallback, kMemThread)("first", true, true), false);
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(g_Ran, std::vector<std::string>{"first"});
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(g_Ran, std::vector<std::string>{"first"});
    ExecuteDeferredMainThreadCallbacks();
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"first", "again"}));
}
