#include "Runtime/Animation/Animator/AnimatorOutputEvaluation.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Director/AnimationPlayableTestSupport.h"
#include "Runtime/Animation/Vintral/ValueArrayMemory.h"

#include <gtest/gtest.h>

namespace
{
// Counts its bindings and the calls that finish a state machine step.
class CountingPlayable : public FixedPosePlayable
{
  public:
    void AfterEvaluate(const AnimationEvalConstants&, vintral::AnimationPoseBuffer&) override { ++afterEvaluates; }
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
        TestValueLayout::SetAll(*buffer->values, -1.0f, -1);
        input.valuesRequested = 1;
        input.evalMask = evalMask;
        context.constants = &layout.constants;
        context.input = &input;
        context.weights = vintral::NewValueWeightArray(*layout.constant, layout.blob);
        context.sceneValues = scene;
    }

    CountingPlayable& NewCounting(float base)
    {
        CountingPlayable& playable = NewPlayable<CountingPlayable>(graph);
        playable.values = layout.NewValues(base, 0);
        playable.mask = layout.NewFlags(1);
        playable.bound = 1;
        return playable;
    }
    AnimatorOutputsEvaluated Evaluate(const dynamic_array<AnimatorOutputEntry>& outputs, AnimatorPass pass)
    {
        const AnimatorPassSteps steps =
            pass == AnimatorPass::kMotion ? MotionPassSteps(context) : PosePassSteps(context);
        return EvaluateAnimatorOutputs(outputs, layout.constants, input, reference, steps, pass, layout.blob);
    }

    PlayableGraph& graph = NewGraph();
    vintral::AnimationPoseBuffer* buffer = layout.NewBuffer();
    vintral::ValueFlagArray* evalMask = layout.NewFlags(1);
    vintral::ValueArray* scene = layout.NewValues(0.0f, 0);
    AnimationEvalInput input;
    AnimatorPassContext context;
    AnimationPoseBufferRef reference{buffer};
};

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
        TestValueLayout::SetAll(*buffer->values, -1.0f, -1);
        vintral::ClearWeights(*context.weights);
        context.totalWeight = 0.0f;
        dynamic_array<AnimatorOutputEntry> outputs(kMemTempAlloc);
        std::vector<CountingPlayable*> playables;
        for (size_t i = 0; i < c.weights.size(); ++i)
        {
            playables.push_back(&NewCounting(2.0f + 2.0f * float(i)));
            outputs.push_back({c.weights[i], playables.back()->GetHandle()});
        }
        EXPECT_EQ(Evaluate(outputs, c.pass), c.evaluated);
        for (const CountingPlayable* playable : playables)
        {
            EXPECT_EQ(playable->lastBuffer == buffer, c.intoCallersBuffer);
            EXPECT_EQ(playable->motionPasses + playable->posePasses, 1);
        }
        EXPECT_FLOAT_EQ(buffer->values->m_FloatValues[0], c.firstFloat);
        EXPECT_FLOAT_EQ(context.totalWeight, c.totalWeight);
    }
}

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
        outputs.push_back({1.0f, playable.GetHandle()});
        Evaluate(outputs, c.pass);
        EXPECT_EQ(playable.afterEvaluates, c.afterEvaluates) << int(c.pass) << " " << int(c.needsStateMachineUpdate);
    }
}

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
        parent.bound = c.parentBound;
        parent.childBindingsDirty = c.parentChildDirty;
        child.bindingsDirty = c.childDirty;
        dynamic_array<AnimatorOutputEntry> outputs(kMemTempAlloc);
        outputs.push_back({1.0f, parent.GetHandle()});
        Evaluate(outputs, AnimatorPass::kPose);
        EXPECT_EQ(parent.binds, c.parentBinds);
        EXPECT_EQ(child.binds, c.childBinds);
        EXPECT_EQ(parent.childBindingsDirty, 0);
        EXPECT_EQ(parent.bound, 1);
        EXPECT_EQ(child.bindingsDirty, 0);
    }
}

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
        vintral::ClearFlags(*evalMask);
        evalMask->m_FloatValues[1] = 1;
        input.valuesRequested = c.valuesRequested;
        layout.constants.hasRootTransformValues = c.rootValues;
        TestValueLayout::SetAll(*scene, 0.0f, 0);
        CountingPlayable& playable = NewCounting(2.0f);
        dynamic_array<AnimatorOutputEntry> outputs(kMemTempAlloc);
        outputs.push_back({1.0f, playable.GetHandle()});
        Evaluate(outputs, c.pass);
        EXPECT_EQ(buffer->mask->m_FloatValues[0], c.restricted ? 0 : 1);
        EXPECT_EQ(buffer->mask->m_FloatValues[1], 1);
        EXPECT_FLOAT_EQ(scene->m_FloatValues[0], 0.0f);
        EXPECT_FLOAT_EQ(scene->m_FloatValues[1], c.restricted ? 3.0f : 1.0f);
    }
}

TEST_F(AnimatorOutputEvaluationTest, TheControllerPlayablesEntryLeadsTheRecord)
{
    Object* object = Object::Produce(nullptr, Animator::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    Animator& animator = static_cast<Animator&>(*object);
    CountingPlayable& first = NewCounting(1.0f);
    CountingPlayable& other = NewCounting(2.0f);
    CountingPlayable& controller = NewCounting(3.0f);
    AnimatorJobRecord record(animator, {0.25f, first.GetHandle()});
    record.AddOutput({0.5f, other.GetHandle()}, false);
    record.AddOutput({0.75f, controller.GetHandle()}, true);
    ASSERT_EQ(record.outputs.size(), 3u);
    EXPECT_EQ(record.outputs[0].source.Resolve(), &controller);
    EXPECT_EQ(record.outputs[1].source.Resolve(), &first);
    EXPECT_EQ(record.outputs[2].source.Resolve(), &other);
    EXPECT_EQ(record.animator, &animator);
    EXPECT_EQ(record.constants, &animator.GetEvalConstants());
    EXPECT_TRUE(record.clipStates.empty());
    DestroySingleObject(object);
}
} // namespace
