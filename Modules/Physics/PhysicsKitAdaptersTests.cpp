#include "Modules/Physics/PhysicsKitAdapters.h"

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace
{
TEST(ErrorStreamTest, WarningsAreDroppedAndOtherCodesBecomePrefixedErrorsAtTheKitsLine)
{
    LogCapture capture;
    ErrorStream& stream = GetPhysicsErrorStream();
    stream.reportError(physx::PxErrorCode::ePERF_WARNING, "slow", "kit.cpp", 7);
    stream.reportError(physx::PxErrorCode::eDEBUG_WARNING, "hmm", "kit.cpp", 8);
    EXPECT_EQ(capture.GetCount(), 0u);

    stream.reportError(physx::PxErrorCode::eINVALID_PARAMETER, "bad mass", "kit.cpp", 9);
    std::vector<CapturedLogEntry> entries = capture.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "[Physics.PhysX] bad mass");
    EXPECT_EQ(entries[0].type, kLogTypeError);
    EXPECT_EQ(entries[0].file, "kit.cpp");

    capture.Clear();
    stream.reportError(physx::PxErrorCode::eDEBUG_INFO, "note", "kit.cpp", 10);
    entries = capture.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].type, kLogTypeLog);
    EXPECT_EQ(entries[1].type, kLogTypeError);
    EXPECT_EQ(entries[1].message, "[Physics.PhysX] note");
}

TEST(ErrorStreamTest, ALongMessageIsCutToTheBuffer)
{
    LogCapture capture;
    const std::string message(20000, 'x');
    GetPhysicsErrorStream().reportError(physx::PxErrorCode::eINTERNAL_ERROR, message.c_str(), "kit.cpp", 1);
    const std::vector<CapturedLogEntry> entries = capture.GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message.size(), ErrorStream::kBufferSize - 1);
    EXPECT_EQ(entries[0].message.compare(0, 16, "[Physics.PhysX] "), 0);
}

TEST(NovodexAllocatorTest, BlocksAreSixteenByteAligned)
{
    NovodexAllocator& allocator = GetNovodexAllocator();
    for (size_t size : {size_t(1), size_t(24), size_t(4096)})
    {
        void* block = allocator.allocate(size, "type", "file", 1);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        allocator.deallocate(block);
    }
}

struct CountingTask : physx::PxLightCpuTask
{
    void run() override { runs.fetch_add(1); }
    const char* getName() const override { return "counting"; }
    // The tasks may run on job workers.
    std::atomic<int> runs{0};
};

TEST(PhysxJobDispatcherTest, TasksRunAsJobsAndReleaseTheirContinuation)
{
    PhysxJobDispatcher& dispatcher = GetPhysxJobDispatcher();
    EXPECT_EQ(dispatcher.getWorkerCount(), static_cast<uint32_t>(GetJobWorkerCount()) + 1);
    // Both outlive the test: a job worker may still be in a task's release after it ran.
    static CountingTask continuation;
    static CountingTask task;
    continuation.runs = 0;
    task.runs = 0;
    continuation.setContinuation(dispatcher, nullptr);
    task.setContinuation(dispatcher, &continuation);
    continuation.removeReference();
    EXPECT_EQ(continuation.runs.load(), 0);
    task.removeReference();
    // Until the continuation ran: a worker may hold either job, so help or yield.
    while (continuation.runs.load() == 0)
    {
        if (!ExecuteOneJobIfAny())
            std::this_thread::yield();
    }
    EXPECT_EQ(task.runs.load(), 1);
    EXPECT_EQ(continuation.runs.load(), 1);
}

TEST(CompletionTaskTest, RunningMarksItDoneAndWaitReturns)
{
    // Outlives the test: a job worker may still be in the task's release when Wait returns.
    static CompletionTask task;
    EXPECT_STREQ(task.getName(), "Completion Task");
    PhysxJobDispatcher& dispatcher = GetPhysxJobDispatcher();
    task.setContinuation(dispatcher, nullptr);
    EXPECT_FALSE(task.IsDone());
    task.removeReference();
    EXPECT_TRUE(task.Wait());
    EXPECT_TRUE(task.IsDone());
    // Already done: returns at once.
    EXPECT_TRUE(task.Wait());
}
} // namespace
