/*
 * Exercises playables, their connection buffers, handles, outputs and the director's command queue
 * through small graphs built with the shared fixture. A test typically links recording playables,
 * runs one operation and then reads the public state at both ends of the link. Destruction takes
 * two steps, a mark and a later purge, and playing likewise sets a flag at once while the
 * director's lists change later. Graphs belong to a single test, but the connection buffer pool
 * and the director are shared, so buffers taken straight from the pool have to be given back.
 */
#include "Runtime/Director/Core/ConnectionBufferPool.h"
#include "Runtime/Director/Core/PlayableTestSupport.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The fixture base destroys the graphs in its destructor, which runs after the test body and its
// locals, such as a LogCapture, are gone.
class PlayableGraphTest : public testing::Test, protected PlayableGraphFixture
{
};

TEST_F(PlayableGraphTest, ANewPlayableHasNoInputsAndOneOutputThatConnectsOnce)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& source = NewPlayable(graph);
    RecordingPlayable& target = NewPlayable(graph);
    EXPECT_EQ(source.GetInputCount(), 0);
    EXPECT_EQ(source.GetOutputCount(), 1);
    EXPECT_EQ(source.flags, kPlayableConnectionsChanged);
    // The default duration is the largest double, so in practice time does not reach the end until
    // a shorter duration is set.
    EXPECT_EQ(source.duration, std::numeric_limits<double>::max());
    EXPECT_EQ(graph.playableCount, 2);

    LogCapture log;
    // Port -1 lets the call choose the port, which here is output 0. The repeat is refused because
    // that output is taken; an existing connection is not silently replaced.
    EXPECT_TRUE(source.ConnectOutput(&target, -1));
    EXPECT_EQ(source.GetOutput(0), &target);
    EXPECT_FALSE(source.ConnectOutput(&target, -1));
    EXPECT_TRUE(log.Contains("Cannot connect output 0, it is already connected, the tree topology will be invalid. "
                             "Disconnect it first"));
    // Port 1 lies past the single output. ConnectOutput does not add outputs to make room, so this
    // is the second refusal and the second log entry.
    EXPECT_FALSE(source.ConnectOutput(&target, 1));
    EXPECT_TRUE(log.Contains("attempting to explicitely set an output connection to a non-existing port"));
    EXPECT_EQ(log.GetCount(), 2u);
}

TEST_F(PlayableGraphTest, AppendedInputsKeepTheirEntriesWhenTheBufferMovesUpAClass)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& mixer = NewPlayable(graph);
    RecordingPlayable* sources[5];
    for (int i = 0; i < 5; ++i)
    {
        sources[i] = &NewPlayable(graph);
        // The first -1 appends an input and the second leaves the source's output port to the
        // default, which is stored as 0.
        ASSERT_TRUE(mixer.ConnectInput(sources[i], -1, -1));
        // Three inputs still fit class 0. By the fifth the buffer is of class 1 with room for at
        // least eight, and the loop below checks that the move carried all five entries over.
        if (i == 2)
        {
            EXPECT_EQ(mixer.connections->sizeClass, 0);
        }
    }
    EXPECT_EQ(mixer.connections->sizeClass, 1);
    EXPECT_GE(mixer.connections->inputs.capacity(), 8u);
    ASSERT_EQ(mixer.GetInputCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(mixer.GetInput(i).source, sources[i]);
        EXPECT_EQ(mixer.GetInput(i).weight, 1.0f);
        EXPECT_EQ(mixer.GetInput(i).sourceOutputPort, 0);
    }
    // Explicit ports: within the count only; other negative ports are refused.
    EXPECT_TRUE(mixer.ConnectInput(sources[0], 4, 2));
    // Input 4 already had a source, yet connecting to it again succeeds, unlike an output that is
    // already connected.
    EXPECT_EQ(mixer.GetInput(4).sourceOutputPort, 2);
    EXPECT_FALSE(mixer.ConnectInput(sources[0], 5, 0));
    EXPECT_FALSE(mixer.ConnectInput(sources[0], -2, 0));
}

TEST_F(PlayableGraphTest, InputCountsAndWeights)
{
    EnsureTestScriptingRuntime();
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& mixer = NewPlayable(graph);
    RecordingPlayable& source = NewPlayable(graph);
    ASSERT_TRUE(mixer.ConnectInput(&source, -1, -1));
    mixer.SetInputWeight(0, 0.25f);
    // Growing from one input to three must keep the source and the 0.25 weight of input 0; the
    // first row below relies on that weight.
    mixer.SetInputCount(3);
    ASSERT_EQ(mixer.GetInputCount(), 3);
    EXPECT_EQ(mixer.GetInput(0).source, &source);
    struct Row
    {
        int32_t index;
        float set;
        float expected;
    };
    // A negative weight is ignored, so input 0 stays at 0.25, while zero is accepted. With three
    // inputs, indexes 5 and -1 are out of range and reading them answers -1.
    const Row rows[] = {{0, -1.0f, 0.25f}, {1, 0.0f, 0.0f}, {2, 0.75f, 0.75f}, {5, 0.5f, -1.0f}, {-1, 0.5f, -1.0f}};
    for (const Row& row : rows)
    {
        mixer.SetInputWeight(row.index, row.set);
        EXPECT_EQ(mixer.GetInputWeight(row.index), row.expected) << row.index;
    }
    EXPECT_EQ(mixer.GetInput(1).source, nullptr);
    EXPECT_EQ(mixer.GetInput(1).sourceOutputPort, 0);
    // Jumping from three inputs to forty goes to class 4 in one step, and input 0 must survive
    // that move too.
    mixer.SetInputCount(40);
    EXPECT_EQ(mixer.connections->sizeClass, 4);
    EXPECT_EQ(mixer.GetInput(0).source, &source);

    const std::pair<std::function<void()>, const char*> negative[] = {
        {[&] { mixer.SetInputCount(-1); }, "Playable Input Count cannot be a negative number."},
        {[&] { mixer.SetOutputCount(-1); }, "Playable Output Count cannot be a negative number."},
    };
    for (const auto& [call, message] : negative)
    {
        // The count of 40 checked after the loop shows that a refused negative count leaves the
        // inputs as they were.
        ScriptingObjectPtr exception = ExceptionRaisedBy(call);
        ASSERT_NE(exception, nullptr) << message;
        EXPECT_EQ(ManagedExceptionClassName(exception), "System.ArgumentException");
        EXPECT_EQ(ManagedExceptionMessage(exception), message);
    }
    EXPECT_EQ(mixer.GetInputCount(), 40);
}

TEST_F(PlayableGraphTest, ConnectAndDisconnectKeepBothEndsInStep)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& target = NewPlayable(graph);
    RecordingPlayable& source = NewPlayable(graph);
    LogCapture log;
    // Connecting to a null target counts as success and leaves the output empty.
    EXPECT_TRUE(graph.Connect(&source, nullptr, -1, -1));
    EXPECT_EQ(source.GetOutput(0), nullptr);
    // A target port past the count fails and leaves the source's output empty again.
    EXPECT_FALSE(graph.Connect(&source, &target, -1, 0));
    EXPECT_EQ(source.GetOutput(0), nullptr);

    ASSERT_TRUE(graph.Connect(&source, &target, -1, -1));
    EXPECT_EQ(source.GetOutput(0), &target);
    EXPECT_EQ(target.GetInput(0).source, &source);
    // Disconnecting empties the slot but does not remove it, so input 0 can be connected again
    // below by its number. The emptied slot has source port -1, whereas a slot made by
    // SetInputCount starts with port 0.
    graph.Disconnect(&target, 0);
    EXPECT_EQ(source.GetOutput(0), nullptr);
    EXPECT_EQ(target.GetInput(0).source, nullptr);
    EXPECT_EQ(target.GetInput(0).weight, 1.0f);
    EXPECT_EQ(target.GetInput(0).sourceOutputPort, -1);
    // The target has one input and the source one output, so ports 3 and 2 are out of range; each
    // call logs the port it was given.
    graph.Disconnect(&target, 3);
    EXPECT_TRUE(log.Contains("Attempt to disconnect invalid input (3)"));
    source.DisconnectOutput(2);
    EXPECT_TRUE(log.Contains("Attempt to disconnect invalid output (2)"));

    ASSERT_TRUE(graph.Connect(&source, &target, 0, 0));
    // Cutting the link from the source's side must clear the target's input as well, or the target
    // would go on pointing at a playable that no longer feeds it.
    graph.DisconnectAllOutputs(&source);
    EXPECT_EQ(target.GetInput(0).source, nullptr);
    EXPECT_EQ(source.GetOutput(0), nullptr);
}

TEST_F(PlayableGraphTest, AdvanceTimeWrapsByMode)
{
    struct Row
    {
        int32_t mode;
        double start;
        double delta;
        double expected;
        uint32_t setFlags;
    };
    // The duration is 2.0. From 1.5 a delta of 1.0 gives 2.5: loop wraps to 0.5, hold and clamp
    // stop at 2.0 with different flags, and mode 7, which matches none of them, runs on to 2.5.
    // From 0.5 the sum is 1.5, inside the duration, so no flag is reported.
    const Row rows[] = {
        {kTimeWrapLoop, 1.5, 1.0, 0.5, kPlayableLooped},           {kTimeWrapLoop, 0.5, 1.0, 1.5, 0},
        {kTimeWrapHold, 1.5, 1.0, 2.0, kPlayableHeldAtEnd},        {kTimeWrapHold, 0.5, 1.0, 1.5, 0},
        {kTimeWrapClamp, 1.5, 1.0, 2.0, kPlayableReachedDuration}, {7, 1.5, 1.0, 2.5, 0},
    };
    // The mask leaves out kPlayableAdvancedNormally, which these advances also set and which would
    // upset the exact comparison.
    const uint32_t reported = kPlayableLooped | kPlayableHeldAtEnd | kPlayableReachedDuration;
    for (const Row& row : rows)
    {
        Playable playable;
        playable.duration = 2.0;
        playable.timeWrapMode = row.mode;
        playable.time = row.start;
        playable.AdvanceTime(row.delta);
        EXPECT_DOUBLE_EQ(playable.time, row.expected) << row.mode << " " << row.start;
        EXPECT_EQ(playable.flags & reported, row.setFlags) << row.mode << " " << row.start;
        EXPECT_TRUE(playable.HasFlag(kPlayableAdvancedNormally));
        EXPECT_DOUBLE_EQ(playable.previousTime, row.start);
        // The next advance clears the per-frame reports; the clamp mode keeps its mark for good.
        playable.time = 0.0;
        playable.AdvanceTime(0.1);
        EXPECT_EQ(playable.flags & reported, row.setFlags & kPlayableReachedDuration) << row.mode;
    }
    // A loop of zero length has nothing to wrap by, and a plain fmod by 0 would give NaN; the time
    // must come out as 0.
    Playable zeroLoop;
    zeroLoop.duration = 0.0;
    zeroLoop.timeWrapMode = kTimeWrapLoop;
    zeroLoop.AdvanceTime(0.3);
    EXPECT_EQ(zeroLoop.time, 0.0);
}

TEST_F(PlayableGraphTest, SetTimeIsOneFramesSeek)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& parent = NewPlayable(graph);
    RecordingPlayable& child = NewPlayable(graph);
    ASSERT_TRUE(graph.Connect(&child, &parent, -1, -1));
    parent.time = 1.0;
    // Only the first of the two seeks records previousTime, so it stays at 1.0 instead of becoming
    // 2.0.
    parent.SetTime(2.0);
    parent.SetTime(3.0);
    EXPECT_EQ(parent.previousTime, 1.0);
    EXPECT_EQ(child.time, 0.0);
    // The first advance after a seek uses the seek up: its delta of 0.1 is not added and the
    // advance does not count as normal. The second one adds 0.1 and gives 3.1.
    parent.AdvanceTime(0.1);
    EXPECT_EQ(parent.time, 3.0);
    EXPECT_FALSE(parent.HasFlag(kPlayableAdvancedNormally));
    parent.AdvanceTime(0.1);
    EXPECT_DOUBLE_EQ(parent.time, 3.1);
    EXPECT_TRUE(parent.HasFlag(kPlayableAdvancedNormally));

    // The earlier seeks left the child at 0.0; with this flag a seek is passed on to the
    // playable's inputs.
    parent.SetFlag(kPlayablePropagateSetTime, true);
    parent.SetTime(5.0);
    EXPECT_EQ(child.time, 5.0);
}

TEST_F(PlayableGraphTest, LeadTimeIsNeverNegative)
{
    Playable playable;
    LogCapture log;
    playable.SetLeadTime(0.5f);
    EXPECT_EQ(playable.GetLeadTime(), 0.5f);
    // The clamp overwrites the earlier 0.5 with 0, and the log names the rejected value.
    playable.SetLeadTime(-1.25f);
    EXPECT_EQ(playable.GetLeadTime(), 0.0f);
    ASSERT_EQ(log.GetCount(), 1u);
    EXPECT_EQ(log.GetEntries()[0].message, "Can't set a negative lead time (-1.25), value clamped to 0.0f.");
}

TEST_F(PlayableGraphTest, AHandleKeptAcrossDestroyAndPurgeStaysInvalidAfterItsNodeIsReused)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& parent = NewPlayable(graph);
    RecordingPlayable& doomed = NewPlayable(graph);
    TestOutput& output = NewOutput(graph, &doomed);
    ASSERT_TRUE(graph.Connect(&doomed, &parent, -1, -1));
    const HPlayable kept = doomed.GetHandle();
    HandleNode* node = kept.node;
    // Asking again must not change the version, since that would make handles given out earlier
    // stale.
    EXPECT_EQ(doomed.GetHandle().version, kept.version);

    // Destroying marks the playable and cuts its links, but the handle stays valid until the
    // purge. Code holding a handle in between has to look at the destroyed flag as well.
    graph.DestroyPlayable(kept);
    EXPECT_TRUE(kept.IsValid());
    EXPECT_TRUE(doomed.HasFlag(kPlayableDestroyed));
    EXPECT_EQ(parent.GetInput(0).source, nullptr);
    EXPECT_EQ(output.GetSourcePlayable(), nullptr);
    graph.PurgeDestroyedPlayables();
    EXPECT_FALSE(kept.IsValid());
    EXPECT_EQ(graph.playableCount, 1);
    EXPECT_EQ(output.sourcePlayable.node, nullptr);

    // Nodes come back last in, first out: the next playable takes the same node.
    RecordingPlayable& next = NewPlayable(graph);
    const HPlayable fresh = next.GetHandle();
    EXPECT_EQ(fresh.node, node);
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_FALSE(kept.IsValid());
    EXPECT_EQ(kept.Resolve(), nullptr);
    EXPECT_EQ(fresh.Resolve(), &next);
    // A stale handle changes nothing.
    graph.DestroyPlayable(kept);
    EXPECT_FALSE(next.HasFlag(kPlayableDestroyed));
}

TEST_F(PlayableGraphTest, DestroySubgraphTakesTheInputsButNotTheParent)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& root = NewPlayable(graph);
    RecordingPlayable& middle = NewPlayable(graph);
    RecordingPlayable& leafA = NewPlayable(graph);
    RecordingPlayable& leafB = NewPlayable(graph);
    ASSERT_TRUE(graph.Connect(&middle, &root, -1, -1));
    ASSERT_TRUE(graph.Connect(&leafA, &middle, -1, -1));
    ASSERT_TRUE(graph.Connect(&leafB, &middle, -1, -1));
    // The walk goes from middle into its inputs and takes middle, leafA and leafB, so one of the
    // four playables remains. Root only loses its link.
    graph.DestroySubgraph(middle.GetHandle());
    EXPECT_EQ(graph.destroyedPlayables.size(), 3u);
    EXPECT_FALSE(root.HasFlag(kPlayableDestroyed));
    EXPECT_EQ(root.GetInput(0).source, nullptr);
    graph.PurgeDestroyedPlayables();
    EXPECT_EQ(graph.playableCount, 1);
    EXPECT_EQ(graph.GetPlayables().GetNext(), &root);
}

TEST_F(PlayableGraphTest, SetSourcePlayableAcceptsItsKindAndTheAnyKind)
{
    PlayableGraph& graph = NewGraph();
    TestOutput& output = NewOutput(graph, nullptr);
    struct Row
    {
        int32_t kind;
        bool accepted;
    };
    for (const Row row : {Row{0, true}, Row{kPlayableKindAny, true}, Row{1, false}})
    {
        // Clearing the source and the flag first lets each row show its own effect; for the
        // refused kind 1 the output must still have no source afterwards.
        output.SetSourcePlayable(nullptr);
        output.needsEvaluate = false;
        RecordingPlayable& playable = NewPlayable(graph);
        playable.kind = row.kind;
        EXPECT_EQ(output.SetSourcePlayable(&playable), row.accepted) << row.kind;
        EXPECT_EQ(output.GetSourcePlayable(), row.accepted ? &playable : nullptr) << row.kind;
        EXPECT_EQ(output.needsEvaluate, row.accepted) << row.kind;
    }
}

TEST_F(PlayableGraphTest, PrewarmRefillsEveryClassThatRanDry)
{
    PlayableGraph& graph = NewGraph();
    // Drain class 0 so that the next playable allocates.
    std::vector<PlayableConnections*> taken;
    // The buffers are held in the vector so that the free count stays at 0 until the pre-warm.
    while (GetConnectionClassCounts(0).free > 0)
        taken.push_back(AcquireConnectionBuffer(0));
    NewPlayable(graph);
    const ConnectionClassCounts before = GetConnectionClassCounts(0);
    EXPECT_EQ(before.free, 0);
    // A class that ran dry is doubled: with 10 buffers created and none free, the pre-warm adds
    // 10, giving 20 created and 10 free, while the number in use does not change.
    PrewarmConnectionBuffers();
    const ConnectionClassCounts after = GetConnectionClassCounts(0);
    EXPECT_EQ(after.free, before.created);
    EXPECT_EQ(after.created, 2 * before.created);
    EXPECT_EQ(after.inUse, before.inUse);
    // Without a new allocation the next pre-warm adds nothing.
    PrewarmConnectionBuffers();
    EXPECT_EQ(GetConnectionClassCounts(0).created, after.created);
    // The pool outlives this test, so the drained buffers go back for the tests that follow.
    for (PlayableConnections* buffer : taken)
        ReleaseConnectionBuffer(buffer);
}

TEST_F(PlayableGraphTest, PlayStopAndModesQueueCommandsThatTheDirectorApplies)
{
    DirectorManager& director = GetDirectorManager();
    PlayableGraph& graph = NewGraph();
    EXPECT_EQ(director.GetStoppedGraphs().GetNext(), &graph);
    EXPECT_EQ(graph.flags, kGraphJobEvaluable);
    EXPECT_EQ(graph.frameId, 0xDEADBEEFu);

    // The phase has to be chosen before Play; the call with 5 afterwards is ignored and the phase
    // stays 4.
    graph.SetUpdatePhase(4);
    graph.Play();
    graph.SetUpdatePhase(5);
    EXPECT_EQ(graph.updatePhase, 4);
    EXPECT_TRUE(graph.HasFlag(kGraphPlaying));
    // Play sets the flag at once but only queues the move between lists, so the graph is still
    // among the stopped ones until ProcessCommands runs.
    EXPECT_EQ(director.GetStoppedGraphs().GetNext(), &graph);
    director.ProcessCommands();
    EXPECT_EQ(director.GetPlayingGraphs().GetNext(), &graph);
    // The graph lands in the job list because it still has the kGraphJobEvaluable flag it was
    // created with.
    ASSERT_EQ(director.GetJobList(4).size(), 1u);
    EXPECT_EQ(director.GetJobList(4)[0].graph, &graph);
}
} // namespace
