/*
 * Drives the director by hand to check its command queue, graph lists, clock sampling and phase
 * callbacks. A test builds graphs through the fixture and calls Play, Stop or a mode change, whose
 * effect on the lists shows after ProcessCommands. It then samples a frame or fixed step and calls
 * EvaluatePhase to move the graphs. Recording playables keep the reported states and their local
 * time for the expectations. The tests share the director from GetDirectorManager and a static
 * list of callback calls.
 */
#include "Runtime/Director/Core/DirectorAudioClock.h"
#include "Runtime/Director/Core/PlayableTestSupport.h"
#include "Runtime/Director/Core/SettableAudioClock.h"
#include "Runtime/Jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
class DirectorManagerTest : public testing::Test, protected PlayableGraphFixture
{
  protected:
    DirectorManager& director = GetDirectorManager();

    // A playing game-time graph of one recording playable under one output.
    RecordingPlayable& PlayingGraph(int32_t phase, PlayableGraph** graphOut = nullptr)
    {
        PlayableGraph& graph = NewGraph();
        graph.SetTimeUpdateMode(kTimeUpdateGameTime);
        graph.SetUpdatePhase(phase);
        RecordingPlayable& root = NewPlayable(graph);
        NewOutput(graph, &root);
        // Play leaves a command behind; the graph enters the list of its phase at the caller's
        // next ProcessCommands, so its mode can still change before that.
        graph.Play();
        if (graphOut != nullptr)
            *graphOut = &graph;
        return root;
    }

    bool InList(const ListElement& head, const PlayableGraph& graph)
    {
        // The list is a ring closed by its head: the walk ends on returning to it, and an empty
        // ring gives false at once.
        for (ListElement* e = head.GetNext(); e != &head; e = e->GetNext())
            if (e == &graph)
                return true;
        return false;
    }
};

TEST_F(DirectorManagerTest, PlayThenStopBeforeProcessingApplyInOrder)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    NewOutput(graph, &root);
    const uint64_t frameId = graph.frameId;
    graph.Play();
    graph.Stop();
    director.ProcessCommands();
    // The queue hands its commands over newest first, so this order holds because the director
    // applies the chain from its oldest end.
    EXPECT_EQ(root.states, (std::vector<int32_t>{kPlayStatePlaying, kPlayStatePaused}));
    EXPECT_TRUE(InList(director.GetStoppedGraphs(), graph));
    EXPECT_FALSE(graph.HasFlag(kGraphPlaying));
    EXPECT_EQ(graph.frameId, frameId + 2);
    EXPECT_TRUE(director.GetJobList(2).empty());
}

TEST_F(DirectorManagerTest, ManualModeLeavesTheListsButStaysPlaying)
{
    PlayableGraph* graph = nullptr;
    RecordingPlayable& root = PlayingGraph(2, &graph);
    director.ProcessCommands();
    ASSERT_EQ(director.GetJobList(2).size(), 1u);

    graph->SetTimeUpdateMode(kTimeUpdateManual);
    director.ProcessCommands();
    EXPECT_TRUE(director.GetJobList(2).empty());
    EXPECT_TRUE(InList(director.GetStoppedGraphs(), *graph));
    EXPECT_TRUE(graph->HasFlag(kGraphPlaying));
    // Play does nothing until Stop; in manual mode the next Play queues nothing either.
    const size_t reports = root.states.size();
    graph->Play();
    graph->Stop();
    graph->Play();
    director.ProcessCommands();
    EXPECT_TRUE(InList(director.GetStoppedGraphs(), *graph));
    EXPECT_EQ(root.states.size(), reports);
    EXPECT_TRUE(graph->HasFlag(kGraphPlaying));
}

TEST_F(DirectorManagerTest, CommandsIssuedWhileApplyingWaitForTheNextPassAtMostTenPasses)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    NewOutput(graph, &root);
    // Every play evaluation stops the graph and every stop evaluation plays it again.
    root.onPlayStateChanged = [&]
    {
        if (graph.HasFlag(kGraphPlaying))
            graph.Stop();
        else
            graph.Play();
    };
    graph.Play();
    director.ProcessCommands();
    // Each pass applies one command, reports once and leaves the opposite command for the next
    // pass. Ten passes give 10 reports and leave one command waiting, with which the second call
    // starts: 20. With the hook gone, that last command is applied without a successor: 21.
    EXPECT_EQ(root.states.size(), 10u);
    director.ProcessCommands();
    EXPECT_EQ(root.states.size(), 20u);
    root.onPlayStateChanged = nullptr;
    director.ProcessCommands();
    EXPECT_EQ(root.states.size(), 21u);
}

TEST_F(DirectorManagerTest, EachModeTakesItsDeltaAndAudioClockGraphsStandStillInFixedPhases)
{
    struct Row
    {
        int32_t mode;
        int32_t phase;
        double expected;
    };
    const Row rows[] = {
        {kTimeUpdateGameTime, 2, 0.5},   {kTimeUpdateUnscaledGameTime, 2, 0.25}, {kTimeUpdateAudioClock, 2, 0.0},
        {kTimeUpdateGameTime, 0, 0.125}, {kTimeUpdateUnscaledGameTime, 1, 0.25}, {kTimeUpdateAudioClock, 0, 0.0},
    };
    std::vector<std::pair<const Row*, RecordingPlayable*>> roots;
    for (const Row& row : rows)
    {
        PlayableGraph* graph = nullptr;
        RecordingPlayable& root = PlayingGraph(row.phase, &graph);
        graph->SetTimeUpdateMode(row.mode);
        roots.push_back({&row, &root});
    }
    director.ProcessCommands();
    // After the time come the scaled and the unscaled delta: 0.5 and 0.25 for phase 2, then 0.125
    // and 0.25 for the fixed phases 0 and 1. With a null audio clock the audio graph in phase 2
    // stands still too. These fractions are exact in binary, so going from float to double loses
    // nothing.
    director.SampleFrameTime(2.0f, 0.5f, 0.25f, nullptr);
    director.SampleFixedTime(2.0f, 0.125f, 0.25f);
    for (int32_t phase = 0; phase < kDirectorPhaseCount; ++phase)
        director.EvaluatePhase(phase);
    for (const auto& [row, root] : roots)
        EXPECT_DOUBLE_EQ(root->time, row->expected) << row->mode << " in phase " << row->phase;
}

TEST_F(DirectorManagerTest, TheAudioClockFollowsFrameTimeAndSnapsWhenFarBehind)
{
    SettableAudioClock audio;
    audio.bufferSize = 2048;
    DirectorTimeSample sample;
    sample.unscaledDeltaTime = 1.0f / 60.0f;
    audio.clock = 10000;
    SampleAudioClock(sample, &audio);
    EXPECT_EQ(sample.sampleRate, 48000u);
    EXPECT_EQ(sample.bufferSize, 2048u);
    // The first frame picks the clock up: the audio tick starts at it and does not advance.
    EXPECT_EQ(sample.audioTick, 10000u);
    EXPECT_EQ(sample.audioDeltaTime, 0.0f);
    // The game tick is more than two buffers from the clock: it snaps.
    EXPECT_EQ(sample.gameTick, 10000u);

    struct Row
    {
        uint64_t clock;
        uint64_t gameTick;
        uint64_t audioTick;
    };
    // The clock keeps step: 800 samples a frame, the drift stays within half a buffer. Then it
    // falls more than two buffers behind: the game tick snaps to it, and the audio tick, drifting
    // by more than half a buffer, advances by less than a frame (800 - 2000 / 60 / 2 samples).
    const Row rows[] = {{10800, 10800, 10800}, {11600, 11600, 11600}, {7000, 7000, 12383}};
    // The rows build on one sample, so their order matters. For 7000 the game tick would reach
    // 12400, which is 5400 from the clock and beyond two buffers (4096), so it snaps. The audio
    // tick goes from 11600 by 800 - 16.67 = 783.33 to 12383.
    for (const Row& row : rows)
    {
        audio.clock = row.clock;
        SampleAudioClock(sample, &audio);
        EXPECT_EQ(sample.gameTick, row.gameTick) << row.clock;
        EXPECT_EQ(sample.audioTick, row.audioTick) << row.clock;
    }
    EXPECT_NEAR(sample.audioDeltaTime, (800.0 - 2000.0 / 120.0) / 48000.0, 1e-6);

    // A null clock resets the sample instead of letting the old ticks run on.
    SampleAudioClock(sample, nullptr);
    EXPECT_EQ(sample.gameTick, 0u);
    EXPECT_EQ(sample.sampleRate, 0u);
    EXPECT_EQ(sample.audioDeltaTime, 0.0f);
}

// Record is a free function with no state of its own, so it leaves its calls in this static list,
// which outlives a test and is cleared before counting.
std::vector<std::vector<PlayableOutput*>>& Calls()
{
    static std::vector<std::vector<PlayableOutput*>> calls;
    return calls;
}
void Record(const dynamic_array<PlayableOutput*>& outputs, int32_t)
{
    Calls().emplace_back(outputs.begin(), outputs.end());
}

TEST_F(DirectorManagerTest, OutputsSharingACallbackGetOneCallPerPhase)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    TestOutput& first = NewOutput(graph, &root);
    TestOutput& second = NewOutput(graph, &root);
    first.requests = {{&Record, 3}};
    second.requests = {{&Record, 3}, {&Record, 4}};
    graph.Play();
    director.ProcessCommands();
    Calls().clear();
    director.RunPhaseCallbacks(3);
    director.RunPhaseCallbacks(4);
    director.RunPhaseCallbacks(2);
    // Both outputs ask for phase 3, which makes one call with the newer output first. Phase 4
    // lists the second output alone, and phase 2, which nobody asked for, adds no call.
    const std::vector<std::vector<PlayableOutput*>> expected = {{&second, &first}, {&second}};
    EXPECT_EQ(Calls(), expected);
}

class DirectorJobTest : public DirectorManagerTest
{
  protected:
    void SetUp() override { InitializeJobSystem(); }
    void TearDown() override { ShutdownJobSystem(); }
};

// Notes where it was prepared: -1 not yet, 0 main thread, 1 job thread. The fields are atomic
// because job threads use them as well as the test on the main thread.
class ThreadRecordingPlayable : public RecordingPlayable
{
  public:
    bool CanEvaluateInJob() const override { return jobSafe.load(); }
    void PrepareFrame(PlayableVisitContext& context) override
    {
        onJobThread.store(context.frameData->onJobThread);
        RecordingPlayable::PrepareFrame(context);
    }
    std::atomic<bool> jobSafe{true};
    std::atomic<int32_t> onJobThread{-1};
};

TEST_F(DirectorJobTest, JobEvaluableGraphsRunAsOneJobEachAndAnUnfitOneMovesToTheMainThread)
{
    constexpr int kGraphs = 8;
    std::vector<PlayableGraph*> graphs;
    std::vector<ThreadRecordingPlayable*> roots;
    for (int i = 0; i < kGraphs; ++i)
    {
        PlayableGraph& graph = NewGraph();
        graph.SetTimeUpdateMode(kTimeUpdateGameTime);
        ThreadRecordingPlayable& root = NewPlayable<ThreadRecordingPlayable>(graph);
        RecordingPlayable& child = NewPlayable(graph);
        // Port -1 appends an input of weight 1.0 on the root and takes output port 0 of the child.
        ASSERT_TRUE(graph.Connect(&child, &root, -1, -1));
        NewOutput(graph, &root);
        graph.Play();
        graphs.push_back(&graph);
        roots.push_back(&root);
    }
    director.ProcessCommands();
    ASSERT_EQ(director.GetJobList(2).size(), static_cast<size_t>(kGraphs));
    director.SampleFrameTime(1.0f, 0.25f, 0.25f, nullptr);
    director.EvaluatePhase(2);
    for (ThreadRecordingPlayable* root : roots)
    {
        EXPECT_EQ(root->onJobThread.load(), 1);
        EXPECT_DOUBLE_EQ(root->time, 0.25);
    }

    // A playable that became unfit stops its graph's walk on the job thread; the graph moves.
    roots[3]->jobSafe = false;
    director.SampleFrameTime(1.0f, 0.25f, 0.25f, nullptr);
    director.EvaluatePhase(2);
    // The abandoned walk left this root at the first frame's 0.25. The flag is off at once, but
    // the lists change at the next ProcessCommands, which applies the queued clear command.
    EXPECT_DOUBLE_EQ(roots[3]->time, 0.25);
    EXPECT_FALSE(graphs[3]->HasFlag(kGraphJobEvaluable));
    director.ProcessCommands();
    EXPECT_EQ(director.GetJobList(2).size(), static_cast<size_t>(kGraphs - 1));
    ASSERT_EQ(director.GetMainThreadList(2).size(), 1u);
    EXPECT_EQ(director.GetMainThreadList(2)[0].graph, graphs[3]);
    director.SampleFrameTime(1.0f, 0.25f, 0.25f, nullptr);
    director.EvaluatePhase(2);
    EXPECT_EQ(roots[3]->onJobThread.load(), 0);
    EXPECT_DOUBLE_EQ(roots[3]->time, 0.5);
    // Three frames of 0.25 for a graph that stayed on jobs; graph 3 missed the second frame and
    // has two.
    EXPECT_DOUBLE_EQ(roots[0]->time, 0.75);
}
} // namespace
