// The run of tween components over frames: delays, conflicts, steps, loop modes, callbacks, the
// rigid-body hand-over, and the targets the dispatch prepares.
#include "Managed/PluginScripts/TweenEngineTestFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace TweenTests
{
namespace TweenEngineRunTests
{
using Hashtable = System::Collections::Hashtable;
using Api::Vector3;

constexpr float kFrame = 0.25f; // exact in binary, so the clock's sums are exact

// Adds to the shared fixture a launch by kind and mode, a count of sent messages by name and a
// check that a component is still there. Tests drive time through RunFrame and then read the fake
// objects.
class TweenRunTest : public TweenEngineTest
{
  protected:
    // A launch as the entry points make it: the caller's table normalised, kind and mode set.
    template <class Engine = TweenEngine>
    Engine* Launch(FakeObject& target, const char* kindText, const char* modeText,
                   std::initializer_list<System::Object*> items)
    {
        // Kind and mode are added after the normalisation, so they do not pass through
        // NormalizeArgs. The dispatch test needs this to launch spellings such as "Travel"
        // unchanged.
        Hashtable* table = Engine::NormalizeArgs(Engine::Hash(Items(items)));
        table->set_Item(Key("kind"), Key(kindText));
        table->set_Item(Key("mode"), Key(modeText));
        Engine::Attach(target.gameObject, table);
        // Takes the newest component of the target, so it relies on Attach appending exactly the
        // tween just made.
        return reinterpret_cast<Engine*>(target.components.back());
    }
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::string& sent : MessageNames())
            count += sent == name ? 1 : 0;
        return count;
    }
    bool Alive(Api::Component* component) const { return !IsDestroyed(component); }
};

// Travel toward with linear easing: the first step applies the start, then the clock advances by
// the frame time; the end applies exactly the end value.
TEST_F(TweenRunTest, StepsApplyBeforeTheClockAndTheEndIsExact)
{
    FakeObject& mover = MakeObject({0, 0, 0});
    TweenEngine* tween = Launch(mover, "travel", "toward",
                                {Key("xaxis"), Box(10), Key("duration"), Box(1), Key("easing"), Key("linear"),
                                 Key("onbegin"), Key("Began"), Key("onfinish"), Key("Finished")});
    // Four steps of a quarter second fill the duration of 1. They apply progress 0, 0.25, 0.5 and
    // 0.75, and the fifth frame finds progress at 1 and applies the end, which gives 10.
    const std::vector<float> expected = {0.0f, 2.5f, 5.0f, 7.5f, 10.0f};
    for (size_t frame = 0; frame < expected.size(); ++frame)
    {
        RunFrame(kFrame);
        EXPECT_NEAR(mover.position.x, expected[frame], 1e-5f) << "frame " << frame;
    }
    EXPECT_EQ(MessageNames(), (std::vector<std::string>{"Began", "Finished"}));
    EXPECT_FALSE(Alive(tween));
    EXPECT_EQ(TweenEngine::registry->get_Count(), 0);
}

// The first frame applies progress 0 and then divides 0.25 by a duration of 0. The infinite result
// fails the test for another step, so the second frame snaps to 1 and lands on the target.
TEST_F(TweenRunTest, DurationZeroAppliesTheStartThenTheEnd)
{
    FakeObject& mover = MakeObject({1, 2, 3});
    Launch(mover, "travel", "toward", {Key("location"), Box(Vector3{4, 5, 6}), Key("duration"), Box(0)});
    RunFrame(kFrame);
    ExpectAt(mover.position, {1, 2, 3}, "first frame");
    RunFrame(kFrame);
    ExpectAt(mover.position, {4, 5, 6}, "second frame");
    EXPECT_EQ(TweenEngine::registry->get_Count(), 0);
}

// Each row launches two tweens of one kind on a fresh object, one frame apart, so the first is
// already running when the second checks for conflicts. The rows take the three outcomes of
// ResolveConflicts for tables with the same number of entries.
TEST_F(TweenRunTest, ConflictsBetweenTweensOfOneKind)
{
    struct Row
    {
        const char* what;
        const char* secondMode;
        float secondX;
        bool firstSurvives;
        bool secondSurvives;
    };
    const Row rows[] = {
        {"identical tables: the second removes itself", "toward", 10, true, false},
        {"same mode, other values: the second replaces the first", "toward", 20, false, true},
        {"other mode: both run", "relative", 20, true, true},
    };
    for (const Row& row : rows)
    {
        // Count looks at all recorded messages, so those of the previous row have to go first. The
        // new object keeps surviving tweens of earlier rows out of this row's conflict check.
        m_Engine.messages.clear();
        FakeObject& mover = MakeObject();
        TweenEngine* first = Launch(mover, "travel", "toward", {Key("xaxis"), Box(10), Key("onbegin"), Key("Began")});
        RunFrame(kFrame);
        TweenEngine* second =
            Launch(mover, "travel", row.secondMode, {Key("xaxis"), Box(row.secondX), Key("onbegin"), Key("Began")});
        RunFrame(kFrame);
        EXPECT_EQ(Alive(first), row.firstSurvives) << row.what;
        EXPECT_EQ(Alive(second), row.secondSurvives) << row.what;
        // The second sends its onbegin in every case, also when it then removes itself.
        EXPECT_EQ(Count("Began"), 2) << row.what;
    }
}

// The two travel tweens have the same mode but 10 and 20 as values, which would normally discard
// the first. The freevalue tween was attached before them and ends the scan before the first
// travel tween is compared, so both survive.
TEST_F(TweenRunTest, AValueTweenStopsTheConflictCheck)
{
    FakeObject& mover = MakeObject();
    Launch(mover, "freevalue", "scalar", {Key("startvalue"), Box(0), Key("toward"), Box(1), Key("duration"), Box(9)});
    TweenEngine* first = Launch(mover, "travel", "toward", {Key("xaxis"), Box(10)});
    RunFrame(kFrame);
    TweenEngine* second = Launch(mover, "travel", "toward", {Key("xaxis"), Box(20)});
    RunFrame(kFrame);
    EXPECT_TRUE(Alive(first));
    EXPECT_TRUE(Alive(second));
}

// Follows one full way out, the repeated delay and the beginning of the way back. The distance of
// 8 over 2 seconds makes each quarter-second frame worth one unit.
TEST_F(TweenRunTest, BackAndForthRunsBackFromTheEndAfterTheDelay)
{
    FakeObject& mover = MakeObject();
    TweenEngine* tween =
        Launch(mover, "travel", "toward",
               {Key("xaxis"), Box(8), Key("duration"), Box(2), Key("easing"), Key("Linear"), Key("repeat"),
                Key("backandforth"), Key("startdelay"), Box(0.5f), Key("onfinish"), Key("Finished")});
    // Start delay: two frames of waiting, then eight steps of a quarter second and the end frame.
    for (int frame = 0; frame < 2 + 9; ++frame)
        RunFrame(kFrame);
    EXPECT_EQ(Count("Finished"), 1);
    EXPECT_NEAR(mover.position.x, 8.0f, 1e-5f);
    // RepeatRun has already turned the direction, while isRunning stays false until the restart
    // coroutine has waited out its 0.5 seconds.
    EXPECT_TRUE(tween->isReversed);
    EXPECT_FALSE(tween->isRunning);
    // The delay again, then the way back: progress falls from 1 towards 0.
    RunFrame(kFrame);
    EXPECT_TRUE(tween->isRunning);
    std::vector<float> back;
    for (int frame = 0; frame < 3; ++frame)
    {
        RunFrame(kFrame);
        back.push_back(mover.position.x);
    }
    // The reversed run applies its own start first, so the 8 of the end frame appears once more.
    // After that progress falls by 0.125 a frame, giving 7 and 6.
    EXPECT_EQ(back, (std::vector<float>{8.0f, 7.0f, 6.0f}));
    // A looping tween is not discarded at its end, so its table stays registered.
    EXPECT_EQ(TweenEngine::registry->get_Count(), 1);
}

// The scale goes from 1 to 3 in 0.5 seconds, so the steps show 1 and 2. The end value 3 is applied
// too, but RepeatRun applies the start again within the same frame and a sample taken after the
// frame cannot show it.
TEST_F(TweenRunTest, RepeatJumpsBackToTheStartAtEachEnd)
{
    FakeObject& mover = MakeObject();
    TweenEngine* tween = Launch(mover, "resize", "toward",
                                {Key("resize"), Box(Vector3{3, 3, 3}), Key("duration"), Box(0.5f), Key("easing"),
                                 Key("Linear"), Key("repeat"), Key("Repeat"), Key("startdelay"), Box(0.25f)});
    std::vector<float> scales;
    for (int frame = 0; frame < 8; ++frame)
    {
        RunFrame(kFrame);
        scales.push_back(mover.localScale.x);
    }
    // Waiting, 1, 2, the end at 3 and at once back to 1 (the delay ends with that frame), 1, 2, the
    // end again.
    EXPECT_EQ(scales, (std::vector<float>{1, 1, 2, 1, 1, 2, 1, 1}));
    EXPECT_FALSE(tween->isReversed);
    EXPECT_EQ(TweenEngine::registry->get_Count(), 1);
}

// The value 7 is not Once, so EndRun calls RepeatRun instead of Discard. RepeatRun matches neither
// of its modes and returns, which leaves the component alive, stopped and still registered.
TEST_F(TweenRunTest, ALoopModeOutsideTheEnumerationEndsOnceAndStaysIdle)
{
    FakeObject& mover = MakeObject();
    Hashtable* table = TweenEngine::NormalizeArgs(
        TweenEngine::Hash(Items({Key("xaxis"), Box(4), Key("duration"), Box(0.25f), Key("onfinish"), Key("Done")})));
    table->set_Item(Key("kind"), Key("travel"));
    table->set_Item(Key("mode"), Key("toward"));
    // Put in after NormalizeArgs and boxed as the enumeration, since Launch has no place for an
    // entry set this late.
    table->set_Item(Key("repeat"), CoreModuleValueTests::Box(static_cast<TweenEngine::LoopMode>(7)));
    TweenEngine::Attach(mover.gameObject, table);
    auto* tween = reinterpret_cast<TweenEngine*>(mover.components.back());
    EXPECT_EQ(tween->loopMode, 7);
    // One step and the end take two frames. The other four show that nothing restarts and that the
    // finish message is not sent again.
    for (int frame = 0; frame < 6; ++frame)
        RunFrame(kFrame);
    EXPECT_EQ(Count("Done"), 1);
    EXPECT_TRUE(Alive(tween));
    EXPECT_FALSE(tween->isRunning);
    EXPECT_EQ(TweenEngine::registry->get_Count(), 1);
}

// With unscaled set, the clock adds the real time since its last mark rather than the frame time.
// The last mark lies before the delay, so the waiting time counts towards the run.
TEST_F(TweenRunTest, RealTimeCatchesUpTheDelay)
{
    FakeObject& mover = MakeObject();
    TweenEngine* tween = Launch(mover, "travel", "toward",
                                {Key("xaxis"), Box(10), Key("duration"), Box(4), Key("easing"), Key("Linear"),
                                 Key("unscaled"), Box(true), Key("startdelay"), Box(1)});
    // Four quarter-second frames use up the delay of 1 second; the run has begun but no step has
    // been taken yet.
    for (int frame = 0; frame < 4; ++frame)
        RunFrame(kFrame);
    EXPECT_TRUE(tween->isRunning);
    RunFrame(kFrame);
    // The first step's clock advance counts from Awake's real-time mark: the second of delay.
    EXPECT_FLOAT_EQ(tween->elapsed, 1.0f);
    // The elapsed second is a quarter of the duration of 4. Counting only frame time would give
    // 0.25 elapsed and a progress of 0.0625.
    EXPECT_FLOAT_EQ(tween->progress, 0.25f);
}

// Relies on the coroutine rule: WaitOutDelay stopped by name never continues the waiting Start.
TEST_F(TweenRunTest, APauseDuringTheDelayBeginsTheRunOnce)
{
    FakeObject& mover = MakeObject();
    TweenEngine* tween = Launch(mover, "travel", "toward",
                                {Key("xaxis"), Box(10), Key("startdelay"), Box(1), Key("onbegin"), Key("Began")});
    RunFrame(kFrame);
    RunFrame(kFrame);
    Pause(tween);
    // These six frames last 1.5 seconds, longer than the whole delay, so a wait that kept running
    // through the pause would show up as a begin message.
    for (int frame = 0; frame < 6; ++frame)
        RunFrame(kFrame);
    EXPECT_EQ(Count("Began"), 0);
    Resume(tween);
    // Two seconds are enough even if the full delay of 1 second is waited again. A count of 2
    // afterwards would mean that both the old Start and the resumed WaitOutDelay had begun the
    // run.
    for (int frame = 0; frame < 8; ++frame)
        RunFrame(kFrame);
    EXPECT_EQ(Count("Began"), 1);
    EXPECT_TRUE(tween->isRunning);
}

TEST_F(TweenRunTest, ARigidBodyIsMovedInTheFixedStep)
{
    FakeObject& body = MakeObject({0, 0, 0});
    // Has to be set before the launch, because usesRigidbody is already expected to be true right
    // after it.
    body.hasRigidbody = true;
    TweenEngine* tween = Launch(body, "travel", "toward",
                                {Key("xaxis"), Box(1), Key("duration"), Box(0.5f), Key("easing"), Key("linear")});
    EXPECT_TRUE(tween->usesRigidbody);
    for (int frame = 0; frame < 3; ++frame)
        RunFrame(kFrame);
    // The transform stays where the step began; the body is moved to where the step put it.
    ExpectAt(body.position, {0, 0, 0}, "transform");
    // One move per frame: two steps at progress 0 and 0.5, then the end at 1. A tween stepped by
    // both Update and FixedUpdate would record more.
    ASSERT_EQ(body.bodyMoves.size(), 3u);
    ExpectAt(body.bodyMoves[0], {0, 0, 0}, "first move");
    ExpectAt(body.bodyMoves[1], {0.5f, 0, 0}, "second move");
    ExpectAt(body.bodyMoves[2], {1, 0, 0}, "end move");
}

TEST_F(TweenRunTest, CallbacksReachTheirReceiversWithTheirArguments)
{
    FakeObject& mover = MakeObject();
    FakeObject& listener = MakeObject();
    Launch(mover, "freevalue", "scalar",
           {Key("startvalue"), Box(10), Key("toward"), Box(4), Key("velocity"), Box(24), Key("easing"), Key("Linear"),
            Key("onstep"), Key("Stepped"), Key("onstepobject"), reinterpret_cast<System::Object*>(listener.gameObject),
            Key("onfinish"), Key("Finished"), Key("onfinishargument"), Key("done")});
    for (int frame = 0; frame < 3; ++frame)
        RunFrame(kFrame);
    // Velocity 24 over a distance of 6: a quarter-second run, one step at the start value and the
    // end's own step message with the exact end value.
    ASSERT_EQ(m_Engine.messages.size(), 3u);
    std::vector<float> values;
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(m_Engine.messages[i].name, "Stepped");
        EXPECT_EQ(m_Engine.messages[i].receiver, listener.gameObject);
        // No onstepargument was passed, yet each step message carries the current value. Notify
        // reads the argument from the table, so the value has to be stored there before Notify
        // runs.
        values.push_back(*static_cast<float*>(torvic_object_unbox(m_Engine.messages[i].argument)));
    }
    EXPECT_EQ(values, (std::vector<float>{10, 4}));
    EXPECT_EQ(m_Engine.messages[2].name, "Finished");
    // Without an onfinishobject the message goes to the tween's own game object; the receiver
    // given for onstep does not carry over.
    EXPECT_EQ(m_Engine.messages[2].receiver, mover.gameObject);
    EXPECT_EQ(TorvicStringToUtf8(reinterpret_cast<TorvicString*>(m_Engine.messages[2].argument)), "done");
}

// The boxed 3 is not text, so Notify logs an error and destroys the component directly. It does
// not go through Discard, which is why the registry still holds one table.
TEST_F(TweenRunTest, ACallbackThatIsNotTextLogsAndDestroysTheComponentButKeepsItsTable)
{
    FakeObject& mover = MakeObject();
    TweenEngine* tween = Launch(mover, "travel", "toward", {Key("xaxis"), Box(1), Key("onbegin"), Box(3)});
    RunFrame(kFrame);
    EXPECT_FALSE(Alive(tween));
    EXPECT_EQ(TweenEngine::registry->get_Count(), 1);
    ASSERT_FALSE(Logged().empty());
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix of the log entry.
    EXPECT_EQ(Logged()[0].rfind("0 ", 0), 0u);
}

// Covers pairs that have an apply function, pairs that have none and names that differ only in
// case, which stay unbound. All rows share one set of arguments, and the duration of 5 keeps each
// run going through both frames.
TEST_F(TweenRunTest, DispatchBindsOnlyKnownKindsAndModes)
{
    struct Row
    {
        const char* kind;
        const char* mode;
        bool bound;
    };
    const Row rows[] = {
        {"travel", "toward", true},  {"travel", "relative", true}, {"travel", "additive", true},
        {"resize", "toward", true},  {"resize", "additive", true}, {"freevalue", "scalar", true},
        {"kick", "location", true},  {"tint", "relative", false},  {"sound", "additive", false},
        {"Travel", "toward", false}, {"travel", "Toward", false},  {"wander", "toward", false},
    };
    for (const Row& row : rows)
    {
        FakeObject& target = MakeObject();
        TweenEngine* tween = Launch(target, row.kind, row.mode,
                                    {Key("startvalue"), Box(0), Key("toward"), Box(1), Key("duration"), Box(5)});
        RunFrame(kFrame);
        EXPECT_EQ(tween->applyFunction != nullptr, row.bound) << row.kind << " " << row.mode;
        // Binding does not decide whether a run starts: BeginRun sets isRunning in either case,
        // and the clock advances without anything being applied.
        EXPECT_TRUE(tween->isRunning) << row.kind << " " << row.mode;
        RunFrame(kFrame); // an unbound apply function is skipped
    }
    ASSERT_NE(TweenEngine::kindTable, nullptr);
    EXPECT_EQ(TweenEngine::kindTable->get_Count(), 10);
}

// The prepared array has one extra control point at each end. On an open path it mirrors the
// neighbour: before p and q comes p - (q - p), here (0, 0, -10), and after them q + (q - p), here
// (0, 0, 20).
TEST_F(TweenRunTest, WaypointArrays)
{
    const Vector3 p{0, 0, 0}, q{0, 0, 10}, r{10, 0, 10};
    struct Row
    {
        const char* what;
        Vector3 start;
        std::vector<Vector3> waypoints;
        int fromCurrent; // -1 absent
        std::vector<Vector3> expected;
    };
    // In the second row the start (5, 0, 0) is put in front, so the leading point becomes twice
    // the start minus p, (10, 0, 0). In the closed row the extra points come from the loop itself:
    // r, the last point before the closing p, leads and q, the first after p, follows.
    const Row rows[] = {
        {"at the first point", p, {p, q}, -1, {{0, 0, -10}, p, q, {0, 0, 20}}},
        {"elsewhere: prepended", {5, 0, 0}, {p, q}, -1, {{10, 0, 0}, {5, 0, 0}, p, q, {0, 0, 20}}},
        {"elsewhere, not from current", {5, 0, 0}, {p, q}, 0, {{0, 0, -10}, p, q, {0, 0, 20}}},
        {"closed", p, {p, q, r, p}, -1, {r, p, q, r, p, q}},
    };
    for (const Row& row : rows)
    {
        FakeObject& mover = MakeObject(row.start);
        auto* points =
            System::Collections::Generic::TorvicNewArrayOf<Vector3>(static_cast<int32_t>(row.waypoints.size()));
        for (size_t i = 0; i < row.waypoints.size(); ++i)
            TorvicArrayAt(points, static_cast<int64_t>(i)) = row.waypoints[i];
        // Both lists are named variables because an initializer_list does not own its elements.
        // Their arrays live until the end of the loop body, so whichever is chosen stays valid
        // during Launch.
        std::initializer_list<System::Object*> withFlag = {Key("waypoints"), reinterpret_cast<System::Object*>(points),
                                                           Key("fromcurrent"), Box(row.fromCurrent == 1)};
        std::initializer_list<System::Object*> without = {Key("waypoints"), reinterpret_cast<System::Object*>(points)};
        TweenEngine* tween = Launch(mover, "travel", "toward", row.fromCurrent < 0 ? without : withFlag);
        RunFrame(kFrame);
        ASSERT_NE(tween->points3, nullptr) << row.what;
        ASSERT_EQ(TorvicArrayLength(tween->points3), static_cast<int32_t>(row.expected.size())) << row.what;
        for (size_t i = 0; i < row.expected.size(); ++i)
            ExpectAt(TorvicArrayAt(tween->points3, static_cast<int64_t>(i)), row.expected[i],
                     std::string(row.what) + " element " + std::to_string(i));
        ASSERT_NE(tween->pathSpline, nullptr);
        // Compares the array objects, not their contents: the spline must not share the tween's
        // own array.
        EXPECT_NE(tween->pathSpline->controlPoints, tween->points3) << row.what;
    }
}

// A path needs at least two points. One point and an empty array each log a single message and
// remove the tween when the run begins.
TEST_F(TweenRunTest, WaypointErrors)
{
    FakeObject& single = MakeObject();
    auto* one = System::Collections::Generic::TorvicNewArrayOf<Vector3>(1);
    TweenEngine* tween = Launch(single, "travel", "toward", {Key("waypoints"), reinterpret_cast<System::Object*>(one)});
    RunFrame(kFrame);
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_FALSE(Alive(tween));
    EXPECT_EQ(TweenEngine::registry->get_Count(), 0);

    // Empties the log so that the second count of 1 belongs to the empty array alone.
    Logged().clear();
    FakeObject& none = MakeObject();
    auto* empty = System::Collections::Generic::TorvicNewArrayOf<Vector3>(0);
    TweenEngine* emptyTween =
        Launch(none, "travel", "toward", {Key("waypoints"), reinterpret_cast<System::Object*>(empty)});
    RunFrame(kFrame);
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_FALSE(Alive(emptyTween));
    EXPECT_EQ(emptyTween->applyFunction, nullptr);
}

// The duration is the distance divided by the velocity: 6 / 2 gives 3 and 0 / 3 gives 0. At
// velocity 0 the division 3 / 0 gives infinity, so progress stays 0 and that tween never reaches
// its end.
TEST_F(TweenRunTest, VelocitySetsTheDuration)
{
    FakeObject& a = MakeObject();
    TweenEngine* scalar =
        Launch(a, "freevalue", "scalar", {Key("startvalue"), Box(10), Key("toward"), Box(4), Key("velocity"), Box(2)});
    FakeObject& b = MakeObject({1, 1, 1});
    TweenEngine* still =
        Launch(b, "travel", "toward", {Key("location"), Box(Vector3{1, 1, 1}), Key("velocity"), Box(3)});
    FakeObject& c = MakeObject();
    TweenEngine* stopped = Launch(c, "travel", "toward", {Key("xaxis"), Box(3), Key("velocity"), Box(0)});
    RunFrame(kFrame);
    EXPECT_EQ(scalar->duration, 3.0f);
    EXPECT_EQ(still->duration, 0.0f);
    EXPECT_TRUE(std::isinf(stopped->duration));
}

// Each class keeps its own registry: a tween of one never sees the tables of the other.
TEST_F(TweenRunTest, TheTwoClassesKeepSeparateRegistries)
{
    // Both tweens move the same object in the same mode to 10 and 20, which within one class would
    // make the second replace the first. ResolveConflicts asks only for components of its own
    // class, so neither finds the other.
    FakeObject& mover = MakeObject();
    TweenEngine* app = Launch(mover, "travel", "toward", {Key("xaxis"), Box(10)});
    TweenEngine2* plugin = Launch<TweenEngine2>(mover, "travel", "toward", {Key("xaxis"), Box(20)});
    EXPECT_EQ(TweenEngine::registry->get_Count(), 1);
    EXPECT_EQ(TweenEngine2::registry->get_Count(), 1);
    EXPECT_NE(app->args, plugin->args);
    RunFrame(kFrame);
    // No conflict across classes: both run.
    EXPECT_TRUE(Alive(app));
    EXPECT_TRUE(Alive(plugin));
}
// The delay coroutines of the plug-in class: without a delay the start begins the run in its first
// step and WaitOutDelay never starts; a restart without a delay marks the loop and begins at once;
// with one it waits and marks the moment the wait began.
TEST_F(TweenRunTest, ThePluginDelayCoroutinesWithAndWithoutADelay)
{
    FakeObject& mover = MakeObject();
    TweenEngine2* tween =
        Launch<TweenEngine2>(mover, "travel", "toward", {Key("xaxis"), Box(10), Key("onbegin"), Key("Began")});
    RunFrame(kFrame);
    EXPECT_EQ(Count("Began"), 1);
    for (const FakeRoutine* routine : m_Engine.routines)
        EXPECT_NE(routine->name, "WaitOutDelay");

    struct Case
    {
        float delay;
        bool waits;
    };
    // The delay of -1 has to behave like 0, because the routine tests for a delay greater than
    // zero rather than for one that differs from zero.
    for (const Case& c : {Case{0.0f, false}, Case{-1.0f, false}, Case{0.5f, true}})
    {
        tween->startDelay = c.delay;
        tween->isLooping = false;
        // A value the clock cannot give here, so an unchanged -7 proves that no wait was marked,
        // while 3 shows the moment the wait began.
        tween->delayStartedAt = -7.0f;
        m_Engine.time = 3.0f;
        const int began = Count("Began");
        // The iterator is driven by hand without frames, which makes the result of each single
        // MoveNext visible.
        auto* restart = tween->RestartAfterDelay();
        const bool more = TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(restart);
        EXPECT_EQ(more, c.waits) << c.delay;
        EXPECT_EQ(tween->isLooping, !c.waits) << c.delay;
        EXPECT_EQ(Count("Began"), began + (c.waits ? 0 : 1)) << c.delay;
        EXPECT_EQ(tween->delayStartedAt, c.waits ? 3.0f : -7.0f) << c.delay;
        if (c.waits)
        {
            System::Object* wait = TorvicCallVirtual<&System::Collections::IEnumerator::get_Current>(restart);
            ASSERT_NE(wait, nullptr);
            EXPECT_EQ(wait->klass, TorvicClassOf<Api::WaitForSeconds>());
            EXPECT_EQ(reinterpret_cast<Api::WaitForSeconds*>(wait)->seconds, 0.5f);
            // The second entry comes back in state 1, so it does not wait again although the delay
            // is still 0.5. It marks the loop, begins the run and ends the iterator.
            EXPECT_TRUE(TorvicCallVirtual<&System::Collections::IEnumerator::MoveNext>(restart) == false);
            EXPECT_TRUE(tween->isLooping);
            EXPECT_EQ(Count("Began"), began + 1);
        }
        EXPECT_EQ(CoreModuleValueTests::ThrownClass(
                      [&] { TorvicCallVirtual<&System::Collections::IEnumerator::Reset>(restart); }),
                  "NotSupportedException");
    }
}
} // namespace TweenEngineRunTests
} // namespace TweenTests
