// The walker controller written by the data writer played by a controller playable: the subgraph
// it builds, its steps through transitions on a float and on a trigger, parameter results, layer
// and state queries, go-to-state requests and the warnings of bad requests.
#include "Runtime/Animation/Assets/AnimationAssetsTestClasses.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationStateMachineMixerPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Director/WalkerControllerBundle.h"
#include "Runtime/Animation/Director/WrittenAnimationData.h"
#include "Runtime/Animation/Vintral/ClipBindingTable.h"
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Director/Core/PlayableTestSupport.h"
#include "Runtime/TestSupport/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// Given to Play as a time, it stands for no start time: the state that is already playing goes on
// from where it is, and another state starts at 0.
constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();

// Each test starts from a freshly written and loaded walker controller. The tests drive their
// playables through Step and read the result from the mixers, the clip playables and the state
// queries, so the expected weights and times can be worked out from the step lengths.
class AnimatorControllerPlayableTest : public testing::Test, protected PlayableGraphFixture
{
  protected:
    // A failed ASSERT here ends SetUp, and gtest then skips the test body, so the tests use the
    // pointers and ids without checking them again.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(data.Write(kWalkerBundle, error)) << error;
        idle = Load<AnimationClip>(2);
        walk = Load<AnimationClip>(3);
        controller = Load<AnimatorController>(4);
        ASSERT_TRUE(idle != nullptr && walk != nullptr && controller != nullptr);
        const vintral::ControllerConstant* constant = controller->GetControllerConstant();
        ASSERT_NE(constant, nullptr);
        const vintral::ValueArrayConstant& parameters = *constant->m_Values;
        // The ids are taken by position: parameter 0 is the float, 1 the integer and 2 the
        // trigger. The count is asserted first, so the reads below stay inside the array.
        ASSERT_EQ(parameters.m_Count, 4u);
        speed = parameters.m_ValueArray[0].m_ID;
        count = parameters.m_ValueArray[1].m_ID;
        stop = parameters.m_ValueArray[2].m_ID;
        const vintral::StateMachineConstant& machine = *constant->m_StateMachineArray[0];
        // The states are taken by position too, idle first and walk second. These name ids are
        // what Play takes and what StateInfo::nameID reports.
        idleState = machine.m_StateConstantArray[0]->m_NameID;
        walkState = machine.m_StateConstantArray[1]->m_NameID;
    }
    template <typename T> T* Load(int64_t localID) { return data.Load<T>(localID); }

    // A test controller with the written controller's constant and its two clips.
    TestController& WalkerTestController()
    {
        // The caller has to destroy the object with DestroySingleObject, after
        // SetController(nullptr) has taken it from the playable.
        TestController& played = *static_cast<TestController*>(
            Object::Produce(nullptr, TestController::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        played.Reset();
        played.m_Constant = controller->GetControllerConstant();
        // The order gives the clip indices: 0 is idle and 1 is walk. The test of RefreshClips
        // swaps these two entries.
        played.m_ClipIDs.push_back(idle->GetInstanceID());
        played.m_ClipIDs.push_back(walk->GetInstanceID());
        return played;
    }
    AnimatorControllerPlayable& MakePlayable(RuntimeAnimatorController* played)
    {
        // Each call makes a graph of its own, so two playables of one test share no graph. A null
        // controller is accepted and leaves the playable invalid.
        auto& playable = NewPlayable<AnimatorControllerPlayable>(NewGraph());
        playable.SetController(played);
        return playable;
    }

    static void Step(AnimatorControllerPlayable& playable, double delta)
    {
        // PrepareFrame is called directly, with no graph evaluation around it. The delta goes in
        // twice from the same value, through the frame data and through the visit context.
        PlayableFrameData frame;
        frame.deltaTime = delta;
        PlayableVisitContext context{&frame, &playable, nullptr, delta, 1.0f, true};
        playable.PrepareFrame(context);
    }

    // The clip playable of a slot of the side mixer at the layer's state-machine mixer input.
    static AnimationClipPlayable* ClipAt(const AnimatorControllerPlayable& playable, int32_t side, int32_t slot)
    {
        // Side 0 plays the current state, and during a transition side 1 plays the next one. The
        // result is null when the side has no mixer or when the slot holds something other than a
        // clip playable.
        AnimationPlayable* sideMixer = FindAnimationInput(playable.GetStateMachineMixer(0, 0), side);
        return sideMixer != nullptr ? dynamic_cast<AnimationClipPlayable*>(FindAnimationInput(sideMixer, slot))
                                    : nullptr;
    }

    WrittenAnimationData data;
    AnimationClip* idle = nullptr;
    AnimationClip* walk = nullptr;
    AnimatorController* controller = nullptr;
    uint32_t speed = 0, count = 0, stop = 0;
    uint32_t idleState = 0, walkState = 0;
};

TEST_F(AnimatorControllerPlayableTest, TheSubgraphPlaysTheDefaultStateAndParametersStartTransitions)
{
    AnimatorControllerPlayable& playable = MakePlayable(controller);
    ASSERT_TRUE(playable.IsValid());
    // The answer is compared with the controller's own flag, not with a fixed value. The test that
    // changes controllers covers both outcomes.
    EXPECT_EQ(playable.CanEvaluateInJob(), controller->IsMultiThreadedStateMachine());
    // This playable, a layer mixer, a state-machine mixer over two side mixers and a pose.
    AnimationLayerMixerPlayable* layers = playable.GetLayerMixer();
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(FindAnimationInput(&playable, 0), layers);
    AnimationStateMachineMixerPlayable* machineMixer = playable.GetStateMachineMixer(0, 0);
    ASSERT_NE(machineMixer, nullptr);
    EXPECT_EQ(FindAnimationInput(layers, 0), machineMixer);
    // Inputs 0 and 1 are the sides checked in the loop below, which leaves index 2 for the pose.
    // interruptSource holds that index before the first step.
    ASSERT_EQ(machineMixer->GetInputCount(), 3);
    EXPECT_EQ(machineMixer->interruptSource, 2);
    for (int32_t side = 0; side < 2; ++side)
        EXPECT_EQ(FindAnimationInput(machineMixer, side)->GetInputCount(), 2) << "one clip slot and a pose";
    ASSERT_NE(ClipAt(playable, 0, 0), nullptr);
    EXPECT_EQ(ClipAt(playable, 0, 0)->clip, idle);

    // No parameter has been set yet, so idle plays alone and its time is the sum of the steps, 3 x
    // 0.1 = 0.3 s.
    for (int update = 1; update <= 3; ++update)
        Step(playable, 0.1);
    EXPECT_FALSE(playable.IsInTransition(0));
    EXPECT_NEAR(ClipAt(playable, 0, 0)->time, 0.3, 1e-5);

    EXPECT_EQ(playable.SetFloat(speed, 1.0f), AnimatorControllerPlayable::kParameterDone);
    // The step that sees the new speed only starts the transition: walk is already on side 1, but
    // the transition's own time is still 0.
    Step(playable, 0.1);
    EXPECT_TRUE(playable.IsInTransition(0));
    EXPECT_EQ(ClipAt(playable, 1, 0)->clip, walk);
    AnimatorControllerPlayable::StateInfo next;
    ASSERT_TRUE(playable.GetStateInfo(0, 1, next));
    EXPECT_EQ(uint32_t(next.nameID), walkState);
    // The transition lasts 0.25 s, so 0.1 s into it the weight is 0.1 / 0.25 = 0.4, and at 0.2 s
    // it is 0.8. The step after the loop reaches 0.3 s, past the end, and completes it.
    for (const float weight : {0.4f, 0.8f})
    {
        Step(playable, 0.1);
        EXPECT_NEAR(machineMixer->GetInputWeight(1), weight, 1e-5f);
    }
    Step(playable, 0.1);
    EXPECT_FALSE(playable.IsInTransition(0));
    AnimatorControllerPlayable::StateInfo current;
    ASSERT_TRUE(playable.GetStateInfo(0, 0, current));
    EXPECT_EQ(uint32_t(current.nameID), walkState);
    EXPECT_EQ(current.loop, 1);
    EXPECT_FALSE(playable.GetStateInfo(0, 1, next)) << "no next state outside a transition";
    // The second argument picks the state, 0 for the current one and 1 for the next; a value such
    // as 4 is answered with false.
    EXPECT_FALSE(playable.GetStateInfo(0, 4, next));

    // The trigger reads as a bool, fires the transition back and is consumed by it.
    EXPECT_EQ(playable.SetBool(stop, true), AnimatorControllerPlayable::kParameterDone);
    bool value = false;
    EXPECT_EQ(playable.GetBool(stop, value), AnimatorControllerPlayable::kParameterDone);
    EXPECT_TRUE(value);
    // One step both starts the transition and resets the trigger, so the read after it gives false
    // while the transition still runs. speed is still 1 here and does not hold the transition
    // back.
    Step(playable, 0.05);
    EXPECT_TRUE(playable.IsInTransition(0));
    EXPECT_EQ(playable.GetBool(stop, value), AnimatorControllerPlayable::kParameterDone);
    EXPECT_FALSE(value);
}

TEST_F(AnimatorControllerPlayableTest, AStateLeftByACompletedTransitionReportsItsClipOnceWhereItWasLeft)
{
    AnimatorControllerPlayable& playable = MakePlayable(controller);
    ASSERT_TRUE(playable.IsValid());
    const vintral::ClipBindingTable& clipSet = *controller->GetAnimationSetBindings()->m_ClipSet;
    // The steps do not go through a graph evaluation, so the clip playables are collected and
    // bound by hand, with the entries of the controller's own clip set.
    AnimationEvalConstants constants;
    constants.clipBindings = clipSet.m_Entries;
    constants.clipBindingCount = clipSet.m_Count;
    dynamic_array<AnimationPlayable*> clipPlayables(kMemTempAlloc);
    playable.CollectClipPlayables(clipPlayables);
    for (AnimationPlayable* clipPlayable : clipPlayables)
        clipPlayable->Bind(constants);

    // Idle's reports, one list per step.
    auto idleReports = [&]
    {
        // The gathered states can name both clips during a transition. Keeping only idle's lets
        // the size checks catch a double report as well as a missing one.
        dynamic_array<ClipState> states(kMemTempAlloc);
        playable.GatherClipStates(states, 1.0f);
        std::vector<ClipState> reports;
        for (const ClipState& state : states)
            if (state.clip == idle)
                reports.push_back(state);
        return reports;
    };
    for (int update = 1; update <= 3; ++update)
    {
        Step(playable, 0.1);
        ASSERT_EQ(idleReports().size(), 1u);
    }
    // Idle is left at 0.4 s by the fixed 0.25 s transition, which completes at its 0.7 s.
    playable.SetFloat(speed, 1.0f);
    // These steps put the transition at 0, 0.1 and 0.2 s of its 0.25 s, so idle keeps a share of
    // the weight in each.
    for (int update = 4; update <= 6; ++update)
    {
        Step(playable, 0.1);
        const std::vector<ClipState> reports = idleReports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_GT(reports[0].weight, 0.0f) << "update " << update;
    }
    // A full step would take idle from 0.6 to 0.7 s, but the transition ends 0.05 s into it. The
    // last report therefore covers 0.6 to 0.65 s, with the weight already at 0.
    Step(playable, 0.1);
    ASSERT_FALSE(playable.IsInTransition(0));
    // The state machine memory moves into one block; the clips follow it.
    playable.PackMemory();
    ASSERT_NE(playable.GetPackedMemory(), nullptr);
    // The report is gathered only after the move, so the times checked below have to survive the
    // packing.
    const std::vector<ClipState> left = idleReports();
    ASSERT_EQ(left.size(), 1u) << "the state that was left";
    EXPECT_EQ(left[0].weight, 0.0f);
    EXPECT_NEAR(left[0].previousTime, 0.6f, 1e-5f);
    EXPECT_NEAR(left[0].currentTime, 0.65f, 1e-5f) << "not past where the transition ended";
    // The closing report belongs to a single step. In the next one walk plays alone and idle drops
    // out of the list.
    Step(playable, 0.1);
    EXPECT_TRUE(idleReports().empty());
}

TEST_F(AnimatorControllerPlayableTest, ParameterOperationsAnswerByTypeAndValidity)
{
    AnimatorControllerPlayable& playable = MakePlayable(controller);
    AnimatorControllerPlayable& invalid = MakePlayable(nullptr);
    // The start values differ from what the getters have to write, 0 for speed and 3 for count, so
    // a getter that wrote nothing would fail the checks.
    float f = -1.0f;
    int32_t i = -1;
    bool b = true;
    EXPECT_EQ(playable.GetFloat(speed, f), AnimatorControllerPlayable::kParameterDone);
    EXPECT_FLOAT_EQ(f, 0.0f);
    EXPECT_EQ(playable.GetInteger(count, i), AnimatorControllerPlayable::kParameterDone);
    EXPECT_EQ(i, 3);
    struct Case
    {
        const char* name;
        int32_t result;
        int32_t expected;
    };
    // The calls run while the table is built, from top to bottom, since a braced list is evaluated
    // in order. speed is thus 0.25 before the wrong-type calls, and the last row replaces the 3 in
    // i.
    const Case cases[] = {
        {"float", playable.SetFloat(speed, 0.25f), AnimatorControllerPlayable::kParameterDone},
        {"integer", playable.SetInteger(count, 7), AnimatorControllerPlayable::kParameterDone},
        {"integer on a float", playable.SetInteger(speed, 1), AnimatorControllerPlayable::kParameterWrongType},
        {"float on a trigger", playable.SetFloat(stop, 1.0f), AnimatorControllerPlayable::kParameterWrongType},
        {"bool on an integer", playable.GetBool(count, b), AnimatorControllerPlayable::kParameterWrongType},
        {"unknown id", playable.SetFloat(12345, 1.0f), AnimatorControllerPlayable::kParameterNotFound},
        {"no controller", invalid.SetFloat(speed, 1.0f), AnimatorControllerPlayable::kControllerNotValid},
        {"no controller get", invalid.GetInteger(count, i), AnimatorControllerPlayable::kControllerNotValid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
    EXPECT_EQ(i, 0) << "an invalid getter writes 0";
    EXPECT_EQ(playable.GetFloat(speed, f), AnimatorControllerPlayable::kParameterDone);
    // The refused SetInteger on this float has left the earlier 0.25 in place.
    EXPECT_FLOAT_EQ(f, 0.25f);
    EXPECT_EQ(invalid.GetLayerCount(), 0);
    EXPECT_EQ(playable.GetLayerCount(), 1);
}

TEST_F(AnimatorControllerPlayableTest, PlayJumpsAtTheNextStepAndMinusInfinityKeepsTheCurrentState)
{
    AnimatorControllerPlayable& playable = MakePlayable(controller);
    Step(playable, 0.1);
    Step(playable, 0.1);
    // A true result means that the request was taken; the jump itself is made in the next step.
    // The layer of -1 is accepted here because the state can be found without naming its layer.
    ASSERT_TRUE(playable.Play(-1, idleState, kMinusInfinity, 0.0f, 0.0f));
    Step(playable, 0.1);
    EXPECT_FALSE(playable.IsInTransition(0));
    // Two steps gave 0.2 s and the third gives 0.3 s. A restart of idle would show 0.1 s or less
    // instead.
    EXPECT_NEAR(ClipAt(playable, 0, 0)->time, 0.3, 1e-5) << "the current state plays on";

    // Another state at minus infinity starts at 0, through a jump of duration 0.
    ASSERT_TRUE(playable.Play(0, walkState, kMinusInfinity, 0.0f, 0.0f));
    // A jump of duration 0 starts and ends within one step, so walk is current at once and no
    // transition is left to see.
    Step(playable, 0.1);
    AnimatorControllerPlayable::StateInfo current;
    ASSERT_TRUE(playable.GetStateInfo(0, 0, current));
    EXPECT_EQ(uint32_t(current.nameID), walkState);
    EXPECT_FALSE(playable.IsInTransition(0));
}

TEST_F(AnimatorControllerPlayableTest, BadControllersLayersAndStatesAreReported)
{
    TestController& empty = *static_cast<TestController*>(
        Object::Produce(nullptr, TestController::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    empty.Reset();
    empty.SetName("Empty");
    {
        // The capture is limited to this block and has to exist before MakePlayable, because the
        // warning is logged while the playable is given its controller.
        LogCapture log;
        AnimatorControllerPlayable& invalid = MakePlayable(&empty);
        EXPECT_FALSE(invalid.IsValid());
        EXPECT_EQ(
            log.CountMessage("The Animator Controller (Empty) you have used is not valid. Animations will not play"),
            1u);
        EXPECT_FALSE(invalid.ValidateLayerIndex(0));
        EXPECT_FALSE(invalid.Play(0, 0, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(log.GetCount(), 1u) << "an invalid playable answers without messages";
    }
    AnimatorControllerPlayable& playable = MakePlayable(controller);
    struct Case
    {
        const char* name;
        // Plain function pointers are enough because the lambdas capture nothing. Unlike the table
        // of parameter calls, this one only stores the calls; they run in the loop below.
        bool (*call)(AnimatorControllerPlayable&);
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"layer out of range",
         [](AnimatorControllerPlayable& p) { return p.ValidateLayerIndex(1); },
         {"Invalid Layer Index '1'"}},
        {"state query on a missing layer",
         [](AnimatorControllerPlayable& p)
         {
             AnimatorControllerPlayable::StateInfo info;
             return p.GetStateInfo(-2, 0, info);
         },
         {"Invalid Layer Index '-2'"}},
        {"unknown state",
         [](AnimatorControllerPlayable& p) { return p.Play(-1, 777, 0.0f, 0.0f, 0.0f); },
         {"Animator.GotoState: State could not be found", "Invalid Layer Index '-1'"}},
    };
    // Each case has its own capture, so the messages of one cannot count for another. The unknown
    // state gives two messages in a fixed order: state 777 is not found, and the layer, still -1,
    // is then refused as an index.
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(c.call(playable)) << c.name;
        const std::vector<CapturedLogEntry> entries = log.GetEntries();
        // The sizes are asserted before the loop, which uses the index of an entry to read the
        // expected messages.
        ASSERT_EQ(entries.size(), c.messages.size()) << c.name;
        for (size_t m = 0; m < entries.size(); ++m)
            EXPECT_EQ(entries[m].message, c.messages[m]) << c.name;
    }
    DestroySingleObject(&empty);
}
TEST_F(AnimatorControllerPlayableTest, PackedMemoryRestoresTheStateMachinesWhereTheyWere)
{
    AnimatorControllerPlayable& playable = MakePlayable(controller);
    ASSERT_EQ(playable.SetFloat(speed, 1.0f), AnimatorControllerPlayable::kParameterDone);
    // The first step starts the transition and the second brings it to 0.1 s of 0.25 s, a weight
    // of 0.4. This is the point that the saved bytes hold.
    for (int update = 1; update <= 2; ++update)
        Step(playable, 0.1);
    ASSERT_TRUE(playable.IsInTransition(0));
    playable.PackMemory();
    ASSERT_NE(playable.GetPackedMemory(), nullptr);
    // The packed block is the memory: the machines go on from it.
    float value = 0.0f;
    EXPECT_EQ(playable.GetFloat(speed, value), AnimatorControllerPlayable::kParameterDone);
    EXPECT_FLOAT_EQ(value, 1.0f);
    const auto* packed = static_cast<const uint8_t*>(playable.GetPackedMemory());
    // The bytes are copied out because the playable goes on working in the packed block itself,
    // and the steps below change it.
    const std::vector<uint8_t> saved(packed, packed + playable.GetPackedMemorySize());

    // Clearing speed does not stop the running transition: step 3 brings the weight to 0.8, step 4
    // completes it and step 5 plays walk. State and parameter now both differ from the saved
    // bytes.
    EXPECT_EQ(playable.SetFloat(speed, 0.0f), AnimatorControllerPlayable::kParameterDone);
    for (int update = 3; update <= 5; ++update)
        Step(playable, 0.1);
    AnimatorControllerPlayable::StateInfo current;
    ASSERT_TRUE(playable.GetStateInfo(0, 0, current));
    ASSERT_EQ(uint32_t(current.nameID), walkState);

    playable.RestoreMemory(saved.data(), saved.size());
    EXPECT_TRUE(playable.IsInTransition(0));
    ASSERT_TRUE(playable.GetStateInfo(0, 0, current));
    EXPECT_EQ(uint32_t(current.nameID), idleState);
    // The parameter values are part of the block, so speed is 1 again although it was set to 0
    // after the copy.
    EXPECT_EQ(playable.GetFloat(speed, value), AnimatorControllerPlayable::kParameterDone);
    EXPECT_FLOAT_EQ(value, 1.0f);
    // The transition completes as it would have: 0.8 next, then done.
    Step(playable, 0.1);
    EXPECT_NEAR(playable.GetStateMachineMixer(0, 0)->GetInputWeight(1), 0.8f, 1e-5f);
    // The clip playables have to match the restored states as well, with idle on side 0 and walk
    // on side 1 as in the middle of the transition.
    EXPECT_EQ(ClipAt(playable, 0, 0)->clip, idle);
    EXPECT_EQ(ClipAt(playable, 1, 0)->clip, walk);
    Step(playable, 0.1);
    EXPECT_FALSE(playable.IsInTransition(0));
}
} // namespace

TEST_F(AnimatorControllerPlayableTest, RefreshedClipsReachTheStatesClipPlayables)
{
    TestController& played = WalkerTestController();
    AnimatorControllerPlayable& playable = MakePlayable(&played);
    ASSERT_TRUE(playable.IsValid());
    // The transition is started first so that both sides hold a clip, and the refresh has to
    // replace the two of them.
    EXPECT_EQ(playable.SetFloat(speed, 1.0f), AnimatorControllerPlayable::kParameterDone);
    Step(playable, 0.1);
    ASSERT_TRUE(playable.IsInTransition(0));
    ASSERT_EQ(ClipAt(playable, 0, 0)->clip, idle);
    ASSERT_EQ(ClipAt(playable, 1, 0)->clip, walk);

    // The clip ids now name the other clips: both sides take them.
    std::swap(played.m_ClipIDs[0], played.m_ClipIDs[1]);
    // No step is taken between the swap and the checks, so the new clips can only come from this
    // call.
    playable.RefreshClips();
    EXPECT_EQ(ClipAt(playable, 0, 0)->clip, walk);
    EXPECT_EQ(ClipAt(playable, 1, 0)->clip, idle);
    // The playable lets go of the controller before the object is destroyed, so it is not left
    // holding a destroyed one.
    playable.SetController(nullptr);
    DestroySingleObject(&played);
}

TEST_F(AnimatorControllerPlayableTest, OnlyAnotherControllerRebuildsAndRebindsAndTheGraphRechecksItsJobs)
{
    // The graph is made here and not through MakePlayable, because the test has to play it and
    // read its flags.
    PlayableGraph& graph = NewGraph();
    auto& playable = NewPlayable<AnimatorControllerPlayable>(graph);
    playable.SetController(controller);
    ASSERT_TRUE(controller->IsMultiThreadedStateMachine());
    graph.Play();
    ASSERT_TRUE(graph.HasFlag(kGraphJobEvaluable));
    ASSERT_EQ(playable.SetFloat(speed, 1.0f), AnimatorControllerPlayable::kParameterDone);
    Step(playable, 0.1);
    ASSERT_TRUE(playable.IsInTransition(0));
    // Cleared by hand, so that the 1 expected further down can only come from a later
    // SetController.
    playable.bindingsDirty = 0;

    // The same controller keeps the state machine where it is.
    playable.SetController(controller);
    EXPECT_TRUE(playable.IsInTransition(0));
    EXPECT_EQ(playable.bindingsDirty, 0);

    // Another starts a new one, binds again, and its single-threaded state machine keeps the
    // graph off the job threads.
    TestController& played = WalkerTestController();
    // This controller has the same constant and the same clips as the first. The rebuild therefore
    // depends on its being another object, not on different content.
    playable.SetController(&played);
    ASSERT_TRUE(playable.IsValid());
    EXPECT_FALSE(playable.IsInTransition(0));
    EXPECT_EQ(playable.bindingsDirty, 1);
    EXPECT_FALSE(playable.CanEvaluateInJob());
    // The graph is not played again in between, so SetController itself has to bring this flag up
    // to date.
    EXPECT_FALSE(graph.HasFlag(kGraphJobEvaluable));
    graph.Stop();
    playable.SetController(nullptr);
    DestroySingleObject(&played);
}
