// A two-state controller written by the data writer and loaded by the persistent manager, its
// state machine stepped in 0.1 s updates over real clip playables.
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Director/StateMachineGraphTestSupport.h"
#include "Runtime/Animation/Director/StateMachineUpdate.h"
#include "Runtime/Animation/Director/WalkerControllerBundle.h"
#include "Runtime/Animation/Director/WrittenAnimationData.h"
#include "Runtime/Director/Core/PlayableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vintral;

namespace
{
// Each test gets a new fixture, so the bundle is written again in SetUp; a failed write ends the
// test before its body runs and prints the writer's error.
class StateMachineEndToEndTest : public testing::Test, protected PlayableGraphFixture
{
  protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(data.Write(kWalkerBundle, error)) << error;
    }
    template <typename T> T* Load(int64_t localID) { return data.Load<T>(localID); }

    WrittenAnimationData data;
};

// Follows one transition through 13 updates after an evaluation that takes no time: updates 1 to 9
// stay in Idle, update 10 starts the transition at weight 0, updates 11 and 12 blend at 0.4 and
// 0.8, and update 13 would reach 1.2 and so completes it.
TEST_F(StateMachineEndToEndTest, AWrittenControllerBlendsItsStatesOverClipPlayables)
{
    AnimatorController* controller = Load<AnimatorController>(4);
    ASSERT_NE(controller, nullptr);
    std::vector<AnimationClip*> clips = {Load<AnimationClip>(2), Load<AnimationClip>(3)};
    // A clip id is an index into this list. The clips loaded by local id must stand in the same
    // order, because input.m_Clips is later indexed by the same ids.
    ASSERT_EQ(controller->GetAnimationClips().size(), 2u);
    for (size_t c = 0; c < clips.size(); ++c)
        EXPECT_EQ(ResolvePPtr(controller->GetAnimationClips()[c]), clips[c]) << "clip id " << c;
    ASSERT_NE(clips[0], nullptr);
    ASSERT_NE(clips[1], nullptr);
    ASSERT_FLOAT_EQ(clips[0]->GetDuration(), 1.0f);
    ASSERT_FLOAT_EQ(clips[1]->GetDuration(), 2.0f);
    const ControllerConstant* constant = controller->GetControllerConstant();
    ASSERT_NE(constant, nullptr);
    ASSERT_EQ(constant->m_StateMachineCount, 1u);
    const StateMachineConstant& machine = *constant->m_StateMachineArray[0];
    const AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
    ASSERT_NE(bindings, nullptr);

    // The records the controller playable would make for the layer.
    memory::ChainedAllocator allocator{kMemAnimation};
    constexpr uint32_t kCapacity = 4;
    StateMachineRuntimeState* state = NewStateMachineRuntimeState(machine, allocator);
    StateMachineOutput* output = NewStateMachineOutput(machine, kCapacity, allocator);
    StateMachineWorkspace* workspace = NewStateMachineWorkspace(machine, kCapacity, allocator);
    ASSERT_TRUE(state != nullptr && output != nullptr && workspace != nullptr);
    ValueArray* values = NewValueArray(*constant->m_Values, allocator);
    ASSERT_EQ(values->m_FloatCount, 2u) << "Speed and Lean";
    values->m_FloatValues[0] = constant->m_DefaultValues->m_FloatValues[0];
    uint8_t resets[1] = {};
    // Without the parameter records no blend tree is evaluated and no parameter is found, so every
    // clip would stay at weight 0.
    workspace->m_Parameters = constant->m_Values.Get();
    workspace->m_TriggerResets = resets;
    StateJumpRecord jump;
    const float timing[1] = {1.0f};
    StateMachineTestContext context;
    StateMachineInput input;
    input.m_ClipBindings = bindings->m_ClipSet;
    input.m_Clips = clips.data();
    input.m_ClipCount = uint32_t(clips.size());
    input.m_Values = values;
    input.m_MotionSetTimingWeights = timing;
    input.m_Jump = &jump;
    // A null context ends UpdateStateMachine before it searches for transitions, so the test has
    // to give one.
    input.m_BehaviourContext = &context;

    StateMachineTestGraph graph;
    graph.Build(NewGraph(), LargestBlendTreeNodeCount(machine), *output);
    // Binds the clips and places Idle at time 0 before the first step; the delta time is set only
    // afterwards, which puts update n at 0.1 n seconds.
    EvaluateStateMachineWithoutTransitions(machine, input, *output, *state, *workspace);
    ASSERT_EQ(graph.ClipAt(0, 0)->clip, clips[0]);

    input.m_DeltaTime = 0.1f;
    for (int update = 1; update <= 9; ++update)
    {
        UpdateStateMachine(machine, input, *output, *state, *workspace);
        ASSERT_FALSE(state->m_InTransition) << "update " << update;
        EXPECT_EQ(graph.mixer->GetInputWeight(0), 1.0f);
        EXPECT_EQ(graph.mixer->GetInputWeight(1), 0.0f);
        EXPECT_EQ(state->m_MotionSetAutoWeightArray[0], 1.0f);
        // Idle lasts its clip's 1 s: the clip time is the elapsed time.
        EXPECT_NEAR(graph.ClipAt(0, 0)->time, 0.1 * update, 1e-5) << "update " << update;
    }

    // The current state advances before transitions are searched, so Idle still moves on to 1.0 s
    // in the update that sees the new Speed.
    values->m_FloatValues[0] = 1.0f;
    UpdateStateMachine(machine, input, *output, *state, *workspace);
    ASSERT_TRUE(state->m_InTransition);
    EXPECT_EQ(state->m_NextStateIndex, 1u);
    EXPECT_EQ(graph.ClipAt(1, 0)->clip, clips[1]);
    // In the starting update only time past an exit point counts towards the blend, and there is
    // none here.
    EXPECT_EQ(graph.mixer->GetInputWeight(1), 0.0f);
    EXPECT_NEAR(graph.ClipAt(0, 0)->time, 1.0, 1e-5);
    EXPECT_NEAR(graph.ClipAt(1, 0)->time, 0.0, 1e-5);

    // Walk lasts 2 s: its normalized time grows by 0.05 and its clip time by 0.1 s per update.
    const float nextWeights[] = {0.4f, 0.8f};
    // Each 0.1 s step adds 0.4 to the transition time, and Idle keeps what Walk does not take.
    for (int update = 11; update <= 12; ++update)
    {
        UpdateStateMachine(machine, input, *output, *state, *workspace);
        EXPECT_NEAR(graph.mixer->GetInputWeight(1), nextWeights[update - 11], 1e-5f) << "update " << update;
        EXPECT_NEAR(graph.mixer->GetInputWeight(0), 1.0f - nextWeights[update - 11], 1e-5f);
        EXPECT_NEAR(graph.ClipAt(1, 0)->time, 0.1 * (update - 10), 1e-5) << "update " << update;
        EXPECT_NEAR(graph.ClipAt(0, 0)->time, 0.1 * update, 1e-5) << "update " << update;
        EXPECT_FALSE(output->m_Completed);
    }

    UpdateStateMachine(machine, input, *output, *state, *workspace);
    EXPECT_TRUE(output->m_Completed);
    EXPECT_EQ(output->m_StateStatus, StateMachineOutput::kCompleted);
    // Walk's time has moved to the current fields: three steps of 0.05 after the start make 0.15.
    EXPECT_EQ(state->m_CurrentStateIndex, 1u);
    EXPECT_NEAR(state->m_CurrentStatePreviousTime, 0.15f, 1e-5f);
    // The mixers are rewired only in the next update, so Walk's clip is still found at input 1, at
    // 0.15 of its 2 s.
    EXPECT_NEAR(graph.ClipAt(1, 0)->time, 0.3, 1e-5);
}
} // namespace
