/*
 * Exercises the layer mixer by stacking leaves of known constant values and reading the blended
 * buffer afterwards. Each test builds a graph, connects its leaves in layer order and calls Bind,
 * which provides the per-layer buffers; the clip-state test alone does without Bind and
 * evaluation. The pose tests then run the pose pass and compare three places: the caller's buffer,
 * the mixer's layer buffers and what the leaf recorded about its last call. Weights, masks and the
 * additive flag are changed between passes, and a changed mask is followed by Unbind and Bind.
 */
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationPlayableTestSupport.h"

#include <gtest/gtest.h>

using namespace vintral;

namespace
{
class AnimationLayerMixerPlayableTest : public AnimationPlayableFixture
{
  protected:
    // Connects in list order, so the first input becomes layer 0 at the bottom. No weights are set
    // here, and tests that leave them alone expect every layer to act at full weight.
    AnimationLayerMixerPlayable& NewLayerMixer(PlayableGraph& graph, std::initializer_list<FixedPosePlayable*> inputs)
    {
        AnimationLayerMixerPlayable& mixer = NewPlayable<AnimationLayerMixerPlayable>(graph);
        for (FixedPosePlayable* input : inputs)
            EXPECT_TRUE(graph.Connect(input, &mixer, -1, -1));
        return mixer;
    }
    // Hands out a new buffer on each call, so what carries over from one evaluation to the next
    // sits in the mixer's layer buffers. The ref is local; a test that needs its foot IK flag has
    // to build its own.
    AnimationPoseBuffer* EvaluatePose(AnimationLayerMixerPlayable& mixer, const AnimationEvalInput& input)
    {
        AnimationPoseBuffer* buffer = layout.NewBuffer();
        AnimationPoseBufferRef ref{buffer};
        mixer.EvaluatePosePass(layout.constants, input, ref);
        return buffer;
    }
};

TEST_F(AnimationLayerMixerPlayableTest, OneOverridingLayerEvaluatesStraightIntoTheCallersBuffer)
{
    PlayableGraph& graph = NewGraph();
    FixedPosePlayable& leaf = NewFixedPose(graph, 2.0f, 6);
    AnimationLayerMixerPlayable& mixer = NewLayerMixer(graph, {&leaf});
    mixer.Bind(layout.constants);
    ASSERT_EQ(mixer.layerBuffers.size(), 1u);
    AnimationPoseBuffer& layer0 = *mixer.layerBuffers[0];
    // Bound layer buffers start from the defaults.
    EXPECT_EQ(layer0.values->m_PositionValues[1].x, 10.0f);

    AnimationPoseBuffer* buffer = EvaluatePose(mixer, AnimationEvalInput{});
    // With one override layer at full weight there is nothing to blend, so the leaf writes to the
    // caller's buffer directly. It still receives the layer's previous result as its current
    // values.
    EXPECT_EQ(leaf.lastBuffer, buffer);
    EXPECT_EQ(leaf.lastInput.currentValues, layer0.values);
    EXPECT_EQ(buffer->values->m_PositionValues[1].x, 2.0f);
    // The leaf did not write here, so these checks hold only if the result is copied back into the
    // layer buffer after the direct evaluation.
    EXPECT_EQ(layer0.values->m_PositionValues[1].x, 2.0f);
    EXPECT_EQ(layer0.values->m_IntValues[0], 6);
    EXPECT_EQ(layer0.mask->m_FloatValues[1], 1);

    // Alone but additive, the layer takes the general path and adds onto the defaults.
    mixer.SetLayerAdditive(0, true);
    mixer.SetInputWeight(0, 0.5f);
    buffer = EvaluatePose(mixer, AnimationEvalInput{});
    // The leaf now writes into the layer buffer, and the caller's buffer gets the default 10 plus
    // half of the leaf's 2, which is 11.
    EXPECT_EQ(leaf.lastBuffer, &layer0);
    EXPECT_FLOAT_EQ(buffer->values->m_PositionValues[1].x, 10.0f + 0.5f * 2.0f);
    EXPECT_FLOAT_EQ(buffer->values->m_FloatValues[0], 10.0f + 0.5f * 2.0f);
}

// Layer 0 holds base 1 (integer 5) at weight 1; layer 1 holds base 3 (integer 9) over it.
TEST_F(AnimationLayerMixerPlayableTest, UpperLayersBlendThroughTheirWeightAndSkeletonMask)
{
    // The expected values are those of the caller's buffer; rootMotion is the flag that Bind
    // leaves for layer 1.
    struct Case
    {
        const char* name;
        float weight;
        std::vector<SkeletonMaskElement> mask;
        float rootX, childX, float0;
        int32_t integer;
        uint8_t integerWritten;
        uint8_t rootMotion;
    };
    const uint32_t child = TestValueLayout::kChildPath;
    // At weight 0.5 the numbers meet halfway, 0.5 * 1 + 0.5 * 3 = 2, while the integer is never
    // mixed and stays 5. A mask entry is a switch and not a factor: the child with entry weight
    // 0.5 still reaches 3, not 2. Both masked rows also keep the lower integer and take root
    // motion away from the layer.
    const Case cases[] = {
        {"full override", 1.0f, {}, 3.0f, 3.0f, 3.0f, 9, 1, 1},
        {"half override", 0.5f, {}, 2.0f, 2.0f, 2.0f, 5, 0, 1},
        {"a weight-0 entry masks its path; floats and the root pass", 1.0f, {{child, 0.0f}}, 3.0f, 1.0f, 3.0f, 5, 1, 0},
        {"a weighted entry lets its path through", 1.0f, {{child, 0.5f}}, 3.0f, 3.0f, 3.0f, 5, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayableGraph& graph = NewGraph();
        FixedPosePlayable& upper = NewFixedPose(graph, 3.0f, 9);
        AnimationLayerMixerPlayable& mixer = NewLayerMixer(graph, {&NewFixedPose(graph, 1.0f, 5), &upper});
        mixer.SetInputWeight(0, 1.0f);
        mixer.SetInputWeight(1, c.weight);
        SkeletonMask* mask =
            c.mask.empty() ? nullptr : NewSkeletonMask(uint32_t(c.mask.size()), c.mask.data(), layout.blob);
        // The mask goes in before Bind, because the root motion flags checked next are read from
        // the bound state. An empty element list means no mask at all, not a mask that blocks
        // everything.
        mixer.SetLayerMask(1, FullHumanPoseMask(), mask);
        mixer.Bind(layout.constants);
        EXPECT_EQ(mixer.layerRootMotion[0], 1);
        EXPECT_EQ(mixer.layerRootMotion[1], c.rootMotion);

        AnimationPoseBuffer* buffer = EvaluatePose(mixer, AnimationEvalInput{});
        // The upper layer is evaluated into its own buffer, which keeps its unblended result apart
        // from the output.
        EXPECT_EQ(upper.lastBuffer, mixer.layerBuffers[1]);
        EXPECT_FLOAT_EQ(buffer->values->m_PositionValues[0].x, c.rootX);
        EXPECT_FLOAT_EQ(buffer->values->m_PositionValues[1].x, c.childX);
        // Flagged in every row, the masked one included, since layer 0 has written the child
        // already.
        EXPECT_EQ(buffer->mask->m_PositionValues[1], 1);
        EXPECT_FLOAT_EQ(buffer->values->m_FloatValues[0], c.float0);
        EXPECT_EQ(buffer->values->m_IntValues[0], c.integer);
        EXPECT_EQ(buffer->mask->m_IntValues[0], c.integerWritten);
        mixer.Unbind();
    }
}

// Without an avatar that has hands, the hand muscles stay out of the layer blend.
TEST_F(AnimationLayerMixerPlayableTest, HumanoidPosesBlendUnderTheLayersBodyMask)
{
    layout.constants.humanRequested = 1;
    layout.constants.skipBasePose = 1;
    PlayableGraph& graph = NewGraph();
    FixedPosePlayable& upper = NewFixedPose(graph, 3.0f, 0);
    upper.footIK = 1;
    AnimationLayerMixerPlayable& mixer = NewLayerMixer(graph, {&NewFixedPose(graph, 1.0f, 0), &upper});
    mixer.SetInputWeight(0, 1.0f);
    mixer.SetInputWeight(1, 0.5f);
    mixer.Bind(layout.constants);
    // Built by hand because the test needs human poses in the buffer and the foot IK flag of the
    // ref, which EvaluatePose does not return.
    AnimationPoseBuffer* buffer = CreatePlayableEvalOutput(*layout.constant, true, true, true, layout.blob);
    AnimationPoseBufferRef ref{buffer};
    mixer.EvaluatePosePass(layout.constants, AnimationEvalInput{}, ref);
    EXPECT_TRUE(buffer->humanPoseWritten);
    // Only the upper leaf applies foot IK, so one layer is enough to raise the flag.
    EXPECT_EQ(ref.footIKApplied, 1);
    EXPECT_FLOAT_EQ(buffer->humanPose->m_DoFArray[0], 0.5f * 1.0f + 0.5f * 3.0f);
    EXPECT_EQ(buffer->humanPose->m_LeftHandPose.m_DoFArray[0], 0.0f);

    // A layer whose body mask leaves the muscles out keeps the lower layers' muscles.
    HumanPoseMask rootOnly;
    rootOnly.Set(HumanPoseMask::kRootBit);
    mixer.SetLayerMask(1, rootOnly, nullptr);
    // The new mask is put into effect by binding again before the next pass.
    mixer.Unbind();
    mixer.Bind(layout.constants);
    mixer.EvaluatePosePass(layout.constants, AnimationEvalInput{}, ref);
    // The upper layer still has weight 0.5; had its muscles passed the mask, the result would be 2
    // as above.
    EXPECT_FLOAT_EQ(buffer->humanPose->m_DoFArray[0], 1.0f);
    mixer.Unbind();
}

TEST_F(AnimationLayerMixerPlayableTest, ALayerAtInputWeightZeroIsSkippedAndKeepsItsLastResult)
{
    PlayableGraph& graph = NewGraph();
    FixedPosePlayable& lower = NewFixedPose(graph, 1.0f, 5);
    FixedPosePlayable& upper = NewFixedPose(graph, 3.0f, 9);
    AnimationLayerMixerPlayable& mixer = NewLayerMixer(graph, {&lower, &upper});
    mixer.Bind(layout.constants);
    EvaluatePose(mixer, AnimationEvalInput{});
    // One full pass has to come first, so that layer 1 has a result to keep.
    ASSERT_EQ(upper.posePasses, 1);
    mixer.SetInputWeight(1, 0.0f);
    // The new value 30 would show up in the layer buffer if the leaf were evaluated again; the 3
    // found there stems from the first pass.
    TestValueLayout::SetAll(*upper.values, 30.0f, 0);
    AnimationPoseBuffer* buffer = EvaluatePose(mixer, AnimationEvalInput{});
    EXPECT_EQ(upper.posePasses, 1);
    EXPECT_EQ(mixer.layerBuffers[1]->values->m_PositionValues[1].x, 3.0f);
    EXPECT_EQ(buffer->values->m_PositionValues[1].x, 1.0f);
}

// Clip states come from layers of positive layer weight, weighted by the input weights on the way.
TEST_F(AnimationLayerMixerPlayableTest, ClipStatesSkipLayersOfWeightZero)
{
    PlayableGraph& graph = NewGraph();
    AnimationLayerMixerPlayable& mixer =
        NewLayerMixer(graph, {&NewFixedPose(graph, 1.0f, 0), &NewFixedPose(graph, 2.0f, 0)});
    // The third input has no source, so the weight its layer gets below adds no clip state.
    mixer.SetInputCount(3);
    mixer.SetInputWeight(0, 0.5f);
    mixer.SetInputWeight(1, 1.0f);
    mixer.SetLayerWeight(2, 1.0f);
    dynamic_array<ClipState> states(kMemTempAlloc);
    mixer.GatherClipStates(states, 0.8f);
    ASSERT_EQ(states.size(), 2u);
    // Input weight times the weight passed in: 0.5 * 0.8 = 0.4, and 1 * 0.8 = 0.8 for the second.
    EXPECT_FLOAT_EQ(states[0].weight, 0.4f);
    EXPECT_FLOAT_EQ(states[1].weight, 0.8f);
    // The input weight stays 1 here. The layer weight alone decides whether a layer reports, and
    // the input weight scales what it reports.
    mixer.SetLayerWeight(1, 0.0f);
    states.clear();
    mixer.GatherClipStates(states, 0.8f);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_FLOAT_EQ(states[0].weight, 0.4f);
}

TEST_F(AnimationLayerMixerPlayableTest, LayersFollowTheInputCountAndChangesMarkTheBindingsDirty)
{
    PlayableGraph& graph = NewGraph();
    AnimationLayerMixerPlayable& mixer = NewLayerMixer(graph, {});
    mixer.Bind(layout.constants);
    EXPECT_EQ(mixer.boundLayerCount, 0u);
    mixer.SetInputCount(3);
    ASSERT_EQ(mixer.layers.size(), 3u);
    // Bind has just run with no layers, so the mark comes from the change of count.
    EXPECT_EQ(mixer.bindingsDirty, 1);
    EXPECT_EQ(mixer.layers[2].weight, 0.0f);
    EXPECT_EQ(mixer.layers[2].humanMask, FullHumanPoseMask());

    mixer.SetInputWeight(1, 0.25f);
    // The link runs one way: setting the input weight also sets the layer weight, but setting the
    // layer weight leaves the input weight at 0.25.
    EXPECT_EQ(mixer.GetLayerWeight(1), 0.25f);
    mixer.SetLayerWeight(1, 0.75f);
    EXPECT_EQ(mixer.GetInputWeight(1), 0.25f);
    EXPECT_EQ(mixer.GetLayerWeight(1), 0.75f);
    // Past the layer count nothing happens.
    mixer.SetLayerWeight(3, 1.0f);
    mixer.SetLayerAdditive(3, true);
    mixer.SetLayerMask(3, HumanPoseMask{}, nullptr);
    EXPECT_EQ(mixer.GetLayer(3), nullptr);
    EXPECT_EQ(mixer.layers.size(), 3u);

    // The bound count and the buffers catch up with the three layers at the next Bind, which also
    // clears the dirty mark.
    mixer.Unbind();
    mixer.Bind(layout.constants);
    EXPECT_EQ(mixer.boundLayerCount, 3u);
    EXPECT_EQ(mixer.layerBuffers.size(), 3u);
    EXPECT_EQ(mixer.bindingsDirty, 0);
}
} // namespace
