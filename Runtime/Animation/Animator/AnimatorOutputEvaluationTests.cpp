/*
 * Runs the output evaluation over stub playables that write known values and count their calls,
 * and compares buffers, masks, weights and counts with tables of cases. The fixture owns one
 * context, a caller's buffer, a scratch, an evaluation mask and the scene's values, and they
 * persist between the cases of a test. A case therefore resets what it reads before it evaluates.
 * Further tests cover how blend buffers are reused or rebuilt and the order of the entries in a
 * job record.
 */
#include "Runtime/Animation/Animator/AnimatorOutputEvaluation.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/AnimationPlayableTestSupport.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"
#include "Runtime/Animation/Vintral/VintralAllocator.h"

#include <gtest/gtest.h>

namespace
{
// Counts its bindings and the calls that finish a state machine step.
class CountingPlayable : public FixedPosePlayable
{
  public:
    void AfterEvaluate(const AnimationEvalConstants&, vintral::AnimationPoseBuffer&) override { ++afterEvaluates; }
    // The base call has to stay: the chain test expects the playable to be bound after the
    // evaluation, and this override adds nothing but the count.
    void Bind(const AnimationEvalConstants& constants) override
    {
        AnimationPlayable::Bind(constants);
        ++binds;
    }

    int afterEvaluates = 0;
    int binds = 0;
};

class AnimatorOutputEvaluationTest : public AnimationPlayableFixture
{
  protected:
    AnimatorOutputEvaluationTest()
    {
        // A value of -1 that no playable writes, so a result in the buffer can be told from an
        // untouched one.
        TestValueLayout::SetAll(*buffer->values, -1.0f, -1);
        // With values requested the motion pass also restricts the mask and writes to the scene,
        // as the pose pass does. Tests that need it otherwise set it themselves.
        input.valuesRequested = 1;
        input.evalMask = evalMask;
        context.constants = &layout.constants;
        // The context keeps addresses of the fixture's members, so changes a test makes to input
        // or to the layout's constants reach the steps.
        context.input = &input;
        context.weights = vintral::NewValueWeightArray(*layout.constant, layout.blob);
        context.sceneValues = scene;
    }

    // A playable that marks its values as written. Its first float is base and its second base
    // plus 1, so base 2 gives 2 and 3.
    CountingPlayable& NewCounting(float base)
    {
        CountingPlayable& playable = NewPlayable<CountingPlayable>(graph);
        playable.values = layout.NewValues(base, 0);
        playable.mask = layout.NewFlags(1);
        // Bound from the start, so no evaluation binds it unless a test changes its flags.
        playable.bound = 1;
        return playable;
    }
    AnimatorOutputsEvaluated Evaluate(const dynamic_array<AnimatorOutputEntry>& outputs, AnimatorPass pass)
    {
        // The steps are made anew for each call but work on the one context, so totalWeight keeps
        // growing until a test resets it.
        const AnimatorPassSteps steps =
            pass == AnimatorPass::kMotion ? MotionPassSteps(context) : PosePassSteps(context);
        return EvaluateAnimatorOutputs(outputs, layout.constants, input, reference, steps, pass, scratch);
    }

    // The members from here on are initialised before the constructor's body runs, in this order;
    // reference needs buffer to be declared above it.
    PlayableGraph& graph = NewGraph();
    vintral::AnimationPoseBuffer* buffer = layout.NewBuffer();
    vintral::AnimationPoseBuffer* scratch = layout.NewBuffer();
    vintral::ValueFlagArray* evalMask = layout.NewFlags(1);
    vintral::ValueArray* scene = layout.NewValues(0.0f, 0);
    AnimationEvalInput input;
    AnimatorPassContext context;
    AnimationPoseBufferRef reference{buffer};
};

// Half of 2 gives 1, and the starting -1 takes no part in it. Two whole outputs give 2 + 4 = 6
// with total weight 2, because the evaluation leaves the sum uncompleted. The direct case reports
// a total of 0, since it does not accumulate.
TEST_F(AnimatorOutputEvaluationTest, OneWholeOutputGoesStraightInAndOthersAreAddedByTheirWeights)
{
    // The first float of the first output is 2, of the second 4; the caller's buffer starts at -1.
    const struct
    {
        const char* name;
        AnimatorPass pass;
        std::vector<float> weights;
        AnimatorOutputsEvaluated evaluated;
        bool intoCallersBuffer;
        float firstFloat;
        float totalWeight;
    } cases[] = {
        {"no output", AnimatorPass::kPose, {}, AnimatorOutputsEvaluated::kNothing, false, -1.0f, 0.0f},
        {"one whole output", AnimatorPass::kPose, {1.0f}, AnimatorOutputsEvaluated::kDirect, true, 2.0f, 0.0f},
        {"one half output", AnimatorPass::kPose, {0.5f}, AnimatorOutputsEvaluated::kBlended, false, 1.0f, 0.5f},
        {"two whole outputs", AnimatorPass::kPose, {1.0f, 1.0f}, AnimatorOutputsEvaluated::kBlended, false, 6.0f, 2.0f},
        {"one half output, motion",
         AnimatorPass::kMotion,
         {0.5f},
         AnimatorOutputsEvaluated::kBlended,
         false,
         1.0f,
         0.5f},
        {"a zero output beside a whole one",
         AnimatorPass::kMotion,
         {1.0f, 0.0f},
         AnimatorOutputsEvaluated::kBlended,
         false,
         2.0f,
         1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Buffer, weights and total still hold the previous case's results. Without the reset, the
        // case without outputs would not find -1.
        TestValueLayout::SetAll(*buffer->values, -1.0f, -1);
        vintral::ClearWeights(*context.weights);
        context.totalWeight = 0.0f;
        dynamic_array<AnimatorOutputEntry> outputs(kMemTempAlloc);
        std::vector<CountingPlayable*> playables;
        for (size_t i = 0; i < c.weights.size(); ++i)
        {
            // Index 0 gets base 2 and index 1 base 4. The playables are new for each case, so
            // their pass counts start at zero.
            playables.push_back(&NewCounting(2.0f + 2.0f * float(i)));
            outputs.push_back({c.weights[i], playables.back()->GetHandle()});
        }
        EXPECT_EQ(Evaluate(outputs, c.pass), c.evaluated);
        for (const CountingPlayable* playable : playables)
        {
            // The buffer's address tells the paths apart: direct evaluation gets the caller's
            // buffer, a blend the scratch.
            EXPECT_EQ(playable->lastBuffer == buffer, c.intoCallersBuffer);
            // An output of weight 0 is evaluated too, so its playable also counts one pass.
            EXPECT_EQ(playable->motionPasses + playable->posePasses, 1);
        }
        EXPECT_FLOAT_EQ(buffer->values->m_FloatValues[0], c.firstFloat);
        EXPECT_FLOAT_EQ(context.totalWeight, c.totalWeight);
    }
}

// A scratch is reused between passes, so leftovers must not leak into the next blend. Without a
// scratch a blend stops before any step runs, while a single output of weight 1 does not need one.
TEST_F(AnimatorOutputEvaluationTest, ABlendStartsFromAScratchAsMadeAndNeedsOne)
{
    // The last pass left root motion in the scratch; this pass's playable writes none.
    const struct
    {
        const char* name;
        bool withScratch;
        float weight;
        AnimatorOutputsEvaluated evaluated;
        int passes;
    } cases[] = {
        {"a blend over the last pass's scratch", true, 0.5f, AnimatorOutputsEvaluated::kBlended, 1},
        {"a blend without scratch", false, 0.5f, AnimatorOutputsEvaluated::kNothing, 0},
        {"one whole output without scratch", false, 1.0f, AnimatorOutputsEvaluated::kDirect, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stands for what an earlier pass left behind. The caller's flag starts false, so it could
        // turn true only if the leftover were carried across.
        scratch->hasRootMotion = true;
        buffer->hasRootMotion = false;
        vintral::ClearWeights(*context.weights);
        CountingPlayable& playable = NewCounting(2.0f);
        dynamic_array<AnimatorOutputEntry> outputs(kMemTempAlloc);
        outputs.push_back({c.weight, playable.GetHandle()});
        const AnimatorPassSteps steps = MotionPassSteps(context);
        EXPECT_EQ(EvaluateAnimatorOutputs(outputs, layout.constants, input, reference, steps, AnimatorPass::kMotion,
                                          c.withScratch ? scratch : nullptr),
                  c.evaluated);
        // Zero passes show that a blend without scratch gives up before it touches a playable.
        EXPECT_EQ(playable.motionPasses, c.passes);
        EXPECT_FALSE(buffer->hasRootMotion) << "no root motion of the last pass";
    }
}

// The cases build on each other: each prepares the buffers the one before left, so their order
// matters. The third keeps the layout but asks for a human pose, the fourth drops the base pose,
// and both force new buffers. The fifth repeats the fourth and finds them unchanged.
TEST(AnimatorBlendBuffersTest, TheyAreKeptForTheSameLayoutAndMadeAnewForAnother)
{
    TestValueLayout layout;
    vintral::memory::VintralAllocator allocator(kMemAnimation);
    vintral::ValueArrayConstant* transformsOnly = vintral::CloneValueArrayConstant(*layout.constant, 4, layout.blob);
    AnimatorBlendBuffers buffers;
    ASSERT_TRUE(PrepareAnimatorBlendBuffers(buffers, layout.constants, allocator));
    const struct
    {
        const char* name;
        const vintral::ValueArrayConstant* layout;
        uint8_t human;
        uint8_t skipBasePose;
        bool kept;
    } cases[] = {
        {"the same layout", layout.constant, 0, 0, true}, {"another layout", transformsOnly, 0, 0, false},
        {"a human pose", transformsOnly, 1, 0, false},    {"without the base pose", transformsOnly, 1, 1, false},
        {"the same again", transformsOnly, 1, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const vintral::ValueWeightArray* weights = buffers.weights;
        const vintral::AnimationPoseBuffer* scratch = buffers.scratch;
        // Filled with 1, so the check below shows that the weights are cleared whether they were
        // kept or made anew.
        for (uint32_t i = 0; i < buffers.weights->m_PositionCount; ++i)
            buffers.weights->m_PositionValues[i] = 1.0f;
        AnimationEvalConstants constants = layout.constants;
        constants.valueConstant = c.layout;
        constants.humanRequested = c.human;
        constants.skipBasePose = c.skipBasePose;
        ASSERT_TRUE(PrepareAnimatorBlendBuffers(buffers, constants, allocator));
        EXPECT_EQ(buffers.layout, c.layout);
        // The addresses are compared for kept buffers alone. New buffers may land at an address
        // just freed, so a differing address would prove nothing.
        if (c.kept)
        {
            EXPECT_EQ(buffers.weights, weights);
            EXPECT_EQ(buffers.scratch, scratch);
        }
        // The full layout has two floats, the transforms-only one none; the counts show which
        // layout the buffers were made for.
        const uint32_t floats = c.layout == layout.constant ? 2u : 0u;
        EXPECT_EQ(buffers.weights->m_FloatCount, floats);
        EXPECT_EQ(buffers.scratch->values->m_FloatCount, floats);
        EXPECT_FLOAT_EQ(buffers.weights->m_PositionValues[0], 0.0f) << "the weights come back cleared";
        EXPECT_EQ(buffers.scratch->motion != nullptr, c.human != 0);
        EXPECT_EQ(buffers.scratch->humanPose != nullptr, c.human != 0);
        // The base pose needs both a human pose and no request to skip it, so the fourth case has
        // a human pose but a null base pose.
        EXPECT_EQ(buffers.scratch->baseHumanPose != nullptr, c.human != 0 && c.skipBasePose == 0);
    }
    FreeAnimatorBlendBuffers(buffers, allocator);
    EXPECT_EQ(buffers.weights, nullptr);
    EXPECT_EQ(buffers.scratch, nullptr);
    EXPECT_EQ(buffers.layout, nullptr);
    // Default constants carry no value layout, and without one preparation returns false before it
    // allocates.
    AnimationEvalConstants noLayout;
    EXPECT_FALSE(PrepareAnimatorBlendBuffers(buffers, noLayout, allocator));
}

// The pose pass has an empty pre step, so its case keeps the count at 0 although the flag is set.
// The motion pass calls AfterEvaluate once, and only for a playable whose flag is set.
TEST_F(AnimatorOutputEvaluationTest, OnlyTheMotionPassFinishesAStateMachineStepFirst)
{
    const struct
    {
        AnimatorPass pass;
        uint8_t needsStateMachineUpdate;
        int afterEvaluates;
    } cases[] = {
        {AnimatorPass::kMotion, 1, 1},
        {AnimatorPass::kMotion, 0, 0},
        {AnimatorPass::kPose, 1, 0},
    };
    for (const auto& c : cases)
    {
        CountingPlayable& playable = NewCounting(2.0f);
        playable.needsStateMachineUpdate = c.needsStateMachineUpdate;
        dynamic_array<AnimatorOutputEntry> outputs(kMemTempAlloc);
        // Weight 1 takes the direct path, so the count comes from one evaluation without a blend.
        outputs.push_back({1.0f, playable.GetHandle()});
        Evaluate(outputs, c.pass);
        EXPECT_EQ(playable.afterEvaluates, c.afterEvaluates) << int(c.pass) << " " << int(c.needsStateMachineUpdate);
    }
}

// A flag on the parent starts the walk, and each playable then binds by its own flags. An unbound
// parent binds alone, since its input is bound and clean. With the parent marked dirty below but
// the input clean, the walk binds nothing and still clears the parent's flag.
TEST_F(AnimatorOutputEvaluationTest, TheChainBindsWhereItIsDirtyOrUnboundBeforeItEvaluates)
{
    const struct
    {
        const char* name;
        uint8_t parentBound;
        uint8_t parentChildDirty;
        uint8_t childDirty;
        int parentBinds;
        int childBinds;
    } cases[] = {
        {"clean", 1, 0, 0, 0, 0},
        {"an unbound source", 0, 0, 0, 1, 0},
        {"a dirty input", 1, 1, 1, 0, 1},
        {"dirty below, the input itself clean", 1, 1, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CountingPlayable& parent = NewCounting(2.0f);
        CountingPlayable& child = NewCounting(4.0f);
        parent.SetInputCount(1);
        ASSERT_TRUE(graph.Connect(&child, &parent, 0, 0));
        // Set after Connect, so connecting cannot alter the flags of the case before the
        // evaluation reads them. The child stays bound, which leaves its dirty flag as the one
        // reason for it to bind.
        parent.bound = c.parentBound;
        parent.childBindingsDirty = c.parentChildDirty;
        child.bindingsDirty = c.childDirty;
        dynamic_array<AnimatorOutputEntry> outputs(kMemTempAlloc);
        outputs.push_back({1.0f, parent.GetHandle()});
        Evaluate(outputs, AnimatorPass::kPose);
        EXPECT_EQ(parent.binds, c.parentBinds);
        EXPECT_EQ(child.binds, c.childBinds);
        // Holds in the clean case too, where the walk does not run and the flag was 0 from the
        // start.
        EXPECT_EQ(parent.childBindingsDirty, 0);
        EXPECT_EQ(parent.bound, 1);
        EXPECT_EQ(child.bindingsDirty, 0);
    }
}

// With the second float alone in the evaluation mask, the mask ends as 0 and 1, and the scene goes
// from 0 and 1 to 0 and 3. A motion pass with neither request skips that step, so both floats stay
// marked and the scene keeps its 1.
TEST_F(AnimatorOutputEvaluationTest, AfterEachOutputOnlyThePassesValuesStayMarkedAndReachTheScene)
{
    // The pass asks for the second float only; the playable writes everything. The scene holds
    // 0 and 1, the playable 2 and 3.
    const struct
    {
        const char* name;
        AnimatorPass pass;
        uint8_t valuesRequested;
        uint8_t rootValues;
        bool restricted;
    } cases[] = {
        {"pose pass", AnimatorPass::kPose, 0, 0, true},
        {"motion pass with values", AnimatorPass::kMotion, 1, 0, true},
        {"motion pass with root values", AnimatorPass::kMotion, 0, 1, true},
        {"motion pass with neither", AnimatorPass::kMotion, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared first, since the fixture makes this mask with everything set.
        vintral::ClearFlags(*evalMask);
        evalMask->m_FloatValues[1] = 1;
        input.valuesRequested = c.valuesRequested;
        // The context points at these constants, so the after step sees the change without new
        // steps being set up by hand.
        layout.constants.hasRootTransformValues = c.rootValues;
        // Puts the scene back to 0 and 1, because the cases before may have copied 3 into its
        // second float.
        TestValueLayout::SetAll(*scene, 0.0f, 0);
        CountingPlayable& playable = NewCounting(2.0f);
        dynamic_array<AnimatorOutputEntry> outputs(kMemTempAlloc);
        outputs.push_back({1.0f, playable.GetHandle()});
        Evaluate(outputs, c.pass);
        EXPECT_EQ(buffer->mask->m_FloatValues[0], c.restricted ? 0 : 1);
        EXPECT_EQ(buffer->mask->m_FloatValues[1], 1);
        // The first float is 0 in every case: it is either masked out or the copy does not run at
        // all.
        EXPECT_FLOAT_EQ(scene->m_FloatValues[0], 0.0f);
        EXPECT_FLOAT_EQ(scene->m_FloatValues[1], c.restricted ? 3.0f : 1.0f);
    }
}

// The controller's entry is added last and must still come first, while the other two keep the
// order in which they were added.
TEST_F(AnimatorOutputEvaluationTest, TheControllerPlayablesEntryLeadsTheRecord)
{
    Object* object = Object::Produce(nullptr, Animator::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    Animator& animator = static_cast<Animator&>(*object);
    CountingPlayable& first = NewCounting(1.0f);
    CountingPlayable& other = NewCounting(2.0f);
    CountingPlayable& controller = NewCounting(3.0f);
    // The constructor takes its entry without asking whether it is the controller's, so that entry
    // can be moved back by a later AddOutput.
    AnimatorJobRecord record(animator, {0.25f, first.GetHandle()});
    record.AddOutput({0.5f, other.GetHandle()}, false);
    record.AddOutput({0.75f, controller.GetHandle()}, true);
    ASSERT_EQ(record.outputs.size(), 3u);
    EXPECT_EQ(record.outputs[0].source.Resolve(), &controller);
    EXPECT_EQ(record.outputs[1].source.Resolve(), &first);
    EXPECT_EQ(record.outputs[2].source.Resolve(), &other);
    EXPECT_EQ(record.animator, &animator);
    // The record points at the Animator's own constants and does not copy them, so the Animator
    // has to outlive its use.
    EXPECT_EQ(record.constants, &animator.GetEvalConstants());
    EXPECT_TRUE(record.clipStates.empty());
    DestroySingleObject(object);
}
} // namespace
