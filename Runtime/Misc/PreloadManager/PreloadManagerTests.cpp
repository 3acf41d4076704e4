/*
 * Runs PreloadManager against recording operations and a fake clock, and compares the steps they
 * log with the expected order. An operation writes its steps to a StepLog that both threads may
 * use, while its public fields script how it answers the manager. Tests usually call PerformNext
 * on their own thread, which makes the log order exact; where the real loading thread runs, they
 * mainly count entries. The fake clock moves only when an operation's final step advances it, so
 * budgets and timings come out as whole numbers.
 */
#include "Runtime/Misc/PreloadManager/PreloadManager.h"

#include "Platform/System/PlatformTickClock.h"
#include "Platform/Torvic/TorvicTestEnvironment.h"
#include "Runtime/Misc/PreloadManager/MachTime.h"
#include "Runtime/Misc/PreloadManager/PreloadManagerOperation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <sched.h>
#include <string>
#include <vector>

namespace
{
// The loading thread starts the managed runtime (it attaches to its domain).
testing::Environment* const g_TorvicEnvironment = testing::AddGlobalTestEnvironment(new TorvicTestEnvironment);

// Milliseconds that pass only when the test says so.
// Read by the loading thread as well.
std::atomic<uint64_t> g_FakeNow = 0;
uint64_t FakeNow() { return g_FakeNow.load(); }
// One tick counts as a nanosecond: 2 ms adds 2,000,000. The value carries over from test to test,
// so only the difference between two readings means anything.
void AdvanceMilliseconds(uint64_t ms) { g_FakeNow += ms * 1000000ull; }
// Waiting between synchronous steps only gives the loading thread the processor.
void YieldInsteadOfSleeping(double) { sched_yield(); }

PreloadTiming FakeTiming() { return PreloadTiming{&FakeNow, &YieldInsteadOfSleeping}; }

// Steps of operations as "<name>:<step>", from the loading thread and the main thread.
class StepLog
{
  public:
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Entries.push_back(entry);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::vector<std::string> entries;
        entries.swap(m_Entries);
        return entries;
    }

  private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Entries;
};

// An operation that loads nothing: it logs its steps and answers from its public fields. These are
// plain, unlocked values, so a test sets the ones that steer the loading thread, such as
// canLoadAhead, before a frame starts that thread.
class RecordingOperation : public PreloadManagerOperation
{
  public:
    static RecordingOperation* Create(StepLog& log, const char* name, int32_t priority = 0)
    {
        RecordingOperation* operation = VORUN_NEW(RecordingOperation, kMemTest)(log, name);
        operation->SetPriority(priority);
        return operation;
    }
    RecordingOperation(StepLog& log, const char* name)
        : PreloadManagerOperation(MemLabelId(kMemTest)), m_Log(log), m_Name(name)
    {
    }
    // The destructor uses the log, so the log has to outlive the last reference to the operation.
    ~RecordingOperation() override { m_Log.Add(m_Name + ":released"); }

    void Perform() override { m_Log.Add(m_Name + ":perform"); }
    bool IntegrateTimeSliced(int32_t budgetMs) override
    {
        lastBudget = budgetMs;
        if (performDuringNextSlice)
        {
            // The loading thread finishes while this slice runs.
            performDuringNextSlice = false;
            SetState(kPerformed);
        }
        // Counts down the slices that still leave work: with timeSlicedSteps at 1 the first call
        // returns false and the second true; with 0 the first call already returns true.
        return timeSlicedSteps-- <= 0;
    }
    void IntegrateMainThread() override
    {
        m_Log.Add(m_Name + ":integrate");
        AdvanceMilliseconds(integrationMs);
    }
    void InvokeCompletionEvent() override
    {
        m_Log.Add(m_Name + ":completed");
        PreloadManagerOperation::InvokeCompletionEvent();
    }
    bool GetAllowSceneActivation() override { return allowActivation; }
    bool MustCompleteNextFrame() override { return mustCompleteNextFrame; }
    bool CanLoadAheadOfIntegration() override { return canLoadAhead; }
    void ReportTimings(double performMs, double mainThreadMs, double timeSlicedMs, double totalMs) override
    {
        reportedMainThreadMs = mainThreadMs;
    }

    int32_t timeSlicedSteps = 0;
    bool performDuringNextSlice = false;
    int32_t lastBudget = -1;
    uint64_t integrationMs = 0;
    bool allowActivation = true;
    bool mustCompleteNextFrame = false;
    bool canLoadAhead = true;
    double reportedMainThreadMs = -1;

  private:
    StepLog& m_Log;
    std::string m_Name;
};

// Each test drives the loading thread's step itself unless it means to start the thread.
class PreloadManagerTest : public testing::Test
{
  protected:
    // The returned pointer is borrowed: after the Release below, the operation lives only until
    // the manager finishes it or drops it. A test that reads it later than that takes its own
    // reference with AddRef first.
    RecordingOperation* Queue(const char* name, int32_t priority = 0)
    {
        RecordingOperation* operation = RecordingOperation::Create(m_Log, name, priority);
        m_Manager.AddToQueue(*operation);
        // The manager keeps its own reference.
        operation->Release();
        return operation;
    }
    void PerformAll(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            m_Manager.PerformNext();
    }
    std::vector<std::string> Take() { return m_Log.Take(); }

    StepLog m_Log;
    // Declared after the log and therefore destroyed before it: the destructor releases operations
    // still queued, and they log that release.
    PreloadManager m_Manager{FakeTiming()};
};

TEST_F(PreloadManagerTest, TheBudgetFollowsTheThreadPriority)
{
    // Indexed by priority: 0, 2 and 4 give 2, 10 and 50 ms, while 1, 3, 5 and 6 all give 4 ms.
    const int32_t expected[] = {2, 4, 10, 4, 50, 4, 4};
    for (int32_t priority = 0; priority < 7; ++priority)
        EXPECT_EQ(PreloadManager::GetBudgetForPriority(priority), expected[priority]) << priority;
    EXPECT_EQ(m_Manager.GetThreadPriority(), 1) << "below normal at first";
}

TEST_F(PreloadManagerTest, WithoutWorkTheThreadNeverStarts)
{
    m_Manager.UpdatePreloading();
    EXPECT_FALSE(m_Manager.IsThreadRunning());
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
    EXPECT_FALSE(m_Manager.UpdatePreloadingSingleStep(0, 10));
}

TEST_F(PreloadManagerTest, HigherPrioritiesArePerformedFirstAndEqualOnesInQueueOrder)
{
    Queue("a", 0);
    Queue("b", 1);
    Queue("c", 0);
    Queue("d", 1);
    PerformAll(4);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:perform", "d:perform", "a:perform", "c:perform"}));
    // Priority 4 allows 50 ms, and no final step here moves the clock, so one frame finishes all
    // four.
    m_Manager.SetThreadPriority(4);
    m_Manager.UpdatePreloading();
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:integrate", "b:completed", "b:released", "d:integrate",
                                                "d:completed", "d:released", "a:integrate", "a:completed", "a:released",
                                                "c:integrate", "c:completed", "c:released"}));
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, AFrameFinishesOperationsWithinItsBudgetInOrder)
{
    // Priority 0: 2 ms a frame; each final step takes 1 ms.
    m_Manager.SetThreadPriority(0);
    RecordingOperation* first = Queue("a");
    first->timeSlicedSteps = 1;
    for (const char* name : {"b", "c", "d"})
        Queue(name)->integrationMs = 1;
    first->integrationMs = 1;
    PerformAll(4);
    Take();

    // b, c and d are performed as well, but operations finish in the order they were taken, so a's
    // unfinished slice holds them back.
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(Take().empty()) << "the first operation's time slice is not finished";
    EXPECT_EQ(first->lastBudget, 2);
    // The second slice returns true, then the final steps of a and b take 1 ms each and use up the
    // 2 ms; c and d are left for the next frame.
    m_Manager.UpdatePreloading();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:integrate", "a:completed", "a:released", "b:integrate",
                                                "b:completed", "b:released"}));
    m_Manager.UpdatePreloading();
    EXPECT_EQ(Take(), (std::vector<std::string>{"c:integrate", "c:completed", "c:released", "d:integrate",
                                                "d:completed", "d:released"}));
}

TEST_F(PreloadManagerTest, AnOperationWhoseLoadingEndsDuringATimeSliceGetsAnotherSliceBeforeItFinishes)
{
    RecordingOperation* operation = Queue("a");
    PerformAll(1);
    Take();
    // Still loading when the slice starts; what the thread loads meanwhile needs the next slice.
    operation->SetState(PreloadManagerOperation::kQueued);
    operation->performDuringNextSlice = true;
    // The slice returns true and the state is already kPerformed by then, yet the step may not
    // finish the operation: it was still loading when the slice began.
    EXPECT_FALSE(m_Manager.UpdatePreloadingSingleStep(0, 10));
    EXPECT_TRUE(Take().empty()) << "finished before the objects loaded during the slice were integrated";
    EXPECT_TRUE(m_Manager.UpdatePreloadingSingleStep(0, 10));
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:integrate", "a:completed", "a:released"}));
}

int g_StepCallbacks = 0;
void CountStep() { ++g_StepCallbacks; }

// The installed callback runs once at every step, whether or not an operation finishes.
TEST_F(PreloadManagerTest, EveryStepRunsTheStepCallbackOnce)
{
    g_StepCallbacks = 0;
    PreloadManager::SetStepCallback(&CountStep);
    EXPECT_FALSE(m_Manager.UpdatePreloadingSingleStep(0, 10));
    EXPECT_EQ(g_StepCallbacks, 1);
    Queue("a");
    PerformAll(1);
    Take();
    EXPECT_TRUE(m_Manager.UpdatePreloadingSingleStep(0, 10));
    EXPECT_EQ(g_StepCallbacks, 2);
    // The callback is static, so it is removed here or it would go on counting in later tests. The
    // step below also shows that null is accepted.
    PreloadManager::SetStepCallback(nullptr);
    m_Manager.UpdatePreloadingSingleStep(0, 10);
    EXPECT_EQ(g_StepCallbacks, 2);
}

TEST_F(PreloadManagerTest, AnOperationNotAllowedToActivateBlocksTheLaterOnes)
{
    RecordingOperation* blocked = Queue("a");
    blocked->allowActivation = false;
    // The initial priority allows 4 ms, so the 3 ms of a leave 1 ms and b finishes in the same
    // frame once a is let through.
    blocked->integrationMs = 3;
    Queue("b");
    PerformAll(2);
    Take();
    m_Manager.UpdatePreloading();
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(blocked->GetState(), PreloadManagerOperation::kPerformed);
    EXPECT_FALSE(blocked->IsDone());

    blocked->allowActivation = true;
    m_Manager.UpdatePreloading();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:integrate", "a:completed", "a:released", "b:integrate",
                                                "b:completed", "b:released"}));
}

// Held back from integrating, so the frames only start the thread.
TEST_F(PreloadManagerTest, ASettleWaitsUntilTheLoadingThreadPerformedWhatItCanAheadOfTheMainThread)
{
    RecordingOperation* first = Queue("a");
    first->allowActivation = false;
    first->canLoadAhead = false;
    RecordingOperation* second = Queue("b");
    // Keeps b alive for the last checks: if it could activate, the second frame might finish and
    // release it.
    second->allowActivation = false;
    m_Manager.UpdatePreloading();
    ASSERT_TRUE(m_Manager.IsThreadRunning());
    m_Manager.WaitUntilPerformed();
    EXPECT_EQ(first->GetState(), PreloadManagerOperation::kPerformed);
    EXPECT_EQ(second->GetState(), PreloadManagerOperation::kQueued) << "waits for the first one's integration";

    first->allowActivation = true;
    // Integrating a lets the loading thread go on to b, which the next settle waits for.
    m_Manager.UpdatePreloading();
    m_Manager.WaitUntilPerformed();
    EXPECT_EQ(second->GetState(), PreloadManagerOperation::kPerformed);
    const std::vector<std::string> log = Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:perform"), 1);
}

TEST_F(PreloadManagerTest, CompletingEverythingFinishesBlockedOperationsOnTheLoadingThread)
{
    RecordingOperation* blocked = Queue("a");
    blocked->allowActivation = false;
    Queue("b", 3);
    // Differs from both the initial 1 and the 4 used while completing, so the check below passes
    // only if the old value is put back.
    m_Manager.SetThreadPriority(2);
    m_Manager.CompleteAllOperations();
    EXPECT_TRUE(m_Manager.IsThreadRunning());
    EXPECT_EQ(m_Manager.GetThreadPriority(), 2) << "restored";
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
    const std::vector<std::string> log = Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:completed"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:completed"), 1);
    EXPECT_EQ(log.back(), "a:released") << "b is performed first, a then finished despite its activation";
}

TEST_F(PreloadManagerTest, AnOperationThatMustCompleteNextFrameCompletesEverything)
{
    Queue("a");
    // The flag sits behind the front operation, so looking at the front alone would miss it. The
    // wait that c asks of the loading thread must not hold up the frame either.
    Queue("b")->mustCompleteNextFrame = true;
    RecordingOperation* waiting = Queue("c");
    waiting->canLoadAhead = false;
    m_Manager.UpdatePreloading();
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
    const std::vector<std::string> log = Take();
    for (const char* completed : {"a:completed", "b:completed", "c:completed"})
        EXPECT_EQ(std::count(log.begin(), log.end(), completed), 1) << completed;
}

TEST_F(PreloadManagerTest, ADirectPerformOfAnOperationThatCannotLoadAheadReturnsForTheCallerToIntegrate)
{
    RecordingOperation* operation = Queue("a");
    operation->canLoadAhead = false;
    // The frame below drops the manager's reference, and the state is read after that.
    operation->AddRef();
    m_Manager.PerformNext(); // the caller integrates it, so it must not wait for that here
    EXPECT_FALSE(operation->IsDone());
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}

TEST_F(PreloadManagerTest, StopFinishesPerformedOperationsAndReleasesTheOthersUncompleted)
{
    // a is performed but held back, which Stop overrides; b and c log a release and no completion,
    // because PerformNext took a alone.
    Queue("a")->allowActivation = false;
    Queue("b");
    Queue("c");
    m_Manager.PerformNext();
    Take();
    m_Manager.Stop();
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"a:integrate", "a:completed", "a:released", "b:released", "c:released"}));
    EXPECT_FALSE(m_Manager.IsLoadingOrQueued());
    EXPECT_FALSE(m_Manager.IsThreadRunning());
}

TEST_F(PreloadManagerTest, TimingsAreReportedInMilliseconds)
{
    RecordingOperation* operation = Queue("a");
    operation->AddRef();
    // The final step moves the clock by 7,000,000 ticks, which the report has to turn back into
    // 7.0.
    operation->integrationMs = 7;
    m_Manager.PerformNext();
    m_Manager.SetThreadPriority(4);
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_DOUBLE_EQ(operation->reportedMainThreadMs, 7.0);
    // Progress is what an operation sets itself; this one sets none, so finishing leaves it at 0.
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.0f);
    operation->Release();
}

uint64_t ScriptedTicks() { return 5000000; }

// Mach time is the host's one tick clock, so a scripted clock drives the loading budget too.
TEST(MachTime, IsTheHostTickClockAndItsTimebase)
{
    Platform::SetTickClockSource(&ScriptedTicks);
    InitTimebase();
    const uint64_t now = GetMachTime();
    // The source is global, so the default clock is put back as soon as the reading is taken.
    Platform::SetTickClockSource(nullptr);
    EXPECT_EQ(now, 5000000u);
    EXPECT_EQ(MachTimeToNanoseconds(now), Platform::TicksToNanoseconds(now));
    EXPECT_DOUBLE_EQ(MachTimeToMilliseconds(now), 5.0);
}
} // namespace
