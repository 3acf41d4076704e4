#include "Runtime/Jobs/BackgroundJobQueue.h"

#include "Platform/System/PlatformSystemThread.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobTestHelpers.h"
#include "Runtime/Primitives/CurrentThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using JobTest::CountJob;

namespace
{
struct BackgroundProbe
{
    Semaphore ran;
    char hostName[32] = {};
    bool onMainThread = true;
};

void ProbeBackgroundWorker(void* userData)
{
    BackgroundProbe& probe = *static_cast<BackgroundProbe*>(userData);
    Platform::GetCallingThreadName(probe.hostName, sizeof(probe.hostName));
    probe.onMainThread = CurrentThread::IsMainThread();
    probe.ran.Signal();
}
} // namespace

TEST(BackgroundJobQueue, SixteenLowPriorityWorkersRunItsJobs)
{
    BackgroundJobQueue background;
    JobQueue& queue = background.GetJobQueue();
    ASSERT_EQ(queue.GetWorkerCount(), 16);
    for (int32_t i = 0; i < queue.GetWorkerCount(); ++i)
    {
        EXPECT_STREQ(queue.GetWorker(i).GetName(), "BackgroundWorker");
        EXPECT_EQ(queue.GetWorker(i).GetPriority(), 0);
        EXPECT_EQ(queue.GetWorker(i).GetTempAllocatorSize(), 32768u);
    }

    BackgroundProbe probe;
    JobFence fence = background.ScheduleJob(ProbeBackgroundWorker, &probe);
    // Waiting on the semaphore rather than the fence: only a worker can have run it.
    probe.ran.WaitForSignal();
    EXPECT_STREQ(probe.hostName, "BackgroundWorke");
    EXPECT_FALSE(probe.onMainThread);
    CompleteFence(fence);
}

TEST(BackgroundJobQueue, JobRunsAfterItsDependency)
{
    JobQueue jobs("Test Queue", "TestWorker", 1);
    BackgroundJobQueue background;
    std::atomic<int> counter{0};
    JobFence first;
    {
        JobTest::OccupiedWorkers occupied(jobs);
        first = jobs.ScheduleJob(CountJob, &counter, JobFence(), kJobGroupModeImmediate);
        JobFence second = background.ScheduleJob(CountJob, &counter, first);
        EXPECT_FALSE(IsFenceComplete(second));
        CompleteFence(second);
        EXPECT_EQ(counter.load(), 2);
    }
    EXPECT_TRUE(IsFenceComplete(first));
}

namespace
{
struct CallbackLog
{
    BackgroundJobQueue* background;
    std::vector<int> values;
    int callbacksOffMainThread = 0;
};

struct Callback
{
    CallbackLog* log;
    int value;
};

void RecordCallback(void* userData)
{
    Callback& callback = *static_cast<Callback*>(userData);
    callback.log->values.push_back(callback.value);
    if (!CurrentThread::IsMainThread())
        ++callback.log->callbacksOffMainThread;
}

struct Producer
{
    BackgroundJobQueue* background;
    std::vector<Callback>* callbacks;
    int first;
    int count;
};

void QueueCallbacks(void* userData)
{
    Producer& producer = *static_cast<Producer*>(userData);
    for (int i = 0; i < producer.count; ++i)
        producer.background->ScheduleMainThreadJob(RecordCallback, &(*producer.callbacks)[producer.first + i]);
}
} // namespace

TEST(BackgroundJobQueue, MainThreadRunsQueuedCallbacksInOrderOncePerPass)
{
    BackgroundJobQueue background;
    CallbackLog log;
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 500;
    std::vector<Callback> callbacks(kProducers * kPerProducer);
    for (int i = 0; i < int(callbacks.size()); ++i)
        callbacks[i] = {&log, i};

    Producer producers[kProducers];
    JobFence fences[kProducers];
    for (int p = 0; p < kProducers; ++p)
    {
        producers[p] = {&background, &callbacks, p * kPerProducer, kPerProducer};
        fences[p] = background.ScheduleJob(QueueCallbacks, &producers[p]);
    }
    CompleteFences(fences, kProducers);
    EXPECT_TRUE(log.values.empty());

    background.ExecuteMainThreadJobs();
    ASSERT_EQ(log.values.size(), callbacks.size());
    EXPECT_EQ(log.callbacksOffMainThread, 0);
    // Each producer's callbacks in the order it queued them.
    std::vector<int> next(kProducers);
    for (int p = 0; p < kProducers; ++p)
        next[p] = p * kPerProducer;
    for (int value : log.values)
    {
        const int producer = value / kPerProducer;
        ASSERT_EQ(value, next[producer]);
        ++next[producer];
    }

    background.ExecuteMainThreadJobs();
    EXPECT_EQ(log.values.size(), callbacks.size());
}

namespace
{
struct Repeating
{
    BackgroundJobQueue* background;
    int runs = 0;
};

void QueueItselfAgain(void* userData)
{
    Repeating& repeating = *static_cast<Repeating*>(userData);
    ++repeating.runs;
    repeating.background->ScheduleMainThreadJob(QueueItselfAgain, &repeating);
}
} // namespace

TEST(BackgroundJobQueue, CallbackQueuedDuringAPassWaitsForTheNext)
{
    BackgroundJobQueue background;
    Repeating repeating{&background};
    background.ScheduleMainThreadJob(QueueItselfAgain, &repeating);
    background.ExecuteMainThreadJobs();
    EXPECT_EQ(repeating.runs, 1);
    background.ExecuteMainThreadJobs();
    EXPECT_EQ(repeating.runs, 2);
    // Destruction frees the callback still queued without running it.
}

TEST(BackgroundJobQueue, StopFinishesQueuedJobs)
{
    std::atomic<int> counter{0};
    std::vector<JobFence> fences;
    BackgroundJobQueue background;
    for (int i = 0; i < 64; ++i)
        fences.push_back(background.ScheduleJob(CountJob, &counter));
    background.Stop();
    EXPECT_EQ(counter.load(), 64);
    for (const JobFence& fence : fences)
        EXPECT_TRUE(IsFenceComplete(fence));
    EXPECT_FALSE(background.GetJobQueue().GetWorker(0).IsRunning());
}

TEST(BackgroundJobQueue, FrameStepRunsTheJobSystemsCallbacks)
{
    ExecuteMainThreadJobs();
    InitializeJobSystem();
    CallbackLog log;
    Callback callback{&log, 7};
    GetBackgroundJobQueue()->ScheduleMainThreadJob(RecordCallback, &callback);
    ExecuteMainThreadJobs();
    ShutdownJobSystem();
    EXPECT_EQ(log.values, std::vector<int>({7}));
    // Without a job system it does nothing.
    ExecuteMainThreadJobs();
}
