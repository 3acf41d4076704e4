/*
 * Tests the delayed call manager against a clock set by hand and checks the exact order of
 * callbacks and clean-ups. Each scheduled call carries a Step as its user data: running it logs
 * the step's name, cleaning it up logs the name with a leading tilde. A typical test schedules
 * steps, moves the clock and compares the log of one RunPass with the expected entries. RunPass
 * empties the log first, so each such comparison covers a single pass.
 */
#include "Runtime/BaseClasses/DelayedCallManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/BaseClasses/ObjectModelTestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Shared by the plain callback functions and the fixture; SetUp empties it so that no entries
// carry over from an earlier test.
std::vector<std::string> g_Log;

// The user data of a test call: its name in the log, what it does when called, what it returns.
struct Step
{
    std::string name;
    std::function<void()> action;
    // With 1 a one-time call also runs its clean-up; tests set another value to keep the clean-up
    // out of the log.
    int32_t result = 1;
};

// The name is logged before the action runs, so whatever the action causes appears after it in the
// log.
int32_t RunStep(Object*, void* userData)
{
    Step& step = *static_cast<Step*>(userData);
    g_Log.push_back(step.name);
    if (step.action)
        step.action();
    return step.result;
}

// Behaves like RunStep but has its own address, which lets tests tell calls apart by callback.
int32_t RunOtherStep(Object* object, void* userData) { return RunStep(object, userData); }

void CleanUpStep(void* userData) { g_Log.push_back("~" + static_cast<Step*>(userData)->name); }

// The name arrives as a C string through the untyped predicate data. It is only read, which is why
// callers may cast away its const.
bool StepIsNamed(void* userData, void* name)
{
    return static_cast<Step*>(userData)->name == static_cast<const char*>(name);
}

// The bits a pass selects by in these tests. The next-frame bit is not among them; a coroutine
// call is still selected through its frame-rate bit.
constexpr int32_t kAllPasses = kRunFixedFrameRate | kRunDynamicFrameRate | kRunStartupFrame;
// The combinations the engine schedules with.
constexpr int32_t kInvokeMode = kRunFixedFrameRate | kRunDynamicFrameRate;
constexpr int32_t kStartupMode = kInvokeMode | kRunStartupFrame;
constexpr int32_t kCoroutineMode = kRunDynamicFrameRate | kWaitForNextFrame;
constexpr int32_t kDestroyMode = kInvokeMode | kRunOnClearAll;

class DelayedCallManagerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        g_Log.clear();
        // The manager asks the global time source for every reading, so from here on time moves
        // only when a test changes m_Clock.
        SetTimeSource(&m_Clock);
        m_Manager = Make<DelayedCallManager>();
        m_Target = Make<TestSilentObject>();
    }
    void TearDown() override
    {
        // Objects go in creation order, the manager first, so its pending calls are cleared while
        // the default target still exists. The steps are fixture members and outlive this, so
        // clean-ups still find their user data.
        for (Object* object : m_Made)
            if (object != nullptr)
                DestroySingleObject(object);
        // m_Clock is about to be destroyed with the fixture, so the global source must stop
        // pointing at it.
        SetTimeSource(nullptr);
    }

    template <typename T> T* Make()
    {
        Object* object = Object::Produce(nullptr, T::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
        m_Made.push_back(object);
        return static_cast<T*>(object);
    }
    void Destroy(Object* object)
    {
        // The slot is emptied so that TearDown does not destroy the object a second time.
        for (Object*& made : m_Made)
            if (made == object)
                made = nullptr;
        DestroySingleObject(object);
    }

    // Steps live in a vector of stable slots, so their addresses stay valid as user data.
    Step& NewStep(const std::string& name, int32_t result = 1)
    {
        m_Steps.push_back(std::make_unique<Step>(Step{name, nullptr, result}));
        return *m_Steps.back();
    }
    // The record stores only the step's address, so a test can still set the action or result on
    // the returned step after scheduling.
    Step& Schedule(const std::string& name, float delay, int32_t mode = kInvokeMode, float repeatRate = 0.0f,
                   Object* target = nullptr)
    {
        Step& step = NewStep(name);
        m_Manager->CallDelayed(&RunStep, (target != nullptr ? target : m_Target)->GetInstanceID(), &step, &CleanUpStep,
                               delay, repeatRate, mode);
        return step;
    }
    // Moves the three clocks together but leaves the frame count alone; calls waiting for the next
    // frame need that set separately.
    void SetTime(double time) { m_Clock.fixedClockTime = m_Clock.frameClockTime = m_Clock.visibleTime = time; }
    std::vector<std::string> RunPass(int32_t mask = kAllPasses)
    {
        g_Log.clear();
        m_Manager->RunDueCalls(mask);
        return g_Log;
    }

    using Log = std::vector<std::string>;
    ManualTimeSource m_Clock;
    DelayedCallManager* m_Manager = nullptr;
    TestSilentObject* m_Target = nullptr;
    std::vector<Object*> m_Made;
    std::vector<std::unique_ptr<Step>> m_Steps;
};

TEST_F(DelayedCallManagerTest, IsTheManagerOfContextSlotEight)
{
    const RuntimeType* type = RuntimeType::FindTypeByName("DelayedCallManager");
    ASSERT_EQ(type, DelayedCallManager::GetClassType());
    EXPECT_EQ(type->persistentTypeID, 98);
    EXPECT_TRUE(m_Manager->Is(GlobalGameManager::GetClassType()));

    // The context is shared global state, so the previous manager is put back after the check.
    GameManager* saved = GetManagerFromContext(kDelayedCallManager);
    SetManagerPtrInContext(kDelayedCallManager, m_Manager);
    EXPECT_EQ(&GetDelayedCallManager(), m_Manager);
    SetManagerPtrInContext(kDelayedCallManager, saved);
}

TEST_F(DelayedCallManagerTest, DueTimeCountsOnTheClockTheModeNames)
{
    struct Case
    {
        int32_t mode;
        double expectedDue;
    };
    // Fixed clock 10, frame clock 20, visible clock 30; each call is scheduled 1 second ahead.
    const Case cases[] = {
        {kRunFixedFrameRate, 11.0}, {kRunDynamicFrameRate, 21.0}, {kInvokeMode, 11.0},
        {kRunStartupFrame, 31.0},   {kStartupMode, 11.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Set again for each case, because the checks below move the visible clock.
        m_Clock.fixedClockTime = 10.0;
        m_Clock.frameClockTime = 20.0;
        m_Clock.visibleTime = 30.0;
        Schedule("call", 1.0f, c.mode);

        // Just before the due time nothing may run; at exactly the due time the call must, since
        // the comparison includes equality.
        m_Clock.visibleTime = c.expectedDue - 0.001;
        EXPECT_EQ(RunPass(), Log{});
        m_Clock.visibleTime = c.expectedDue;
        EXPECT_EQ(RunPass(), (Log{"call", "~call"}));
    }
}

TEST_F(DelayedCallManagerTest, RunsDueCallsByTimeThenScheduleOrderAndStopsAtTheFirstNotDue)
{
    Schedule("late", 5.0f);
    Schedule("first at 2", 2.0f);
    Schedule("early", 1.0f);
    Schedule("second at 2", 2.0f);
    // The call due at 5 stops the pass and stays queued, which the query at the end confirms.
    m_Clock.visibleTime = 2.0;
    EXPECT_EQ(RunPass(), (Log{"early", "~early", "first at 2", "~first at 2", "second at 2", "~second at 2"}));
    EXPECT_TRUE(m_Manager->HasDelayedCall(m_Target->GetInstanceID(), &RunStep, nullptr, nullptr));
}

TEST_F(DelayedCallManagerTest, PassRunsOnlyCallsWhoseModeSharesABitWithItsMask)
{
    struct Case
    {
        int32_t mask;
        Log expected;
    };
    // The coroutine call has only the frame-rate bit, so the fixed-step pass leaves it out, while
    // the start-up bit is carried by one call alone.
    const Case cases[] = {
        {kRunStartupFrame, {"startup"}},
        {kRunFixedFrameRate, {"invoke", "startup", "destroy"}},
        {kRunDynamicFrameRate, {"invoke", "startup", "coroutine", "destroy"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mask);
        // Scheduled in frame 0, the coroutine call may run from frame 1 on, so the frame count is
        // raised before the pass.
        m_Clock.frameCount = 0;
        Step& invoke = Schedule("invoke", 0.0f, kInvokeMode);
        Step& startup = Schedule("startup", -10.0f, kStartupMode);
        Step& coroutine = Schedule("coroutine", 0.0f, kCoroutineMode);
        Step& destroy = Schedule("destroy", 0.0f, kDestroyMode);
        // A result of 0 suppresses the clean-ups, leaving only callback names to compare.
        for (Step* step : {&invoke, &startup, &coroutine, &destroy})
            step->result = 0;
        m_Clock.frameCount = 1;

        Log ran = RunPass(c.mask);
        // Both lists are sorted because this test is about which calls run; the start-up call's
        // negative delay puts it ahead of the others.
        std::sort(ran.begin(), ran.end());
        Log expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ran, expected);
        // Calls the mask did not select are still queued and would otherwise run in the next case.
        m_Manager->ClearAll();
    }
}

TEST_F(DelayedCallManagerTest, NextFrameCallWaitsForTheFollowingFrameEvenWhenDue)
{
    // The call is due at once by time, but its earliest frame is 5 + 1 = 6.
    m_Clock.frameCount = 5;
    Schedule("coroutine", 0.0f, kCoroutineMode);
    EXPECT_EQ(RunPass(), Log{});
    m_Clock.frameCount = 6;
    EXPECT_EQ(RunPass(), (Log{"coroutine", "~coroutine"}));
}

TEST_F(DelayedCallManagerTest, OneTimeCallRunsItsCleanUpOnlyWhenTheCallbackReturnsOne)
{
    // The value 2 shows that only exactly 1 triggers the clean-up, not any nonzero result. The
    // call leaves the queue in each case.
    for (int32_t result : {0, 1, 2})
    {
        SCOPED_TRACE(result);
        Schedule("call", 0.0f).result = result;
        EXPECT_EQ(RunPass(), result == 1 ? (Log{"call", "~call"}) : Log{"call"});
        EXPECT_FALSE(m_Manager->HasDelayedCall(m_Target->GetInstanceID(), &RunStep, nullptr, nullptr));
    }
}

TEST_F(DelayedCallManagerTest, RepeatingCallRunsAtItsRateAndCatchesUpOncePerPass)
{
    Schedule("repeat", 1.0f, kInvokeMode, 0.5f);
    // The due time goes from 1.0 to 1.5 to 2.0 to 2.5 as the call runs; at 1.2 the next one, 1.5,
    // is not reached yet.
    for (double time : {0.9, 1.0, 1.2, 1.5, 2.0})
    {
        SCOPED_TRACE(time);
        SetTime(time);
        EXPECT_EQ(RunPass(), time < 1.0 || time == 1.2 ? Log{} : Log{"repeat"});
    }
    // After a hitch it runs once per pass until it has caught up with the clock.
    SetTime(3.0);
    // At time 3.0 the due time is 2.5. The first pass moves it to 3.0, the second to 3.5, and the
    // third finds nothing due. Alone in the queue, the record is put back behind the pass's
    // position, so it runs once per pass.
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(RunPass(), Log{"repeat"});
    EXPECT_EQ(RunPass(), Log{});

    // The passes never cleaned up the repeating call; its clean-up comes with the removal.
    m_Manager->CancelCallDelayed(m_Target->GetInstanceID(), &RunStep, nullptr, nullptr);
    EXPECT_EQ(g_Log, Log{"~repeat"});
}

TEST_F(DelayedCallManagerTest, RepeatingCallRunsAgainInAPassWhenAnotherDueCallLiesBetween)
{
    Schedule("repeat", 1.0f, kInvokeMode, 0.5f);
    Schedule("between", 1.2f);
    // After its first run the repeating call moves from 1.0 to 1.5, behind the call at 1.2 that
    // the pass visits next, so the pass reaches it again. Its second move, to 2.0, finds no later
    // record and the pass ends.
    SetTime(10.0);
    EXPECT_EQ(RunPass(), (Log{"repeat", "between", "~between", "repeat"}));
}

TEST_F(DelayedCallManagerTest, RepeatingCallOnNextFrameModeWaitsAFrameEachTime)
{
    m_Clock.frameCount = 1;
    Schedule("repeat", 0.0f, kCoroutineMode, 0.1f);
    // Far past every due time, so only the frame count holds the call back: after running in frame
    // 2 its earliest frame is 3.
    SetTime(10.0);
    m_Clock.frameCount = 2;
    EXPECT_EQ(RunPass(), Log{"repeat"});
    EXPECT_EQ(RunPass(), Log{});
    m_Clock.frameCount = 3;
    EXPECT_EQ(RunPass(), Log{"repeat"});
}

TEST_F(DelayedCallManagerTest, RepeatRateTooSmallToMoveTheDueTimeRunsOncePerPass)
{
    // At this due time the rate vanishes in the sum: without care the two records would overtake
    // each other for ever.
    Schedule("a", 1.0f, kInvokeMode, 1e-30f);
    Schedule("b", 1.0f, kInvokeMode, 1e-30f);
    SetTime(5.0);
    // 1.0 + 1e-30 is still 1.0 in double precision, so each record goes back behind the other at
    // the same time. The pass stamp set on it makes the pass skip it the second time.
    EXPECT_EQ(RunPass(), (Log{"a", "b"}));
    EXPECT_EQ(RunPass(), (Log{"a", "b"}));
}

TEST_F(DelayedCallManagerTest, CancellingFromInsideACallbackSkipsTheCancelledRecordsAndKeepsThePass)
{
    Step& first = Schedule("first", 1.0f);
    Schedule("next", 2.0f);
    Step& repeat = Schedule("repeat", 3.0f, kInvokeMode, 1.0f);
    Schedule("last", 4.0f);
    const InstanceID target = m_Target->GetInstanceID();
    // The cancelled record is the very one the pass would visit next, so the pass must move on to
    // the repeating call.
    first.action = [this, target]
    { m_Manager->CancelCallDelayed(target, &RunStep, &StepIsNamed, const_cast<char*>("next")); };
    // A repeating call that cancels itself, as a method stopping its own repetition does.
    repeat.action = [this, target]
    { m_Manager->CancelCallDelayed(target, &RunStep, &StepIsNamed, const_cast<char*>("repeat")); };
    SetTime(10.0);
    // The repeating call has already been put back at 4.0 when its callback cancels it, so it is
    // cleaned up once and does not run again. The call named last still runs.
    EXPECT_EQ(RunPass(), (Log{"first", "~next", "~first", "repeat", "~repeat", "last", "~last"}));
    EXPECT_FALSE(m_Manager->HasDelayedCall(target, &RunStep, nullptr, nullptr));
}

TEST_F(DelayedCallManagerTest, CallAddedDuringAPassWaitsForTheNextPassOfItsMask)
{
    Step& parent = Schedule("parent", 0.0f, kStartupMode);
    // One child lands ahead of the running position and one behind it. The start-up child matches
    // the pass's mask and is due, so only its pass stamp keeps it out.
    parent.action = [this]
    {
        Schedule("before", -1.0f);
        Schedule("after", 0.0f);
        Schedule("startup", 0.0f, kStartupMode);
    };
    Schedule("sibling", 0.0f, kStartupMode);
    EXPECT_EQ(RunPass(kRunStartupFrame), (Log{"parent", "~parent", "sibling", "~sibling"}));
    // The other two children lack the start-up bit and stay queued until the frame-rate pass.
    EXPECT_EQ(RunPass(kRunStartupFrame), (Log{"startup", "~startup"}));
    EXPECT_EQ(RunPass(kRunDynamicFrameRate), (Log{"before", "~before", "after", "~after"}));
}

TEST_F(DelayedCallManagerTest, CallOfADestroyedObjectOnlyCleansUpAtItsDueTime)
{
    TestSilentObject* doomed = Make<TestSilentObject>();
    Schedule("once", 1.0f, kInvokeMode, 0.0f, doomed);
    Schedule("repeat", 1.0f, kInvokeMode, 0.5f, doomed);
    Schedule("survivor", 1.0f);
    Destroy(doomed);
    // Destroying the object does not touch the queue; its calls stay until their due time.
    EXPECT_EQ(RunPass(), Log{});
    SetTime(1.0);
    // For a missing object the repeating call is dropped like the one-time call, so nothing is
    // left of it at time 2.
    EXPECT_EQ(RunPass(), (Log{"~once", "~repeat", "survivor", "~survivor"}));
    SetTime(2.0);
    EXPECT_EQ(RunPass(), Log{});
}

TEST_F(DelayedCallManagerTest, CancelAndQueryMatchObjectCallbackAndPredicate)
{
    TestSilentObject* other = Make<TestSilentObject>();
    const InstanceID target = m_Target->GetInstanceID();
    Schedule("Fire", 1.0f);
    Schedule("Reload", 1.0f);
    Schedule("Fire", 1.0f, kInvokeMode, 0.0f, other);
    Step& coroutine = NewStep("Walk");
    // Schedule always passes RunStep, so the call with the other callback is added directly.
    m_Manager->CallDelayed(&RunOtherStep, target, &coroutine, &CleanUpStep, 1.0f, 0.0f, kCoroutineMode);

    EXPECT_TRUE(m_Manager->HasDelayedCall(target, &RunStep, &StepIsNamed, const_cast<char*>("Fire")));
    EXPECT_FALSE(m_Manager->HasDelayedCall(target, &RunStep, &StepIsNamed, const_cast<char*>("Jump")));
    EXPECT_TRUE(m_Manager->HasDelayedCall(target, &RunOtherStep, nullptr, nullptr));

    g_Log.clear();
    // A predicate that holds for no record removes nothing, although object and callback match.
    m_Manager->CancelCallDelayed(target, &RunStep, &StepIsNamed, const_cast<char*>("Jump"));
    EXPECT_EQ(g_Log, Log{});
    m_Manager->CancelCallDelayed(target, &RunStep, nullptr, nullptr);
    EXPECT_EQ(g_Log, (Log{"~Fire", "~Reload"}));
    EXPECT_FALSE(m_Manager->HasDelayedCall(target, &RunStep, nullptr, nullptr));

    g_Log.clear();
    Schedule("Aim", 1.0f);
    m_Manager->CancelCallDelayedEither(target, &RunOtherStep, &RunStep);
    // Both calls are due at the same time, so they are cancelled in the order they were scheduled,
    // whichever callback is named first. The other object's call remains.
    EXPECT_EQ(g_Log, (Log{"~Walk", "~Aim"}));
    EXPECT_TRUE(m_Manager->HasDelayedCall(other->GetInstanceID(), &RunStep, nullptr, nullptr));
}

TEST_F(DelayedCallManagerTest, ClearAllRunsPendingDestructionsOfLiveObjectsAndEveryCleanUp)
{
    TestSilentObject* gone = Make<TestSilentObject>();
    Schedule("invoke", 5.0f);
    Schedule("destroy live", 6.0f, kDestroyMode);
    Schedule("destroy gone", 7.0f, kDestroyMode, 0.0f, gone);
    Destroy(gone);
    g_Log.clear();
    m_Manager->ClearAll();
    // None of the calls is due yet; clearing ignores due times. The first call lacks the
    // run-on-clear bit and the last one's object is gone, so both are only cleaned up.
    EXPECT_EQ(g_Log, (Log{"~invoke", "destroy live", "~destroy live", "~destroy gone"}));
    EXPECT_EQ(RunPass(), Log{});
}

TEST_F(DelayedCallManagerTest, ClearAllSurvivesCallbacksThatCancelOrClear)
{
    const InstanceID target = m_Target->GetInstanceID();
    Step& destroy = Schedule("destroy", 1.0f, kDestroyMode);
    Schedule("invoke", 2.0f);
    destroy.action = [this, target] { m_Manager->CancelCallDelayed(target, &RunStep, nullptr, nullptr); };
    g_Log.clear();
    m_Manager->ClearAll();
    // The running record has already left the queue, so its cancel reaches only the other call,
    // and its own clean-up still runs just once.
    EXPECT_EQ(g_Log, (Log{"destroy", "~invoke", "~destroy"}));

    // Clearing from inside a pass ends the pass cleanly.
    Step& clearer = Schedule("clearer", 0.0f);
    Schedule("after", 0.0f);
    clearer.action = [this] { m_Manager->ClearAll(); };
    // The nested clear empties the queue and moves the pass's position to the end, so the pass
    // stops after cleaning up its current call.
    EXPECT_EQ(RunPass(), (Log{"clearer", "~after", "~clearer"}));
}

TEST_F(DelayedCallManagerTest, DestroyingTheManagerClearsItsCalls)
{
    Schedule("destroy", 3.0f, kDestroyMode);
    Schedule("invoke", 1.0f);
    g_Log.clear();
    Destroy(m_Manager);
    // Clearing follows due times, 1 before 3, and the target is still alive, so its run-on-clear
    // callback is called.
    EXPECT_EQ(g_Log, (Log{"~invoke", "destroy", "~destroy"}));
    m_Manager = nullptr;
}

TEST_F(DelayedCallManagerTest, NaNDueTimeNeverRunsAndLeavesTheOrderOfOthersIntact)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Schedule("at 2", 2.0f);
    Schedule("nan", nan);
    Schedule("at 1", 1.0f);
    Schedule("nan repeat", 0.5f, kInvokeMode, nan);
    Schedule("at 3", 3.0f);
    SetTime(10.0);
    // The repeating call runs once at 0.5; adding the NaN rate makes its due time NaN and moves it
    // behind every other record, where the pass stops.
    EXPECT_EQ(RunPass(), (Log{"nan repeat", "at 1", "~at 1", "at 2", "~at 2", "at 3", "~at 3"}));
    EXPECT_EQ(RunPass(), Log{});
    g_Log.clear();
    m_Manager->ClearAll();
    // Both due times are now NaN and count as equivalent, so the record that entered the NaN group
    // first is cleared first.
    EXPECT_EQ(g_Log, (Log{"~nan", "~nan repeat"}));
}
} // namespace
