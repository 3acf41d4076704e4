/*
 * Checks the layer update against a small real playable graph: a test machine supplies constants,
 * parameters, the script jump and the state memory, and a test graph holds the mixers and clips
 * that the update writes to. A test edits the machine, builds the graph, sets parameters or a
 * jump, then steps frames and compares three places: the output's statuses, the persistent runtime
 * state, and the weights and clip times in the graph. State carries over from one update to the
 * next, so the order of steps within a test matters.
 */
#include "Runtime/Animation/Director/StateMachineUpdate.h"

#include "Runtime/Animation/Director/AnimationPlayableTestSupport.h"
#include "Runtime/Animation/Director/StateMachineGraphTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vintral;

namespace
{
// Seconds per update. A and B last 2 s, so one step moves their normalized time by 0.1 / 2 = 0.05;
// most expected times below are multiples of that.
constexpr float kStep = 0.1f;

// SetUp leaves the graph unbuilt so that a test can still add states and transitions or change
// speeds. Build must come before the first update and before reading the graph's playables.
class StateMachineUpdateTest : public AnimationPlayableFixture
{
  protected:
    // States A and B playing clips 0 and 1 (2 s each) on one motion set.
    void SetUp() override
    {
        machine.AddClip(NewClip(2.0f, true));
        machine.AddClip(NewClip(2.0f, true));
        // Clip 2 belongs to neither A nor B; the interruption test gives it to a third state so
        // that the new destination can be told apart by its clip.
        machine.AddClip(NewClip(1.0f, true));
        a = machine.AddState(1001, 0);
        b = machine.AddState(1002, 1);
    }
    void Build() { graph.Build(NewGraph(), machine); }
    // Runs one frame on the same state, output and workspace as the previous one. Parameters and
    // jumps must be written before the call, since the update reads them during the frame.
    void Update(float deltaTime = kStep)
    {
        machine.input.m_DeltaTime = deltaTime;
        UpdateStateMachine(machine.constant, machine.input, *machine.output, *machine.state, *machine.workspace);
    }
    // Input 1 of the motion set's mixer is the next side, so this is the blend progress as the
    // graph sees it. It can stay at 1 after a completed transition until the following update
    // rewires the sides.
    float NextWeight() const { return graph.mixer->GetInputWeight(1); }
    // The first argument of ClipAt is the mixer input, 0 for the current side and 1 for the next.
    // That is the reverse of the values of kCurrentSide and kNextSide, so those constants must not
    // be passed here.
    AnimationClipPlayable& CurrentClip(int32_t slot = 0) const { return *graph.ClipAt(0, slot); }

    StateMachineTestMachine machine;
    StateMachineTestGraph graph;
    // Point at the machine's own state constants, so a test can change a state, such as its speed,
    // before Build.
    StateConstant* a = nullptr;
    StateConstant* b = nullptr;
};

// Follows one transition through its whole life: first evaluation, plain playback, start, blend,
// completion and the rewiring one update later.
TEST_F(StateMachineUpdateTest, AFixedTransitionBlendsTheSidesAndCompletesInItsThirdUpdate)
{
    TransitionConstant& toB = machine.AddTransition(*a, 1, {machine.Condition(3, kBlendParameter, 0.5f)});
    toB.m_HasFixedDuration = true;
    toB.m_TransitionDuration = 0.25f;
    Build();

    // The first-evaluation flag is raised for this call and lowered again before the frame
    // updates. Afterwards A's clip is in place and the next side is still empty.
    machine.input.m_FirstEval = 1;
    EvaluateStateMachineWithoutTransitions(machine.constant, machine.input, *machine.output, *machine.state,
                                           *machine.workspace);
    EXPECT_EQ(machine.output->m_StateStatus, StateMachineOutput::kFirstEvaluation);
    EXPECT_EQ(CurrentClip().clip, machine.clips[0]);
    EXPECT_EQ(graph.ClipAt(1, 0)->clip, nullptr);
    EXPECT_EQ(machine.state->m_MotionSetAutoWeightArray[0], 1.0f);
    machine.input.m_FirstEval = 0;

    Update();
    EXPECT_EQ(machine.output->m_StateStatus, StateMachineOutput::kEvaluated);
    EXPECT_EQ(machine.output->m_StartStatus, StateMachineOutput::kNothingToReport);
    EXPECT_FLOAT_EQ(machine.state->m_CurrentStatePreviousTime, 0.05f) << "2 s state, 0.1 s step";
    EXPECT_FLOAT_EQ(machine.state->m_CurrentStateDuration, 2.0f);
    EXPECT_NEAR(CurrentClip().time, 0.1, 1e-6);
    EXPECT_EQ(NextWeight(), 0.0f);

    // The condition fails at 0 and holds at 1. The update that starts the transition binds B but
    // adds no blend progress, so A keeps the full weight for this frame.
    machine.values->m_FloatValues[0] = 1.0f;
    Update();
    ASSERT_TRUE(machine.state->m_InTransition);
    EXPECT_EQ(machine.output->m_StartStatus, StateMachineOutput::kFirstEvaluation);
    EXPECT_EQ(machine.state->m_NextStateIndex, 1u);
    EXPECT_EQ(graph.ClipAt(1, 0)->clip, machine.clips[1]) << "the destination is bound on the next side";
    EXPECT_FLOAT_EQ(NextWeight(), 0.0f);
    EXPECT_FLOAT_EQ(graph.mixer->GetInputWeight(0), 1.0f);
    // Each step adds 0.1 / 0.25 = 0.4 of progress, and the two side weights sum to 1.
    for (const float expected : {0.4f, 0.8f})
    {
        Update();
        EXPECT_NEAR(NextWeight(), expected, 1e-5f);
        EXPECT_NEAR(graph.mixer->GetInputWeight(0), 1.0f - expected, 1e-5f);
        EXPECT_FALSE(machine.output->m_Completed);
    }
    // Both states advance while blending; the next one started at its offset 0.
    EXPECT_NEAR(machine.state->m_NextStatePreviousTime, 0.1f, 1e-5f);
    EXPECT_NEAR(graph.ClipAt(1, 0)->time, 0.2, 1e-5);
    EXPECT_NEAR(CurrentClip().time, 0.4, 1e-5);

    // The third step would bring progress to 0.3 / 0.25 = 1.2, past the end, so the transition
    // completes. B becomes current and keeps the time it gained while blending, 3 * 0.05 = 0.15,
    // instead of restarting.
    Update();
    EXPECT_TRUE(machine.output->m_Completed);
    EXPECT_EQ(machine.output->m_StateStatus, StateMachineOutput::kCompleted);
    EXPECT_FALSE(machine.state->m_InTransition);
    EXPECT_EQ(machine.state->m_CurrentStateIndex, 1u);
    EXPECT_EQ(machine.state->m_ExitStateIndex, 0u);
    EXPECT_NEAR(machine.state->m_CurrentStatePreviousTime, 0.15f, 1e-5f);
    EXPECT_TRUE(machine.state->m_CleanAfterTransition);

    // The next update rewires first: B's side mixer becomes input 0 and A's is cleared.
    AnimationPlayable* bSide = graph.sides[1];
    Update();
    // The side mixer was remembered before the update because B still sat at input 1 then.
    // Comparing pointers shows that the playable itself moves to input 0, and its clip runs on
    // from 0.3 s to 0.4 s.
    EXPECT_EQ(FindAnimationInput(graph.mixer, 0), bSide);
    EXPECT_FALSE(machine.state->m_CleanAfterTransition);
    EXPECT_EQ(graph.mixer->GetInputWeight(0), 1.0f);
    EXPECT_EQ(NextWeight(), 0.0f);
    EXPECT_EQ(machine.output->m_StateStatus, StateMachineOutput::kEvaluated);
    EXPECT_NEAR(machine.state->m_CurrentStatePreviousTime, 0.2f, 1e-5f);
    EXPECT_NEAR(graph.ClipAt(0, 0)->time, 0.4, 1e-5);
    EXPECT_EQ(graph.ClipAt(1, 0)->clip, nullptr);
}

// With no length to blend over, start and completion are reported by the same update. The sides
// are not swapped yet, so B plays at input 1 with the full weight.
TEST_F(StateMachineUpdateTest, ATransitionOfDurationZeroCompletesInTheUpdateItStarts)
{
    machine.AddTransition(*a, 1, {machine.Condition(3, kBlendParameter, 0.5f)});
    Build();
    machine.values->m_FloatValues[0] = 1.0f;
    Update();
    EXPECT_EQ(machine.output->m_StartStatus, StateMachineOutput::kFirstEvaluation);
    EXPECT_TRUE(machine.output->m_Completed);
    EXPECT_EQ(machine.state->m_CurrentStateIndex, 1u);
    EXPECT_FLOAT_EQ(NextWeight(), 1.0f);
    EXPECT_FLOAT_EQ(machine.state->m_MotionSetAutoWeightArray[0], 1.0f);
}

TEST_F(StateMachineUpdateTest, PlayOfTheCurrentStateRestartsItThroughADynamicTransition)
{
    Build();
    for (int i = 0; i < 3; ++i)
        Update();
    // Three steps of 0.05. The value differs from the jump's 0.5, so the later check can tell a
    // restart from continued playback.
    ASSERT_NEAR(machine.state->m_CurrentStatePreviousTime, 0.15f, 1e-5f);

    // What the controller playable writes for Play(state A, layer, 0.5).
    machine.jump.m_StateID = 1001;
    machine.jump.m_NormalizedTime = 0.5f;
    machine.state->m_ActiveGotoState = true;
    Update();
    EXPECT_FALSE(machine.state->m_ActiveGotoState);
    EXPECT_EQ(machine.output->m_StartStatus, StateMachineOutput::kFirstEvaluation);
    EXPECT_TRUE(machine.output->m_Completed);
    EXPECT_FALSE(machine.output->m_Interrupted);
    EXPECT_FALSE(machine.state->m_InDynamicTransition);
    EXPECT_EQ(machine.state->m_CurrentStateIndex, 0u);
    // The jump's time is taken as it stands, without this frame's step: 0.5 and not 0.55. The
    // restarted A was bound on the next side, which is why its clip is read from input 1.
    EXPECT_FLOAT_EQ(machine.state->m_CurrentStatePreviousTime, 0.5f);
    EXPECT_NEAR(graph.ClipAt(1, 0)->time, 1.0, 1e-5) << "half of the 2 s clip";

    // An id no state has stays pending.
    machine.jump.m_StateID = 4242;
    machine.state->m_ActiveGotoState = true;
    Update();
    EXPECT_TRUE(machine.state->m_ActiveGotoState);
    EXPECT_EQ(machine.output->m_StartStatus, StateMachineOutput::kNothingToReport);
}

// Dividing the 2 s length by a speed of 0 gives an infinite duration, so a step adds 0.1 / inf = 0
// to the normalized time. The clip still has to be placed at 0.3 * 2 = 0.6 s in every frame.
TEST_F(StateMachineUpdateTest, AStateAtSpeedZeroKeepsItsTimeWithAnInfiniteDuration)
{
    a->m_Speed = 0.0f;
    Build();
    machine.state->m_CurrentStatePreviousTime = 0.3f;
    for (int i = 0; i < 3; ++i)
    {
        Update();
        EXPECT_FLOAT_EQ(machine.state->m_CurrentStatePreviousTime, 0.3f);
        EXPECT_TRUE(std::isinf(machine.state->m_CurrentStateDuration));
        EXPECT_NEAR(CurrentClip().time, 0.6, 1e-5);
    }
}

TEST_F(StateMachineUpdateTest, TheDefaultPoseTakesTheWeightOnlyWhenNothingPlaysAndDefaultsAreNotWritten)
{
    // A direct tree whose children follow a parameter that stays 0: no leaf weighs anything.
    StateConstant& silent = *machine.AddDirectState(1003, {0, 1}, kBlendParameter);
    // The silent state is the third one added, after A and B, hence index 2. It is made the
    // default before Build so that the machine starts in it.
    machine.constant.m_DefaultState = 2;
    struct Case
    {
        bool writeDefaults;
        float blend;
        float defaultWeight;
    };
    // The default pose gets weight in the first case alone, where no leaf weighs anything and the
    // state does not write defaults. Changing either condition takes the weight away, as the other
    // two cases show.
    for (const Case c : {Case{false, 0.0f, 1.0f}, Case{true, 0.0f, 0.0f}, Case{false, 0.5f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << "write defaults " << c.writeDefaults << ", blend " << c.blend);
        silent.m_WriteDefaultValues = c.writeDefaults;
        Build();
        machine.values->m_FloatValues[0] = c.blend;
        Update();
        // Fetched after Build in each round, because every case builds on a new graph. The default
        // pose is the side mixer's last input, behind the clip slots.
        AnimationPlayable& side = *graph.sides[0];
        EXPECT_EQ(side.GetInputWeight(side.GetInputCount() - 1), c.defaultWeight);
        EXPECT_EQ(machine.output->m_DefaultPose, c.defaultWeight == 1.0f);
        const AnimationPlayable* defaultPose = FindAnimationInput(&side, side.GetInputCount() - 1);
        ASSERT_NE(defaultPose, nullptr);
        EXPECT_EQ(defaultPose->used, c.defaultWeight == 1.0f ? 1 : 0) << "only a weighted default pose is used";
        EXPECT_EQ(side.GetInputWeight(0), c.blend);
    }
}

TEST_F(StateMachineUpdateTest, AnInterruptionFreezesTheBlendAndAJumpIsNotInterruptible)
{
    machine.AddState(1004, 2);
    TransitionConstant& toB = machine.AddTransition(*a, 1, {machine.Condition(3, kBlendParameter, 0.5f)});
    toB.m_TransitionDuration = 1.0f;
    // A's search may interrupt this transition. The one that does so is second in A's list, behind
    // the running one, and ordered interruption is off.
    toB.m_InterruptionSource = 1;
    toB.m_OrderedInterruption = false;
    machine.AddTransition(*a, 2, {machine.Condition(3, kSecondParameter, 0.5f)}).m_TransitionDuration = 1.0f;
    Build();
    machine.values->m_FloatValues[0] = 1.0f;
    Update();
    // Dropping the parameter after the start shows that a running transition goes on without its
    // condition. It also leaves A's second transition as the one that can fire later.
    machine.values->m_FloatValues[0] = 0.0f;
    Update();
    ASSERT_TRUE(machine.state->m_InTransition);
    AnimationPosePlayable* pose = graph.pose;
    EXPECT_EQ(pose->used, 0);

    // The current state's second transition interrupts (source 1 searches the current state).
    machine.values->m_FloatValues[1] = 1.0f;
    Update();
    EXPECT_TRUE(machine.output->m_Interrupted);
    EXPECT_EQ(pose->used, 1) << "the frozen pose is marked as used";
    EXPECT_EQ(machine.output->m_InterruptionStatus, 26u);
    EXPECT_TRUE(machine.state->m_InInterruptedTransition);
    // The state at index 2 replaces B as the destination, and B, which was being blended in, is
    // recorded as the interrupted state.
    EXPECT_EQ(machine.state->m_NextStateIndex, 2u);
    EXPECT_EQ(machine.state->m_InterruptedStateIndex, 1u);
    EXPECT_EQ(FindAnimationInput(graph.mixer, 0), pose) << "the frozen pose plays as the current side";
    EXPECT_EQ(graph.ClipAt(1, 0)->clip, machine.clips[2]);
    // Kept for an exact comparison: the frozen pose now stands in for A, so A's time must not move
    // by even one step.
    const float frozenTime = machine.state->m_CurrentStatePreviousTime;

    // While interrupted the current state is not evaluated.
    machine.values->m_FloatValues[1] = 0.0f;
    Update();
    EXPECT_EQ(machine.output->m_StateStatus, StateMachineOutput::kEvaluated);
    EXPECT_FALSE(machine.output->m_Interrupted);
    EXPECT_EQ(machine.state->m_CurrentStatePreviousTime, frozenTime);
    EXPECT_GT(NextWeight(), 0.0f);

    // A script jump during the interrupted transition: dynamic, so the search is skipped.
    machine.jump.m_StateID = 1002;
    // Long enough that the jump is still blending in the next update, where the search would
    // otherwise have its chance.
    machine.jump.m_TransitionDuration = 10.0f;
    machine.state->m_ActiveGotoState = true;
    Update();
    EXPECT_TRUE(machine.state->m_InDynamicTransition);
    EXPECT_TRUE(machine.output->m_Interrupted);
    // This again meets the condition that interrupted the first transition. Nothing starts now,
    // and the destination stays B.
    machine.values->m_FloatValues[1] = 1.0f;
    Update();
    EXPECT_EQ(machine.output->m_StartStatus, StateMachineOutput::kNothingToReport);
    EXPECT_EQ(machine.state->m_NextStateIndex, 1u);
}

// A NaN compares false with everything, so a plain test for progress reaching 1 would leave the
// transition running and pass NaN on to the mixer weights. Completing it at once keeps the weights
// finite.
TEST_F(StateMachineUpdateTest, ProgressThatIsNotFiniteCompletesTheTransition)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        float speed;
        float jumpTime;
    };
    for (const Case c : {Case{"state speed", nan, 0.0f}, Case{"jump's transition time", 1.0f, nan}})
    {
        SCOPED_TRACE(c.what);
        a->m_Speed = c.speed;
        Build();
        machine.jump.m_StateID = 1002;
        // A duration above zero, so the completion in the starting update comes from the NaN and
        // not from the zero-duration case.
        machine.jump.m_TransitionDuration = 0.5f;
        machine.jump.m_TransitionTime = c.jumpTime;
        machine.state->m_ActiveGotoState = true;
        Update();
        EXPECT_TRUE(machine.output->m_Completed);
        EXPECT_EQ(machine.state->m_CurrentStateIndex, 1u);
        for (int32_t i = 0; i < graph.mixer->GetInputCount(); ++i)
            EXPECT_TRUE(std::isfinite(graph.mixer->GetInputWeight(i))) << "input " << i;
        EXPECT_TRUE(std::isfinite(machine.state->m_MotionSetAutoWeightArray[0]));
    }
}

// The graph is built with states and the count is set to 0 afterwards. The 0.7 and the status 7
// are marks: the weight must be cleared, while the status must be left as it was.
TEST_F(StateMachineUpdateTest, AMachineWithoutStatesOnlyClearsItsWeights)
{
    Build();
    machine.state->m_MotionSetAutoWeightArray[0] = 0.7f;
    machine.constant.m_StateConstantCount = 0;
    machine.output->m_StateStatus = 7;
    Update();
    EXPECT_EQ(machine.state->m_MotionSetAutoWeightArray[0], 0.0f);
    EXPECT_EQ(machine.output->m_StateStatus, 7u);
}
} // namespace
