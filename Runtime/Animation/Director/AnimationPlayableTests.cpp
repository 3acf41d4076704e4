/*
 * Checks animation playables and their output on small graphs built by hand: root lookup, change
 * flags, buffer growth, state machine rewiring, pose capture, update phases, managed classes and
 * the calls made to a target. Playables are evaluated or rewired directly, without the director
 * running a frame. The update callbacks and the target call table are global state, so a test that
 * installs them also clears them before it ends.
 */
#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationPlayableOutput.h"
#include "Runtime/Animation/Director/AnimationPlayableTestSupport.h"
#include "Runtime/Animation/Director/AnimationPosePlayable.h"
#include "Runtime/Animation/Director/AnimationStateMachineMixerPlayable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Director/Core/ConnectionBufferPool.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <utility>
#include <vector>

using namespace vintral;

namespace
{
class AnimationPlayableTest : public AnimationPlayableFixture
{
};

// What the outputs ask of their target, in order, while it stands in as the target calls. The
// target is an address the calls only compare; it animates physics.
struct TargetCallLog
{
    // `current` is set before the table is installed because the calls record through it; the
    // destructor undoes the two in reverse. Both are global, so one log can be active at a time.
    TargetCallLog()
    {
        current = this;
        SetAnimationOutputTargetCalls(&kCalls);
    }
    ~TargetCallLog()
    {
        SetAnimationOutputTargetCalls(nullptr);
        current = nullptr;
    }
    // The address of `storage` stands in for an Animator. It is not a real object and must not be
    // dereferenced.
    Animator* Target() { return reinterpret_cast<Animator*>(&storage); }
    // Leaves the log empty, so the next comparison sees just the calls made since.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    static void Record(Animator& target, const std::string& call)
    {
        // A call for any other address gets a prefix and so fails the comparison with the expected
        // text.
        current->calls.push_back((&target == current->Target() ? "" : "other ") + call);
    }

    static inline TargetCallLog* current = nullptr;
    // The entries follow the member order of AnimationOutputTargetCalls: add, remove, evaluate,
    // update mode. The lambdas have to be captureless to convert to function pointers, hence the
    // static `current`. Evaluating an existing source at port 1 records "evaluate 1 1".
    static constexpr AnimationOutputTargetCalls kCalls = {
        [](Animator& target, AnimationPlayableOutput&) { Record(target, "add"); },
        [](Animator& target, AnimationPlayableOutput&) { Record(target, "remove"); },
        [](Animator& target, Playable* source, int32_t port)
        { Record(target, "evaluate " + std::to_string(source != nullptr) + " " + std::to_string(port)); },
        [](const Animator&) { return int32_t(kAnimatorUpdateAnimatePhysics); },
    };
    std::vector<std::string> calls;
    int storage = 0;
};

TEST_F(AnimationPlayableTest, RootsAndDirtyMarksFollowTheSingleOutputChain)
{
    PlayableGraph& graph = NewGraph();
    AnimationMixerPlayable& top = NewPlayable<AnimationMixerPlayable>(graph);
    AnimationMixerPlayable& middle = NewPlayable<AnimationMixerPlayable>(graph);
    AnimationClipPlayable& leaf = NewPlayable<AnimationClipPlayable>(graph);
    ASSERT_TRUE(graph.Connect(&middle, &top, -1, -1));
    ASSERT_TRUE(graph.Connect(&leaf, &middle, -1, -1));
    EXPECT_EQ(FindAnimationRoot(&leaf, kAnimationPlayableKind), &top);
    // The playable itself gets bindingsDirty, while the root of its chain gets childBindingsDirty,
    // which tells the top that something below it needs new bindings.
    MarkBindingsDirty(leaf);
    EXPECT_EQ(leaf.bindingsDirty, 1);
    EXPECT_EQ(top.childBindingsDirty, 1);
    EXPECT_EQ(leaf.childBindingsDirty, 0);

    // A playable feeding two outputs has no root, so nothing above it is marked.
    top.childBindingsDirty = 0;
    // Two output ports are enough to end the search, even though the second one is not connected.
    leaf.SetOutputCount(2);
    EXPECT_EQ(FindAnimationRoot(&leaf, kAnimationPlayableKind), nullptr);
    MarkBindingsDirty(leaf);
    EXPECT_EQ(top.childBindingsDirty, 0);

    // A playable of another kind above ends the walk below it.
    RecordingPlayable& other = NewPlayable(graph);
    other.kind = 1;
    // `top` now has an output, but it leads to a playable of kind 1, so `top` stays the root for
    // kind 0. The search starts at `middle` because `leaf` still has two outputs.
    ASSERT_TRUE(graph.Connect(&top, &other, -1, -1));
    EXPECT_EQ(FindAnimationRoot(&middle, kAnimationPlayableKind), &top);
}

TEST_F(AnimationPlayableTest, ConnectingMarksAChangeThatInternalWiringAndAfterEvaluateDoNot)
{
    PlayableGraph& graph = NewGraph();
    AnimationMixerPlayable& top = NewPlayable<AnimationMixerPlayable>(graph);
    AnimationMixerPlayable& child = NewPlayable<AnimationMixerPlayable>(graph);
    FixedPosePlayable& leaf = NewFixedPose(graph, 1.0f, 0);
    EXPECT_EQ(top.inputsChanged, 0);
    // Internal wiring clears the mark on both ends, so the mixer reports no change although it
    // gained an input.
    ASSERT_TRUE(ConnectInternal(child, top, -1, -1));
    EXPECT_FALSE(top.InputsChanged());
    // The public connect marks `child`. InputsChanged also asks the inputs, so the change shows at
    // `top` one level up.
    ASSERT_TRUE(graph.Connect(&leaf, &child, -1, -1));
    EXPECT_EQ(child.inputsChanged, 1);
    EXPECT_TRUE(top.InputsChanged());
    AnimationPoseBuffer* buffer = layout.NewBuffer();
    // Evaluated at the top alone, this has to clear the mark on `child` too, or InputsChanged
    // would still find it.
    top.AfterEvaluate(layout.constants, *buffer);
    EXPECT_FALSE(top.InputsChanged());
    EXPECT_FALSE(top.InputsRequest());
    // The input slot remains and loses its source, so input 0 can still be read below.
    DisconnectInternal(top, 0);
    EXPECT_FALSE(top.InputsChanged());
    EXPECT_EQ(top.GetInput(0).source, nullptr);
}

// Appending keeps one entry of the reserve free: the fourth appended input moves a class-0
// buffer up, while an explicit count uses the whole reserve.
TEST_F(AnimationPlayableTest, TheFourthAppendedInputMovesAClassZeroBufferUp)
{
    PlayableGraph& graph = NewGraph();
    AnimationMixerPlayable& appended = NewPlayable<AnimationMixerPlayable>(graph);
    AnimationMixerPlayable& counted = NewPlayable<AnimationMixerPlayable>(graph);
    // The size class after one to five appended inputs. With a reserve of four, the third append
    // still leaves one entry free; the fourth would use it up, so the buffer moves to class 1 and
    // the fifth stays there.
    const int32_t expectedClass[] = {0, 0, 0, 1, 1};
    for (int32_t i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(graph.Connect(&NewFixedPose(graph, 0.0f, 0), &appended, -1, -1));
        EXPECT_EQ(appended.connections->sizeClass, expectedClass[i]) << i + 1 << " inputs";
    }
    // Four entries fill the class-0 reserve exactly, and a count set outright may do that.
    counted.SetInputCount(4);
    EXPECT_EQ(counted.connections->sizeClass, 0);
}

TEST_F(AnimationPlayableTest, StateMachineMixerRewiresAcrossTransitionsAndInterruptions)
{
    PlayableGraph& graph = NewGraph();
    auto& sm = NewPlayable<AnimationStateMachineMixerPlayable>(graph);
    auto& current = NewPlayable<AnimationMixerPlayable>(graph);
    auto& next = NewPlayable<AnimationMixerPlayable>(graph);
    auto& pose = NewPlayable<AnimationPosePlayable>(graph);
    AnimationClipPlayable* clips[2] = {};
    // Both mixers get the same shape: a clip at input 0 with weight 0.6 and a pose playable of
    // their own at input 1 with weight 0.4.
    for (AnimationMixerPlayable* mixer : {&current, &next})
    {
        AnimationClipPlayable& clip = NewPlayable<AnimationClipPlayable>(graph);
        clip.SetClip(&NewClip(1.0f, false));
        // The comparison serves as the index: 0 for the clip of `current`, 1 for that of `next`.
        clips[mixer == &next] = &clip;
        ASSERT_TRUE(ConnectInternal(clip, *mixer, -1, -1));
        ASSERT_TRUE(ConnectInternal(NewPlayable<AnimationPosePlayable>(graph), *mixer, -1, -1));
        mixer->SetInputWeight(0, 0.6f);
        mixer->SetInputWeight(1, 0.4f);
    }
    // The order fixes the roles: input 0 is the current state, input 1 the next one, input 2 the
    // interrupted pose.
    for (AnimationPlayable* input : std::initializer_list<AnimationPlayable*>{&current, &next, &pose})
        ASSERT_TRUE(ConnectInternal(*input, sm, -1, -1));
    // A transition that is 0.3 of the way in, with the pose input idle.
    sm.SetInputWeight(1, 0.3f);
    sm.SetInputWeight(2, 0.0f);
    // The index of the input that holds the interrupted pose: 2 at rest, 0 during an interruption.
    ASSERT_EQ(sm.interruptSource, 2);

    // Compares sources and weights in input order. `i` has already advanced when a failure message
    // is built, so `i - 1` names the input just compared.
    auto expectInputs = [&](std::initializer_list<Playable*> order, std::initializer_list<float> weights)
    {
        int32_t i = 0;
        for (Playable* playable : order)
            EXPECT_EQ(sm.GetInput(i++).source, playable) << "input " << i - 1;
        i = 0;
        for (float weight : weights)
            EXPECT_EQ(sm.GetInputWeight(i++), weight) << "weight " << i - 1;
    };

    // Inputs 0 and 1 swap places: `next` becomes the current state at full weight, and `current`
    // waits at input 1 with weight 0 for the next transition. The pose stays at input 2.
    sm.CompleteTransition();
    expectInputs({&next, &current, &pose}, {1.0f, 0.0f, 0.0f});
    // The mixer moved to input 1 is cleared except for its own pose playable.
    EXPECT_EQ(current.GetInputWeight(0), 0.0f);
    // The retired clip playable stays connected but loses its clip, and it is marked because its
    // bindings no longer match.
    EXPECT_EQ(clips[0]->clip, nullptr);
    EXPECT_EQ(clips[0]->bindingsDirty, 1);
    EXPECT_EQ(current.GetInputWeight(1), 0.4f);
    EXPECT_EQ(next.GetInputWeight(0), 0.6f);
    EXPECT_NE(clips[1]->clip, nullptr);
    // The swap is internal wiring and must not look like a change of topology.
    EXPECT_FALSE(sm.InputsChanged());

    // Puts the mixer into a transition again, now from `next` towards `current`, so that there is
    // something to interrupt.
    sm.SetInputWeight(1, 0.5f);
    // The pose moves to input 0 at full weight and takes over as the source. `current` keeps input
    // 1 and its weight of 0.5, and `next`, the former source, goes to input 2 with weight 0. The 7
    // comes back as interruptFlag.
    sm.BeginInterruption(1, 7);
    expectInputs({&pose, &current, &next}, {1.0f, 0.5f, 0.0f});
    EXPECT_EQ(sm.interruptSource, 0);
    EXPECT_EQ(sm.interruptFlag, 7);
    EXPECT_EQ(pose.carriedFootIK, 1);
    // With the pose active at input 0, the mixer paired with it is the one at input 1.
    EXPECT_EQ(sm.GetActiveInput(), &pose);
    EXPECT_EQ(sm.GetOtherMixer(0), &current);
    // Restoring an interrupted state onto an interrupted mixer changes nothing.
    sm.SyncInterruption(true, 0);
    expectInputs({&pose, &current, &next}, {1.0f, 0.5f, 0.0f});

    // Leaving the interruption moves the pose back to input 2. `current` becomes the source, its
    // weight going from 0.5 to 1, and `next` returns to input 1 with weight 0.
    sm.SyncInterruption(false, 0);
    expectInputs({&current, &next, &pose}, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(sm.interruptSource, 2);
    EXPECT_EQ(pose.carriedFootIK, 0);
    // A second call finds the mixer already restored and must not rotate the inputs again.
    sm.SyncInterruption(false, 0);
    expectInputs({&current, &next, &pose}, {1.0f, 0.0f, 0.0f});
}

TEST_F(AnimationPlayableTest, PosePlayableWritesTheBufferItCaptured)
{
    PlayableGraph& graph = NewGraph();
    AnimationPosePlayable& pose = NewPlayable<AnimationPosePlayable>(graph);
    AnimationEvalInput input;
    input.valuesRequested = 1;
    AnimationPoseBuffer* untouched = layout.NewBuffer();
    AnimationPoseBufferRef untouchedRef{untouched};
    // Before Bind there is no stored pose, and the pass leaves the buffer unmarked.
    pose.EvaluatePosePass(layout.constants, input, untouchedRef);
    EXPECT_EQ(untouched->mask->m_FloatValues[0], 0);

    pose.Bind(layout.constants);
    ASSERT_NE(pose.storedPose, nullptr);
    AnimationPoseBuffer* source = layout.NewBuffer();
    // Positions become (4, 5, 6), floats 4 and 5, the integer 3. Two flags are cleared next: the
    // root position's, to show that it is stored as written regardless, and the second float's, to
    // show that an ordinary value is not.
    TestValueLayout::SetAll(*source->values, 4.0f, 3);
    SetAllFlags(*source->mask, 1);
    source->mask->m_PositionValues[0] = 0;
    source->mask->m_FloatValues[1] = 0;
    pose.AfterEvaluate(layout.constants, *source);
    EXPECT_EQ(pose.storedPose->mask->m_FloatValues[0], 0) << "nothing was requested";

    // A request covers a single evaluation: the capture resets the flag, so later frames do not
    // overwrite the stored pose.
    pose.captureRequested = 1;
    pose.AfterEvaluate(layout.constants, *source);
    EXPECT_EQ(pose.captureRequested, 0);
    // The root entries are stored as written.
    EXPECT_EQ(pose.storedPose->mask->m_PositionValues[0], 1);

    AnimationPoseBuffer* motion = layout.NewBuffer();
    // The motion pass yields the root position and the floats but leaves out the child's position.
    // The second float stays unmarked because the source never wrote it.
    pose.EvaluateMotionPass(layout.constants, input, *motion);
    EXPECT_EQ(motion->mask->m_PositionValues[0], 1);
    EXPECT_EQ(motion->values->m_PositionValues[0].x, 4.0f);
    EXPECT_EQ(motion->mask->m_PositionValues[1], 0);
    EXPECT_EQ(motion->mask->m_FloatValues[0], 1);
    EXPECT_EQ(motion->mask->m_FloatValues[1], 0);

    AnimationPoseBuffer* posed = layout.NewBuffer();
    AnimationPoseBufferRef ref{posed};
    // The counterpart to the motion pass: the child's position and the integer arrive here, and
    // the root is left alone.
    pose.EvaluatePosePass(layout.constants, input, ref);
    EXPECT_EQ(posed->mask->m_PositionValues[0], 0) << "the root belongs to the motion pass";
    EXPECT_EQ(posed->mask->m_PositionValues[1], 1);
    EXPECT_EQ(posed->values->m_PositionValues[1].x, 4.0f);
    EXPECT_EQ(posed->values->m_IntValues[0], 3);
    EXPECT_EQ(posed->mask->m_FloatValues[1], 0);
    // Releases the captured pose, so a new Bind is needed before the playable can capture again.
    pose.Unbind();
    EXPECT_EQ(pose.storedPose, nullptr);
}

TEST_F(AnimationPlayableTest, OutputPhasesFollowTheUpdateModeAndThePlayState)
{
    struct Case
    {
        int32_t mode;
        bool playing;
        int32_t first, second;
    };
    // The phases are written as plain numbers so that renumbering the constants fails here. In a
    // stopped world both tested modes give 2 and 5; in a playing one, unscaled time shares 3 and 4
    // with the normal mode.
    const Case cases[] = {
        {kAnimatorUpdateNormal, true, 3, 4},          {kAnimatorUpdateUnscaledTime, true, 3, 4},
        {kAnimatorUpdateNormal, false, 2, 5},         {kAnimatorUpdateAnimatePhysics, true, 0, 1},
        {kAnimatorUpdateAnimatePhysics, false, 2, 5},
    };
    for (const Case& c : cases)
    {
        const AnimationOutputPhases phases = GetAnimationOutputPhases(c.mode, c.playing);
        EXPECT_EQ(phases.firstHalf, c.first) << c.mode << c.playing;
        EXPECT_EQ(phases.secondHalf, c.second) << c.mode << c.playing;
    }

    PlayableGraph& graph = NewGraph();
    AnimationPlayableOutput* output = VORUN_NEW(AnimationPlayableOutput, kMemDirector)(0, &graph);
    graph.AddOutput(output);
    dynamic_array<PlayableOutputCallbackRequest> requests(kMemTempAlloc);
    output->RegisterUpdateCallbacks(requests);
    EXPECT_TRUE(requests.empty()) << "no Animator registered its updates";
    // The bodies are empty because the callbacks are not run, only compared by address.
    const PlayableOutputUpdateCallback first = [](const dynamic_array<PlayableOutput*>&, int32_t) {};
    const PlayableOutputUpdateCallback second = [](const dynamic_array<PlayableOutput*>&, int32_t) {};
    SetAnimationOutputUpdateCallbacks(first, second);
    // No target is set yet, so these two requests use the normal update mode.
    output->RegisterUpdateCallbacks(requests);
    // A target that animates physics asks for its own phases.
    TargetCallLog log;
    output->SetTarget(log.Target());
    output->RegisterUpdateCallbacks(requests);
    // Drops the target while the log still exists to receive the removal.
    output->SetTarget(nullptr);
    // Reset ahead of the assertions below, as a failing ASSERT returns at once and would leave the
    // callbacks installed for later tests.
    SetAnimationOutputUpdateCallbacks(nullptr, nullptr);
    // Two registrations of two requests each; the array is appended to, not replaced.
    ASSERT_EQ(requests.size(), 4u);
    // Computed rather than spelled out, because the phases depend on whether the world is playing
    // during the test run.
    const AnimationOutputPhases expected = GetAnimationOutputPhases(kAnimatorUpdateNormal, IsWorldPlaying());
    EXPECT_EQ(requests[0].callback, first);
    EXPECT_EQ(requests[0].phase, expected.firstHalf);
    EXPECT_EQ(requests[1].callback, second);
    EXPECT_EQ(requests[1].phase, expected.secondHalf);
    const AnimationOutputPhases physics = GetAnimationOutputPhases(kAnimatorUpdateAnimatePhysics, IsWorldPlaying());
    EXPECT_EQ(requests[2].phase, physics.firstHalf);
    EXPECT_EQ(requests[3].phase, physics.secondHalf);

    RecordingPlayable& other = NewPlayable(graph);
    // Kind 1 does not match the kind the output accepts, so the source is refused and stays null.
    other.kind = 1;
    EXPECT_FALSE(output->SetSourcePlayable(&other));
    EXPECT_EQ(output->GetSourcePlayable(), nullptr);
    AnimationMixerPlayable& mixer = NewPlayable<AnimationMixerPlayable>(graph);
    EXPECT_TRUE(output->SetSourcePlayable(&mixer));
    EXPECT_EQ(output->GetSourcePlayable(), &mixer);
}

TEST_F(AnimationPlayableTest, ManagedClassesComeFromTheAnimationModulesTable)
{
    // Has to run before the class table is read.
    EnsureTestScriptingRuntime();
    PlayableGraph& graph = NewGraph();
    const AnimationScriptingClasses& table = *GetAnimationScriptingClasses();
    // The state machine mixer has no managed class of its own and shares the plain mixer's.
    const std::pair<Playable*, ScriptingClassPtr> cases[] = {
        {&NewPlayable<AnimationMixerPlayable>(graph), table.AnimationMixerPlayable},
        {&NewPlayable<AnimationStateMachineMixerPlayable>(graph), table.AnimationMixerPlayable},
        {&NewPlayable<AnimationClipPlayable>(graph), table.AnimationClipPlayable},
        {&NewPlayable<AnimationLayerMixerPlayable>(graph), table.AnimationLayerMixerPlayable},
    };
    for (const auto& [playable, klass] : cases)
    {
        // Without this check, two null classes would compare equal and the test would pass on an
        // empty table.
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(playable->GetScriptClass(), klass);
        EXPECT_TRUE(playable->IsOfClass(klass));
    }
    // The pose playable keeps the plain playable's class.
    EXPECT_EQ(NewPlayable<AnimationPosePlayable>(graph).GetScriptClass(), NewPlayable(graph).GetScriptClass());
    AnimationPlayableOutput output(0, &graph);
    EXPECT_EQ(output.GetScriptClass(), table.AnimationPlayableOutput);
}
TEST_F(AnimationPlayableTest, AnOutputDetachesFromItsTargetBeforeEachChangeAndAttachesWithASource)
{
    TargetCallLog log;
    PlayableGraph& graph = NewGraph();
    AnimationPlayableOutput* output = VORUN_NEW(AnimationPlayableOutput, kMemDirector)(0, &graph);
    graph.AddOutput(output);
    AnimationMixerPlayable& mixer = NewPlayable<AnimationMixerPlayable>(graph);
    RecordingPlayable& other = NewPlayable(graph);
    other.kind = 1;
    // Provides an address that differs from the log's target.
    int otherTarget = 0;
    using Calls = std::vector<std::string>;
    // The steps run in order on one output, and each starts from the state the previous one left.
    // The first source already produces a "remove", because detaching depends on having a target
    // and not on being attached. After the target is forgotten, the new one gets just an "add":
    // there is no old target to tell, and the source was kept.
    const struct
    {
        const char* name;
        std::function<void()> change;
        Calls calls;
    } steps[] = {
        {"a target without a source is not attached", [&] { output->SetTarget(log.Target()); }, {}},
        {"a source attaches it", [&] { EXPECT_TRUE(output->SetSourcePlayable(&mixer)); }, {"remove", "add"}},
        {"a new port re-attaches", [&] { output->SetSourceOutputPort(1); }, {"remove", "add"}},
        {"a refused source leaves the old one",
         [&] { EXPECT_FALSE(output->SetSourcePlayable(&other)); },
         {"remove", "add"}},
        {"evaluation asks the target for the source at its port", [&] { output->Evaluate(); }, {"evaluate 1 1"}},
        {"another object's destruction changes nothing",
         [&] { output->OnTargetDestroyed(reinterpret_cast<Animator*>(&otherTarget)); },
         {}},
        {"the target's destruction detaches and forgets it",
         [&] { output->OnTargetDestroyed(log.Target()); },
         {"remove"}},
        {"without a target there is nothing to tell", [&] { output->Evaluate(); }, {}},
        {"a new target takes the output", [&] { output->SetTarget(log.Target()); }, {"add"}},
        {"without source it stays detached", [&] { output->SetSourcePlayable(nullptr); }, {"remove"}},
    };
    for (const auto& step : steps)
    {
        step.change();
        // Take empties the log, so a step is compared with its own calls alone.
        EXPECT_EQ(log.Take(), step.calls) << step.name;
    }
    // Clearing the source detaches the output but keeps its target, so a later source attaches it
    // again.
    EXPECT_EQ(output->GetTarget(), log.Target());
    EXPECT_EQ(output->GetSourcePlayable(), nullptr);

    // Destroying the graph detaches its outputs before they go.
    EXPECT_TRUE(output->SetSourcePlayable(&mixer));
    // Discards the "remove" and "add" caused by setting the source, leaving the calls of the
    // destruction to be checked by themselves.
    log.Take();
    output->OnDestroy();
    // Exactly one removal: the target is cleared right after it is told.
    EXPECT_EQ(log.Take(), Calls{"remove"});
}
} // namespace
