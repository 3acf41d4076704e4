/*
 * Checks the time manager against a scripted real clock, so that expected times can be worked out
 * by hand. The fixture installs the clock, produces a manager that reads it, and removes both
 * afterwards. Load sends stored settings through the same steps as a real load, and RunFrame moves
 * the real clock, updates the manager and runs its fixed steps, returning their number. Because a
 * reset is followed by one still frame and one default step, many tests run two frames before they
 * measure anything.
 */
#include "Runtime/BaseClasses/TimeManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ManualTimeSource.h"
#include "Runtime/Serialize/ObjectStreamTestHelpers.h"
#include "Runtime/TestSupport/LogCapture.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Scripted wall time in microseconds. Whole numbers keep long runs of small advances from
// gathering rounding error.
int64_t g_WallMicroseconds = 0;

// Splits the count into whole seconds and the microseconds left over: 7000500000 becomes 7000 s
// and 500000 us.
timeval ScriptedWallClock() { return {g_WallMicroseconds / 1000000, g_WallMicroseconds % 1000000}; }
// Constant, so the measured time changes only when g_WallMicroseconds does.
timeval FixedBootTime() { return {100, 0}; }

// The four serialized floats as the data writer stores them.
struct StoredTimeSettings
{
    // The same type name as the root of the manager's own type tree, which the first test checks.
    static const char* GetTypeString() { return "TimeManager"; }
    template <typename T> void Transfer(T& transfer)
    {
        // Names and order repeat TimeManager::TransferSettings, so bytes written from this struct
        // can be read into a manager.
        transfer.Transfer("Fixed Timestep", fixedStep);
        transfer.Transfer("Maximum Allowed Timestep", maximumStep);
        transfer.Transfer("m_TimeScale", timeScale);
        transfer.Transfer("Maximum Particle Timestep", maximumParticleStep);
    }
    // The same defaults as the manager's, so a default-constructed value describes an unchanged
    // manager.
    float fixedStep = 0.02f;
    float maximumStep = 1.0f / 3.0f;
    float timeScale = 1.0f;
    float maximumParticleStep = 0.03f;
};

class TimeManagerTest : public testing::Test
{
  protected:
    TimeManagerTest()
    {
        // The global outlives a test, so each one puts it back to the same start.
        g_WallMicroseconds = int64_t{7000} * 1000000;
        // The sources must be in place before the manager is produced: its constructor calls
        // ResetTime, which takes the current reading as its zero.
        SetTimeSinceStartupSources({&ScriptedWallClock, &FixedBootTime});
        m_Time = static_cast<TimeManager*>(Object::Produce(TimeManager::GetClassType(), TimeManager::GetClassType(),
                                                           kInstanceIDNone, kMemBaseObject, kCreateObjectDefault));
    }
    ~TimeManagerTest() override
    {
        DestroySingleObject(m_Time);
        // The sources are global too; clearing them keeps the scripted functions from staying
        // installed after the test.
        SetTimeSinceStartupSources({});
    }

    TimeManager& Time() { return *m_Time; }

    // Rounds instead of truncating, because a product such as 0.000009 * 1e6 may fall just below 9
    // and would lose a microsecond.
    static void AdvanceRealClock(double seconds) { g_WallMicroseconds += std::llround(seconds * 1e6); }

    // Reads stored settings as a load does, then restarts the clocks.
    void Load(const StoredTimeSettings& stored)
    {
        // Transfer is not a const method, so the const argument is copied before it is written.
        StoredTimeSettings copy = stored;
        const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(copy);
        InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{Time()});
        // Clamping comes before ResetTime, which divides by the fixed step; a stored step of 0
        // would otherwise give an infinite inverse.
        Time().OnCreatedOrLoaded(0);
        Time().ResetTime(true);
    }

    // One frame as the player loop runs it: the frame clock, then the fixed steps.
    int RunFrame(double realSeconds)
    {
        // The clock moves before Update, so this frame is the one that measures realSeconds.
        AdvanceRealClock(realSeconds);
        Time().Update();
        int steps = 0;
        // The call that returns false also restores the frame clock as the visible one, which the
        // check after the loop relies on.
        while (Time().StepFixedTime())
        {
            ++steps;
            // Inside the loop the visible time is the fixed clock's, so this records when each
            // fixed step ran.
            m_FixedStepTimes.push_back(Time().GetCurTime());
            EXPECT_FLOAT_EQ(Time().GetDeltaTime(), Time().GetFixedDeltaTime());
            EXPECT_FLOAT_EQ(Time().GetActiveTime().invDeltaTime, 1.0f / Time().GetFixedDeltaTime());
        }
        EXPECT_EQ(Time().GetCurTime(), Time().GetDynamicTime().curTime) << "the frame clock is visible again";
        return steps;
    }

    TimeManager* m_Time = nullptr;
    std::vector<double> m_FixedStepTimes;
};

} // namespace

TEST_F(TimeManagerTest, DefaultsAndTheFourSerializedFloats)
{
    EXPECT_FLOAT_EQ(Time().GetFixedDeltaTime(), 0.02f);
    EXPECT_EQ(Time().GetMaximumDeltaTime(), 0.33333334f);
    EXPECT_EQ(Time().GetTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time().GetMaximumParticleDeltaTime(), 0.03f);

    TypeTree tree;
    BuildTypeTreeForObject(Time(), tree, 0);
    EXPECT_STREQ(tree.Root().GetType(), "TimeManager");
    EXPECT_EQ(InMemoryTransfer::DescribeTypeTree(tree.Root()), "Base:TimeManager:16\n"
                                                               " Fixed Timestep:float:4\n"
                                                               " Maximum Allowed Timestep:float:4\n"
                                                               " m_TimeScale:float:4\n"
                                                               " Maximum Particle Timestep:float:4\n");

    // All four values differ from the defaults and already satisfy the consistency rules, so a
    // match can only come from the read.
    StoredTimeSettings stored{0.05f, 0.25f, 0.5f, 0.04f};
    const InMemoryTransfer::Bytes bytes = InMemoryTransfer::WriteStream(stored);
    EXPECT_EQ(bytes.size(), 16u) << "four floats, no padding";
    // The null entry selects the plain stream read, the other one the read checked against the
    // type tree; both must give the same values and consume all 16 bytes.
    for (const TypeTree* checkedTree : {static_cast<const TypeTree*>(nullptr), static_cast<const TypeTree*>(&tree)})
    {
        const size_t consumed = checkedTree == nullptr
                                    ? InMemoryTransfer::ReadStreamOf(bytes, ObjectRoot{Time()})
                                    : InMemoryTransfer::ReadCheckedOf(*checkedTree, bytes, ObjectRoot{Time()});
        EXPECT_EQ(consumed, bytes.size());
        EXPECT_EQ(Time().GetFixedDeltaTime(), 0.05f);
        EXPECT_EQ(Time().GetMaximumDeltaTime(), 0.25f);
        EXPECT_EQ(Time().GetTimeScale(), 0.5f);
        EXPECT_EQ(Time().GetMaximumParticleDeltaTime(), 0.04f);
        EXPECT_EQ(InMemoryTransfer::WriteStreamOf(ObjectRoot{Time()}), bytes);
        // Back to the defaults, so the second pass cannot succeed on values left by the first.
        Time().Reset();
    }
    // The last Reset left a step of 0.02, hence the inverse of 50. The fixed clock's smoothed step
    // is derived here and not in the constructor.
    Time().OnCreatedOrLoaded(0);
    EXPECT_EQ(Time().GetFixedTimeHolder().smoothDeltaTime, Time().GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(Time().GetFixedTimeHolder().invDeltaTime, 50.0f);
}

TEST_F(TimeManagerTest, LoadingClampsTheSteps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        StoredTimeSettings stored;
        float fixedStep;
        float maximumStep;
        float maximumParticleStep;
    };
    // Each row holds the stored values, then the expected fixed, maximum and particle steps. A
    // fixed step of 20 is cut to 10 and lifts both maxima to 10; 0.05 lifts only the particle step
    // of 0.01. With three values that are not numbers, the fixed step becomes 0.0001 and the
    // maxima follow it.
    const Case cases[] = {
        {{0.0f, 0.1f, 1.0f, 0.03f}, 0.0001f, 0.1f, 0.03f},  {{20.0f, 0.1f, 1.0f, 0.03f}, 10.0f, 10.0f, 10.0f},
        {{0.02f, 0.01f, 1.0f, 0.03f}, 0.02f, 0.02f, 0.03f}, {{0.05f, 0.1f, 1.0f, 0.01f}, 0.05f, 0.1f, 0.05f},
        {{-1.0f, 0.1f, 1.0f, 0.03f}, 0.0001f, 0.1f, 0.03f}, {{nan, nan, 1.0f, nan}, 0.0001f, 0.0001f, 0.0001f},
    };
    for (const Case& c : cases)
    {
        Load(c.stored);
        EXPECT_EQ(Time().GetFixedDeltaTime(), c.fixedStep) << c.stored.fixedStep;
        EXPECT_EQ(Time().GetMaximumDeltaTime(), c.maximumStep) << c.stored.fixedStep;
        EXPECT_EQ(Time().GetMaximumParticleDeltaTime(), c.maximumParticleStep) << c.stored.fixedStep;
        EXPECT_EQ(Time().GetFixedTimeHolder().invDeltaTime, 1.0f / c.fixedStep);
    }
    // The smallest step: a long frame catches up at most 0.34 / 0.0001 steps, then stops.
    Load({0.0f, 1.0f / 3.0f, 1.0f, 0.03f});
    // The still frame and the default step come first, so that the long frame below is limited by
    // the maximum step.
    RunFrame(0.0);
    RunFrame(0.0);
    // Ten seconds are cut to 1/3 s, or 3333.3 steps of 0.0001; a remainder from the frame before
    // can add one more.
    EXPECT_LE(RunFrame(10.0), 3334);
}

TEST_F(TimeManagerTest, ATimeScaleThatIsNotANumberIsReplacedWithAWarning)
{
    // Created before Load, since the warning is written while the settings are checked.
    LogCapture log;
    Load({0.02f, 0.1f, std::numeric_limits<float>::quiet_NaN(), 0.03f});
    EXPECT_EQ(Time().GetTimeScale(), 1.0f);
    EXPECT_EQ(log.CountMessage("The time manager's time scale is not a number; it is set to 1."), 1u);
    // The fixed-update phase ends every frame.
    RunFrame(0.0);
    RunFrame(0.1);
    // The maximum step is 0.1 here, so the frame adds about five steps of 0.02; the bound of 17 is
    // loose and mainly shows that the loop ends.
    EXPECT_LE(RunFrame(5.0), 17);
}

TEST_F(TimeManagerTest, AfterAResetOneFrameStandsStillAndTheNextTakesTheDefaultStep)
{
    for (float scale : {1.0f, 2.0f})
    {
        Load({0.02f, 1.0f / 3.0f, scale, 0.03f});
        m_FixedStepTimes.clear();
        EXPECT_TRUE(Time().IsFixedStepPending()) << "the frame clock has not moved";
        // Update is called directly instead of through RunFrame, so the state between it and the
        // fixed steps can be checked.
        AdvanceRealClock(0.5);
        Time().Update();
        EXPECT_EQ(Time().GetCurTime(), 0.0);
        EXPECT_EQ(Time().GetFrameCount(), 1);
        EXPECT_EQ(Time().GetFrameStamp(), 1);
        EXPECT_DOUBLE_EQ(Time().GetDynamicTime().unscaledTime, 0.5) << "real time is counted";
        EXPECT_TRUE(Time().IsFixedStepPending());
        int steps = 0;
        while (Time().StepFixedTime())
            ++steps;
        EXPECT_EQ(steps, 1) << "one fixed step at fixed time 0";
        EXPECT_EQ(Time().GetFixedTime(), 0.0);
        // The next fixed step would end at 0.02 while the frame clock is still at 0.
        EXPECT_FALSE(Time().IsFixedStepPending());

        // The 0.7 real seconds have no effect on game time: the clock moves by 0.02 at scale 1 and
        // by 0.04 at scale 2.
        RunFrame(0.7);
        EXPECT_DOUBLE_EQ(Time().GetCurTime(), static_cast<double>(0.02f * scale)) << scale;
        EXPECT_FLOAT_EQ(Time().GetDeltaTime(), 0.02f * scale);
        EXPECT_FLOAT_EQ(Time().GetActiveTime().smoothDeltaTime, 0.02f * scale) << "smoothing starts from the step";

        RunFrame(0.1);
        EXPECT_NEAR(Time().GetCurTime(), 0.02 * scale + 0.1 * scale, 1e-6) << "the real clock drives it";
        EXPECT_FLOAT_EQ(Time().GetActiveTime().smoothDeltaTime, Time().GetDeltaTime())
            << "the default step restarted the smoothing";
        // Kept because the next frame blends it with its own step.
        const float previousSmooth = Time().GetActiveTime().smoothDeltaTime;
        RunFrame(0.05);
        // Weight 0.36 after two smoothed frames: blend 0.2 / 0.36.
        const float blend = 0.2f / 0.36f;
        EXPECT_FLOAT_EQ(Time().GetActiveTime().smoothDeltaTime,
                        Time().GetDeltaTime() * blend + previousSmooth * (1.0f - blend));
        // The still frame counts as well: it and the three that follow make four.
        EXPECT_EQ(Time().GetFrameCount(), 4);
        EXPECT_NEAR(Time().GetRealtime(), 0.5 + 0.7 + 0.1 + 0.05, 1e-9);
    }
}

TEST_F(TimeManagerTest, ATwoSecondFrameAdvancesByTheMaximumAndCatchesUpSixteenFixedSteps)
{
    EXPECT_EQ(RunFrame(0.0), 1);
    EXPECT_EQ(RunFrame(0.02), 1);
    // Both clocks must start level for the count below: 0.3333 / 0.02 is 16.67, so 16 whole steps
    // fit and the rest waits for a later frame.
    ASSERT_DOUBLE_EQ(Time().GetFixedTime(), Time().GetDynamicTime().curTime);
    m_FixedStepTimes.clear();
    const double before = Time().GetCurTime();
    EXPECT_EQ(RunFrame(2.0), 16);
    EXPECT_DOUBLE_EQ(Time().GetCurTime() - before, static_cast<double>(0.33333334f));
    EXPECT_FLOAT_EQ(Time().GetDeltaTime(), 0.33333334f);
    EXPECT_FLOAT_EQ(Time().GetDynamicTime().unscaledDeltaTime, 2.0f) << "the real step is reported whole";
    ASSERT_EQ(m_FixedStepTimes.size(), 16u);
    EXPECT_NEAR(m_FixedStepTimes.front(), before + 0.02, 1e-6);
    // The sixteenth step ends at 16 * 0.02 = 0.32 after the start; a seventeenth would end at
    // 0.34, past the frame clock.
    EXPECT_NEAR(m_FixedStepTimes.back(), before + 0.32, 1e-6);
}

TEST_F(TimeManagerTest, UpdatesWithinTenMicrosecondsAdvanceByTheMinimumStep)
{
    for (float scale : {1.0f, 0.5f})
    {
        Load({0.02f, 1.0f / 3.0f, scale, 0.03f});
        // Two frames get past the reset pattern, whose default step would hide the minimum step.
        RunFrame(0.0);
        RunFrame(0.0);
        struct Gap
        {
            double seconds;
            // Below the minimum the step is exactly the minimum; at 10 us the real clock gives
            // it, up to the clock's rounding.
            bool belowMinimum;
        };
        for (const Gap& gap : {Gap{0.0, true}, Gap{0.000005, true}, Gap{0.000009, true}, Gap{0.00001, false}})
        {
            const double before = Time().GetCurTime();
            RunFrame(gap.seconds);
            EXPECT_NEAR(Time().GetCurTime() - before, 0.00001 * scale, gap.belowMinimum ? 1e-12 : 1e-9) << gap.seconds;
            // A gap of exactly 10 us may fall on either side of the threshold, so its step and
            // inverse are not checked exactly.
            if (!gap.belowMinimum)
                continue;
            EXPECT_FLOAT_EQ(Time().GetDeltaTime(), 0.00001f * scale) << gap.seconds;
            // The step does not exceed 0.00001, so the inverse is the substitute value 1 and not
            // 100000.
            EXPECT_EQ(Time().GetActiveTime().invDeltaTime, 1.0f) << gap.seconds;
        }
    }
}

TEST_F(TimeManagerTest, TimeScaleZeroStopsTheFrameAndFixedClocks)
{
    Load({0.02f, 1.0f / 3.0f, 0.0f, 0.03f});
    // The first fixed step does not depend on the frame clock, so it runs even at scale 0.
    EXPECT_EQ(RunFrame(0.1), 1) << "the first fixed step after a reset";
    const double fixedUnscaled = Time().GetFixedTimeHolder().unscaledTime;
    int steps = 0;
    for (int frame = 0; frame < 5; ++frame)
        steps += RunFrame(0.1);
    // The frame clock stays at 0 and the next fixed step would end at 0.02, so none is due.
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(Time().GetCurTime(), 0.0);
    EXPECT_EQ(Time().GetDeltaTime(), 0.0f);
    EXPECT_EQ(Time().GetActiveTime().invDeltaTime, 1.0f);
    // Six frames of 0.1 s, counting the first one.
    EXPECT_NEAR(Time().GetDynamicTime().unscaledTime, 0.6, 1e-9) << "real time goes on";
    // At scale 0 StepFixedTime skips the conversion to real seconds and keeps the earlier value.
    EXPECT_EQ(Time().GetFixedTimeHolder().unscaledTime, fixedUnscaled);
}

TEST_F(TimeManagerTest, ScaleOneFollowsTheRealClockExactly)
{
    struct Case
    {
        float scale;
        double tolerance;
    };
    // Scale 1 copies the real clock and gets a tight tolerance; scale 0.5 adds up steps rounded to
    // float, so its error grows with the frames.
    for (const Case& c : {Case{1.0f, 1e-9}, Case{0.5f, 1e-4}})
    {
        Load({0.02f, 1.0f / 3.0f, c.scale, 0.03f});
        RunFrame(0.0);
        RunFrame(0.0);
        // Measured after the two starting frames, because the default step does not correspond to
        // real time.
        const double start = Time().GetCurTime();
        const double realStart = Time().GetRealtime();
        for (int frame = 0; frame < 1000; ++frame)
            RunFrame(0.016667);
        const double expected = start + (Time().GetRealtime() - realStart) * c.scale;
        // Float steps of 1/60 s would be off by about 1e-7 s after 1000 frames.
        EXPECT_NEAR(Time().GetCurTime(), expected, c.tolerance) << c.scale;
    }
}

TEST_F(TimeManagerTest, ASceneLoadRepeatsTheTwoFramePatternWithoutResettingTheFixedClock)
{
    RunFrame(0.0);
    // The first of these takes the default step and the other four take 0.05 each, so the load
    // happens near 0.22.
    for (int frame = 0; frame < 5; ++frame)
        RunFrame(0.05);
    const double loadedAt = Time().GetCurTime();
    const double fixedAt = Time().GetFixedTime();
    Time().DidLoadScene();
    // No fixed step runs, unlike after a reset: the fixed clock had already caught up and its
    // first-step flag is not set again.
    EXPECT_EQ(RunFrame(3.0), 0) << "loading time is not counted";
    EXPECT_EQ(Time().GetCurTime(), loadedAt);
    EXPECT_DOUBLE_EQ(Time().GetTimeSinceSceneLoad(), 0.0);
    EXPECT_EQ(Time().GetFixedTime(), fixedAt);
    RunFrame(0.5);
    EXPECT_DOUBLE_EQ(Time().GetCurTime(), loadedAt + static_cast<double>(0.02f));
    EXPECT_NEAR(Time().GetTimeSinceSceneLoad(), 0.02, 1e-7);
    // The real clock drives the game again: the default 0.02 plus 0.1 gives 0.12 since the load.
    RunFrame(0.1);
    EXPECT_NEAR(Time().GetTimeSinceSceneLoad(), 0.12, 1e-7);
}

TEST_F(TimeManagerTest, APauseChangeMakesTheNextFrameTakeTheDefaultStep)
{
    RunFrame(0.0);
    RunFrame(0.1);
    RunFrame(0.1);
    const double before = Time().GetCurTime();
    // Only the default-step flag is set, so the next frame moves at once and the 10 seconds are
    // dropped, with no still frame before it.
    Time().UseDefaultStepNextFrame();
    RunFrame(10.0);
    EXPECT_DOUBLE_EQ(Time().GetCurTime(), before + static_cast<double>(0.02f));
}

TEST_F(TimeManagerTest, TheManagerInItsSlotIsTheTimeSourceUnlessOneIsInstalled)
{
    // Producing a manager does not put it in the context; until that is done the time source
    // reports frame 0.
    EXPECT_EQ(GetTimeManagerIfExists(), nullptr);
    EXPECT_EQ(GetTimeSource().GetFrameCount(), 0);
    SetManagerPtrInContext(kTimeManager, &Time());
    EXPECT_EQ(&GetTimeManager(), &Time());
    // TimeSource is the second base class, so its address inside the manager can differ from the
    // manager's own; the cast makes the two pointers comparable.
    EXPECT_EQ(&GetTimeSource(), static_cast<TimeSource*>(&Time()));
    RunFrame(0.0);
    RunFrame(0.1);
    EXPECT_EQ(GetTimeSource().GetFrameCount(), 2);
    EXPECT_DOUBLE_EQ(GetTimeSource().GetFrameClockTime(), static_cast<double>(0.02f));
    EXPECT_EQ(GetTimeSource().GetVisibleTime(), Time().GetCurTime());
    EXPECT_EQ(GetTimeSource().GetFixedClockTime(), Time().GetFixedTime());
    ManualTimeSource manual;
    manual.frameCount = 42;
    // An installed source takes precedence over the manager in the slot, and passing null gives
    // the manager back its role.
    SetTimeSource(&manual);
    EXPECT_EQ(GetTimeSource().GetFrameCount(), 42);
    SetTimeSource(nullptr);
    EXPECT_EQ(&GetTimeSource(), static_cast<TimeSource*>(&Time()));
    // Emptied before the fixture destroys the manager, so that the context does not keep a pointer
    // to a destroyed object.
    SetManagerPtrInContext(kTimeManager, nullptr);
    EXPECT_EQ(GetTimeSource().GetFrameCount(), 0);
}

TEST_F(TimeManagerTest, AResetWhileNotPlayingLeavesNoFrameStep)
{
    RunFrame(0.0);
    RunFrame(0.25);
    // The 0.25 s real step of the last frame. A reset while not playing clears the game step but
    // leaves this field, and a reset while playing sets it to 0.02.
    const float realStep = Time().GetDynamicTime().unscaledDeltaTime;
    Time().ResetTime(false);
    EXPECT_EQ(Time().GetDeltaTime(), 0.0f);
    EXPECT_EQ(Time().GetActiveTime().invDeltaTime, 0.0f);
    EXPECT_EQ(Time().GetDynamicTime().unscaledDeltaTime, realStep) << "left as it was";
    Time().ResetTime(true);
    EXPECT_FLOAT_EQ(Time().GetDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time().GetActiveTime().invDeltaTime, 50.0f);
    EXPECT_FLOAT_EQ(Time().GetDynamicTime().unscaledDeltaTime, 0.02f);
    EXPECT_EQ(Time().GetFrameCount(), 0);
    EXPECT_EQ(Time().GetFixedTime(), 0.0);
}
