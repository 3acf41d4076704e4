/*
 * Builds small graphs of recording playables and checks what an evaluation leaves behind: local
 * times, delays, effective speeds and weights, reported states and the order of output callbacks.
 * Frame steps a graph by hand for the walk itself, while other tests go through the director's
 * queued commands or through EvaluateNow. Expected numbers follow from the delta given to each
 * step, so a changed delta, speed or delay means working them out again.
 */
#include "Runtime/Director/Core/PlayableTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
class PlayableGraphEvaluationTest : public testing::Test, protected PlayableGraphFixture
{
  protected:
    // Evaluates one automatic frame as the director does: a new frame id, then the walk.
    static void Frame(PlayableGraph& graph, double delta)
    {
        // Without a new id PrepareVisit would take the playables for visited, and a second Frame
        // would move no time.
        ++graph.frameId;
        graph.Evaluate(kEvaluateFrame, 0, 0, false, delta);
    }
};

TEST_F(PlayableGraphEvaluationTest, ASharedChildIsPreparedOncePerFrame)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    RecordingPlayable& left = NewPlayable(graph);
    RecordingPlayable& right = NewPlayable(graph);
    RecordingPlayable& shared = NewPlayable(graph);
    shared.SetOutputCount(2);
    ASSERT_TRUE(graph.Connect(&left, &root, -1, -1));
    ASSERT_TRUE(graph.Connect(&right, &root, -1, -1));
    ASSERT_TRUE(graph.Connect(&shared, &left, 0, -1));
    ASSERT_TRUE(graph.Connect(&shared, &right, 1, -1));
    TestOutput& output = NewOutput(graph, &root);

    for (int frame = 1; frame <= 2; ++frame)
    {
        Frame(graph, 0.25);
        EXPECT_EQ(shared.prepareFrameCount, frame);
        // 0.25 per frame, not 0.5: the visit through the second parent finds the frame id already
        // taken and ends.
        EXPECT_DOUBLE_EQ(shared.time, 0.25 * frame);
        EXPECT_EQ(root.prepareFrameCount, frame);
    }
    // The first walk saw changed connections; the output is evaluated once for them.
    EXPECT_TRUE(output.needsEvaluate);
    graph.EvaluateOutputsIfNeeded();
    graph.EvaluateOutputsIfNeeded();
    EXPECT_EQ(output.evaluateCount, 1);
}

TEST_F(PlayableGraphEvaluationTest, AStartDelayRunsOutPartWayThroughAFrame)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    RecordingPlayable& child = NewPlayable(graph);
    child.delay = 0.5;
    child.SetLeadTime(0.3f);
    ASSERT_TRUE(graph.Connect(&child, &root, -1, -1));
    NewOutput(graph, &root);

    Frame(graph, 0.3);
    // 0.5 - 0.3 leaves 0.2, so the child stays delayed, its delta is 0 and its time does not move.
    EXPECT_DOUBLE_EQ(child.delay, 0.2);
    EXPECT_EQ(child.time, 0.0);
    EXPECT_EQ(child.prepareFrameCount, 0);
    // The remaining delay is within the lead time: the data is prepared ahead.
    EXPECT_EQ(child.prepareDataCount, 1);
    EXPECT_EQ(child.states, (std::vector<int32_t>{kPlayStateDelayed}));

    Frame(graph, 0.3);
    EXPECT_EQ(child.delay, 0.0);
    EXPECT_EQ(child.playState, kPlayStatePlaying);
    // 0.2 - 0.3 is -0.1: the delay ends 0.2 into the frame and the child plays for the other 0.1.
    // Root has no delay and runs for both frames, hence its 0.6.
    EXPECT_NEAR(child.lastLocalDelta, 0.1, 1e-12);
    EXPECT_NEAR(child.time, 0.1, 1e-12);
    EXPECT_EQ(child.states, (std::vector<int32_t>{kPlayStateDelayed, kPlayStatePlaying}));
    EXPECT_DOUBLE_EQ(root.time, 0.6);
}

TEST_F(PlayableGraphEvaluationTest, SpeedsAndWeightsMultiplyDownTheTree)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    RecordingPlayable& middle = NewPlayable(graph);
    RecordingPlayable& leaf = NewPlayable(graph);
    root.speed = 2.0;
    middle.speed = 0.5;
    leaf.speed = 3.0;
    ASSERT_TRUE(graph.Connect(&middle, &root, -1, -1));
    ASSERT_TRUE(graph.Connect(&leaf, &middle, -1, -1));
    root.SetInputWeight(0, 0.5f);
    middle.SetInputWeight(0, 0.5f);
    NewOutput(graph, &root);

    Frame(graph, 0.1);
    struct Row
    {
        const RecordingPlayable& playable;
        float speed;
        float weight;
        double time;
    };
    // Speeds: 2, then 2 * 0.5 = 1, then 1 * 3 = 3. Weights: the source starts at 1, then 1 * 0.5 =
    // 0.5, then 0.5 * 0.5 = 0.25. Each time is the delta of 0.1 times the speed in its row.
    const Row rows[] = {{root, 2.0f, 1.0f, 0.2}, {middle, 1.0f, 0.5f, 0.1}, {leaf, 3.0f, 0.25f, 0.3}};
    for (const Row& row : rows)
    {
        EXPECT_FLOAT_EQ(row.playable.lastEffectiveSpeed, row.speed);
        EXPECT_FLOAT_EQ(row.playable.lastEffectiveWeight, row.weight);
        EXPECT_NEAR(row.playable.time, row.time, 1e-9);
    }
}

TEST_F(PlayableGraphEvaluationTest, APausedParentPausesItsInputs)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    RecordingPlayable& child = NewPlayable(graph);
    ASSERT_TRUE(graph.Connect(&child, &root, -1, -1));
    NewOutput(graph, &root);
    // Only root is paused; the child's own state is left alone, and it stops because
    // EffectivePlayState puts the parent's pause first.
    root.playState = kPlayStatePaused;
    Frame(graph, 0.5);
    Frame(graph, 0.5);
    EXPECT_EQ(child.time, 0.0);
    EXPECT_EQ(root.time, 0.0);
    EXPECT_EQ(child.prepareFrameCount, 0);
    // One entry after two frames, as an unchanged state is not reported again.
    EXPECT_EQ(child.states, (std::vector<int32_t>{kPlayStatePaused}));
}

TEST_F(PlayableGraphEvaluationTest, PlayAndStopReportEachPlayableOnceAndAlternateStartAndStop)
{
    DirectorManager& director = GetDirectorManager();
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    RecordingPlayable& child = NewPlayable(graph);
    ASSERT_TRUE(graph.Connect(&child, &root, -1, -1));
    NewOutput(graph, &root);

    graph.Play();
    // Play only queues a command; the evaluation that reports the states comes from processing it.
    director.ProcessCommands();
    graph.Stop();
    director.ProcessCommands();
    for (RecordingPlayable* playable : {&root, &child})
    {
        EXPECT_EQ(playable->states, (std::vector<int32_t>{kPlayStatePlaying, kPlayStatePaused}));
        EXPECT_TRUE(playable->HasFlag(kPlayableGraphStopSent));
        EXPECT_FALSE(playable->HasFlag(kPlayableGraphStartSent));
        // Times do not move on play and stop evaluations.
        EXPECT_EQ(playable->time, 0.0);
    }
    graph.Play();
    director.ProcessCommands();
    EXPECT_TRUE(child.HasFlag(kPlayableGraphStartSent));
    EXPECT_EQ(child.states.back(), kPlayStatePlaying);
}

TEST_F(PlayableGraphEvaluationTest, RecursiveEvaluationIsRefusedAndAGraphWithoutOutputsWarns)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    NewOutput(graph, &root);
    int nested = 0;
    // Both calls run in the middle of the walk and are refused, each with one message. EvaluateNow
    // returns before it changes the frame id, so the outer frame goes on undisturbed.
    root.onPrepareFrame = [&]
    {
        ++nested;
        graph.EvaluateNow(0.1);
        graph.Evaluate(kEvaluateFrame, 0, 0, false, 0.1);
    };
    LogCapture log;
    Frame(graph, 0.1);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(log.CountMessage("A PlayableGraph is being directly or indirectly evaluated recursively."), 2u);
    EXPECT_DOUBLE_EQ(root.time, 0.1);
    EXPECT_EQ(graph.evaluating, 0);

    PlayableGraph& empty = NewGraph();
    log.Clear();
    Frame(empty, 0.1);
    EXPECT_TRUE(log.Contains("PlayableGraph being evaluated with no outputs. Playables will not be updated"));
}

// The callbacks are free functions, so their calls are gathered in a static list. It lives on
// between tests and has to be cleared before use.
std::vector<std::pair<int32_t, std::vector<PlayableOutput*>>>& CallbackCalls()
{
    static std::vector<std::pair<int32_t, std::vector<PlayableOutput*>>> calls;
    return calls;
}
void RecordCall(const dynamic_array<PlayableOutput*>& outputs, int32_t phase)
{
    // Copies the outputs, because EvaluateNow reuses the same array for the next callback.
    CallbackCalls().push_back({phase, std::vector<PlayableOutput*>(outputs.begin(), outputs.end())});
}
// Adds 100 to tell its calls from those of RecordCall in the shared list: phase 3 is recorded as
// 103.
void OtherCall(const dynamic_array<PlayableOutput*>& outputs, int32_t phase) { RecordCall(outputs, phase + 100); }

TEST_F(PlayableGraphEvaluationTest, EvaluateNowRunsEachCallbackOncePerPhaseWithAllItsOutputs)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    TestOutput& first = NewOutput(graph, &root);
    TestOutput& second = NewOutput(graph, &root);
    // Phase 3 gathers OtherCall for second, then RecordCall for second and for first, so two calls
    // come out, the latter with both outputs. Phase 4 follows, although first asks for it before
    // phase 3.
    first.requests = {{&RecordCall, 4}, {&RecordCall, 3}};
    second.requests = {{&OtherCall, 3}, {&RecordCall, 3}};
    CallbackCalls().clear();
    const uint64_t frameId = graph.frameId;
    graph.SetFlag(kGraphEvaluateRequested, true);

    graph.EvaluateNow(0.5);
    // Outputs are linked at the head: the second output comes first.
    const std::vector<std::pair<int32_t, std::vector<PlayableOutput*>>> expected = {
        {103, {&second}}, {3, {&second, &first}}, {4, {&first}}};
    EXPECT_EQ(CallbackCalls(), expected);
    // One step before the walk and one after the purge.
    EXPECT_EQ(graph.frameId, frameId + 2);
    EXPECT_FALSE(graph.HasFlag(kGraphEvaluateRequested));
    // Two outputs share root, yet its time moves once.
    EXPECT_DOUBLE_EQ(root.time, 0.5);
    EXPECT_TRUE(root.HasFlag(kPlayableGraphStartSent));
    EXPECT_EQ(first.evaluateCount, 1);
}
} // namespace
