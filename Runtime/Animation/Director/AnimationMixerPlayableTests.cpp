/*
 * Checks the weighted blend of the mixer against sums worked out by hand. Leaves of constant
 * values are connected to a mixer and given weights, then one pass is called directly on the mixer
 * without binding it first, and the buffer's values and written flags are compared. The defaults
 * are 10 where the leaves hold 1, 2 or 3, so any weight that is filled from them is easy to see in
 * the result.
 */
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationPlayableTestSupport.h"

#include <gtest/gtest.h>

using namespace vintral;

namespace
{
class AnimationMixerPlayableTest : public AnimationPlayableFixture
{
};

// Weights are never divided by their total; a total below 1 is filled with the defaults (10).
TEST_F(AnimationMixerPlayableTest, PosePassBlendsByWeightAndCompletesFromDefaults)
{
    struct Case
    {
        const char* name;
        float weights[2];
        double delays[2];
        // False where nothing contributes; such rows check the flags only, as the values then
        // carry no meaning.
        bool written;
        float childX;
        // This float lies one above the base of its source: 2 for input a, 4 for input b and 11 in
        // the defaults.
        float float1;
        // Integers are picked, not mixed: the input with the larger weight wins, and at 0.8
        // against 0.8 the first one keeps its place.
        int32_t integer;
    };
    // Input a holds base 1 (integer 5), input b base 3 (integer 9).
    const Case cases[] = {
        {"one input at full weight", {1.0f, 0.0f}, {0.0, 0.0}, true, 1.0f, 2.0f, 5},
        {"one input at 0.999",
         {0.999f, 0.0f},
         {0.0, 0.0},
         true,
         0.999f * 1.0f + 0.001f * 10.0f,
         0.999f * 2.0f + 0.001f * 11.0f,
         5},
        {"two inputs over-weight",
         {0.8f, 0.8f},
         {0.0, 0.0},
         true,
         0.8f * 1.0f + 0.8f * 3.0f,
         0.8f * 2.0f + 0.8f * 4.0f,
         5},
        {"the heavier integer wins",
         {0.3f, 0.7f},
         {0.0, 0.0},
         true,
         0.3f * 1.0f + 0.7f * 3.0f,
         0.3f * 2.0f + 0.7f * 4.0f,
         9},
        {"a delayed input counts nothing",
         {1.0f, 0.5f},
         {0.5, 0.0},
         true,
         0.5f * 3.0f + 0.5f * 10.0f,
         0.5f * 4.0f + 0.5f * 11.0f,
         9},
        {"only delayed inputs", {1.0f, 0.0f}, {0.5, 0.0}, false, 0.0f, 0.0f, 0},
        {"no weight", {0.0f, 0.0f}, {0.0, 0.0}, false, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayableGraph& graph = NewGraph();
        AnimationMixerPlayable& mixer = NewPlayable<AnimationMixerPlayable>(graph);
        FixedPosePlayable* inputs[] = {&NewFixedPose(graph, 1.0f, 5), &NewFixedPose(graph, 3.0f, 9)};
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(graph.Connect(inputs[i], &mixer, -1, -1));
            mixer.SetInputWeight(i, c.weights[i]);
            inputs[i]->delay = c.delays[i];
        }
        AnimationPoseBuffer* buffer = layout.NewBuffer();
        // All flags start as written, so the rows without a contribution pass only if the mixer
        // clears them.
        SetAllFlags(*buffer->mask, 1);
        AnimationPoseBufferRef ref{buffer};
        mixer.EvaluatePosePass(layout.constants, AnimationEvalInput{}, ref);

        EXPECT_EQ(buffer->mask->m_PositionValues[1] != 0, c.written);
        EXPECT_EQ(buffer->mask->m_FloatValues[1] != 0, c.written);
        if (!c.written)
            continue;
        EXPECT_FLOAT_EQ(buffer->values->m_PositionValues[1].x, c.childX);
        EXPECT_FLOAT_EQ(buffer->values->m_FloatValues[1], c.float1);
        EXPECT_EQ(buffer->values->m_IntValues[0], c.integer);
        // Holds for the over-weight row as well, so its total of 1.6 must not show in the
        // rotation.
        EXPECT_FLOAT_EQ(buffer->values->m_QuaternionValues[1].w, 1.0f);
    }
}

TEST_F(AnimationMixerPlayableTest, MotionPassBlendsOnlyTheRootAndTheRequestedFloats)
{
    PlayableGraph& graph = NewGraph();
    AnimationMixerPlayable& mixer = NewPlayable<AnimationMixerPlayable>(graph);
    ASSERT_TRUE(graph.Connect(&NewFixedPose(graph, 1.0f, 5), &mixer, -1, -1));
    ASSERT_TRUE(graph.Connect(&NewFixedPose(graph, 3.0f, 9), &mixer, -1, -1));
    // Together the weights reach 0.5, which leaves the other half to the defaults: 0.25 * 1 + 0.25
    // * 3 + 0.5 * 10 = 6.
    mixer.SetInputWeight(0, 0.25f);
    mixer.SetInputWeight(1, 0.25f);
    // The root is blended in both rounds; floats join in only when the input asks for values.
    for (const uint8_t valuesRequested : {uint8_t(0), uint8_t(1)})
    {
        SCOPED_TRACE(int(valuesRequested));
        AnimationPoseBuffer* buffer = layout.NewBuffer();
        AnimationEvalInput input;
        input.valuesRequested = valuesRequested;
        mixer.EvaluateMotionPass(layout.constants, input, *buffer);
        EXPECT_EQ(buffer->mask->m_PositionValues[0], 1);
        EXPECT_FLOAT_EQ(buffer->values->m_PositionValues[0].x, 0.25f * 1.0f + 0.25f * 3.0f + 0.5f * 10.0f);
        // The child's values belong to the pose pass.
        EXPECT_EQ(buffer->mask->m_PositionValues[1], 0);
        // Still the 0 of a new buffer: the motion pass neither blends this value nor completes it
        // from the defaults.
        EXPECT_EQ(buffer->values->m_PositionValues[1].x, 0.0f);
        EXPECT_EQ(buffer->mask->m_FloatValues[0], valuesRequested);
        EXPECT_FLOAT_EQ(buffer->values->m_FloatValues[0], valuesRequested ? 0.25f + 0.75f + 5.0f : 0.0f);
    }
}

TEST_F(AnimationMixerPlayableTest, AdditiveInputsAreNotCompletedAndAnOverrideReplacesTheDefaults)
{
    PlayableGraph& graph = NewGraph();
    AnimationMixerPlayable& mixer = NewPlayable<AnimationMixerPlayable>(graph);
    ASSERT_TRUE(graph.Connect(&NewFixedPose(graph, 2.0f, 5), &mixer, -1, -1));
    mixer.SetInputWeight(0, 0.5f);
    ValueArray* override = layout.NewValues(20.0f, 0);
    struct Case
    {
        uint8_t additive;
        const ValueArray* defaults;
        float expected;
    };
    // The leaf adds 0.5 * 2 = 1 in each case. The open half then brings 5 from the usual defaults,
    // 10 from the override of 20, and nothing for an additive input, even though an override is
    // set.
    for (const Case& c : {Case{0, nullptr, 1.0f + 5.0f}, Case{0, override, 1.0f + 10.0f}, Case{1, override, 1.0f}})
    {
        AnimationPoseBuffer* buffer = layout.NewBuffer();
        AnimationEvalInput input;
        input.additive = c.additive;
        input.defaultValuesOverride = c.defaults;
        AnimationPoseBufferRef ref{buffer};
        mixer.EvaluatePosePass(layout.constants, input, ref);
        EXPECT_FLOAT_EQ(buffer->values->m_PositionValues[1].x, c.expected) << int(c.additive);
    }
}

TEST_F(AnimationMixerPlayableTest, HumanoidPosesAddUpByWeightAndTheFootIKOfAnyInputCarries)
{
    layout.constants.humanRequested = 1;
    PlayableGraph& graph = NewGraph();
    AnimationMixerPlayable& mixer = NewPlayable<AnimationMixerPlayable>(graph);
    FixedPosePlayable& second = NewFixedPose(graph, 3.0f, 0);
    // Set on one input only, to show that the flag is combined by "or" and does not depend on
    // weight.
    second.footIK = 1;
    ASSERT_TRUE(graph.Connect(&NewFixedPose(graph, 1.0f, 0), &mixer, -1, -1));
    ASSERT_TRUE(graph.Connect(&second, &mixer, -1, -1));
    mixer.SetInputWeight(0, 0.25f);
    mixer.SetInputWeight(1, 0.5f);
    // Created here with human poses in it, which the pass needs as its target.
    AnimationPoseBuffer* buffer = CreatePlayableEvalOutput(*layout.constant, true, true, false, layout.blob);
    AnimationPoseBufferRef ref{buffer};
    mixer.EvaluatePosePass(layout.constants, AnimationEvalInput{}, ref);
    EXPECT_TRUE(buffer->humanPoseWritten);
    EXPECT_EQ(ref.footIKApplied, 1);
    // 0.25 + 1.5 = 1.75. The total weight is 0.75, yet muscles are left as summed, without a share
    // from any default.
    EXPECT_FLOAT_EQ(buffer->humanPose->m_DoFArray[0], 0.25f * 1.0f + 0.5f * 3.0f);
    // The root rotation's missing weight is filled with the identity.
    EXPECT_FLOAT_EQ(buffer->humanPose->m_RootX.q.w, 1.0f);
}

// A playable of another kind between the mixer and its source is passed through at the port
// that the mixer's edge names.
class PassThroughPlayable : public Playable
{
  public:
    // The kind has to differ from kAnimationPlayableKind; otherwise the search for an animation
    // input would stop here instead of walking on.
    PassThroughPlayable() : Playable(1) {}
};

TEST_F(AnimationMixerPlayableTest, OtherKindsArePassedThroughAtTheEdgesPort)
{
    PlayableGraph& graph = NewGraph();
    AnimationMixerPlayable& mixer = NewPlayable<AnimationMixerPlayable>(graph);
    PassThroughPlayable& pass = NewPlayable<PassThroughPlayable>(graph);
    FixedPosePlayable& first = NewFixedPose(graph, 1.0f, 5);
    FixedPosePlayable& second = NewFixedPose(graph, 3.0f, 9);
    // Output port 1, which the mixer's edge uses below, exists only once there are two outputs.
    pass.SetOutputCount(2);
    ASSERT_TRUE(graph.Connect(&first, &pass, -1, -1));
    ASSERT_TRUE(graph.Connect(&second, &pass, -1, -1));
    ASSERT_TRUE(graph.Connect(&pass, &mixer, 1, -1));
    // The edge leaves at output port 1, and that number is taken as the input index on the
    // playable passed through, hence the second leaf.
    EXPECT_EQ(FindAnimationInput(&mixer, 0), &second);
    // Only one edge enters the mixer, so there is nothing behind index 1.
    EXPECT_EQ(FindAnimationInput(&mixer, 1), nullptr);

    AnimationPoseBuffer* buffer = layout.NewBuffer();
    AnimationPoseBufferRef ref{buffer};
    mixer.EvaluatePosePass(layout.constants, AnimationEvalInput{}, ref);
    EXPECT_EQ(buffer->values->m_PositionValues[1].x, 3.0f);
    // The input at the port not named is never evaluated, so it costs nothing and cannot leak into
    // the blend.
    EXPECT_EQ(first.posePasses, 0);
}
} // namespace
