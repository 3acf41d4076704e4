// Float curves animating the fields of a script playable's behaviour: the animation module makes
// the evaluator, the playable runs it before each PrepareFrame and hands it back when it goes.
#include "Runtime/Animation/Animator/AnimatedPropertyEvaluator.h"

#include "Managed/EngineApi/core/CoreModulePlayables.h"
#include "Platform/Torvic/TorvicClassBuilder.h"
#include "Runtime/Animation/Assets/AnimationClipCurves.h"
#include "Runtime/Director/Core/PlayableTestSupport.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace Managed::AnimatedFieldTests
{
// One field for each type an evaluator writes, plus an int field that it must leave out.
struct AnimatedFields : VorunEngine::Playables::PlayableBehaviour
{
    float amount;
    double speed;
    bool enabled;
    int32_t count;
};

// The names given here are the ones the curves' attributes are resolved against.
TORVIC_CLASS("AnimatedFieldTests.dll", AnimatedFields, VorunEngine::Playables::PlayableBehaviour, "AnimatedFieldTests",
             "AnimatedFields", kTorvicTypePublic)
{
    Field("amount", &AnimatedFields::amount, kTorvicFieldPublic);
    Field("speed", &AnimatedFields::speed, kTorvicFieldPublic);
    Field("enabled", &AnimatedFields::enabled, kTorvicFieldPublic);
    Field("count", &AnimatedFields::count, kTorvicFieldPublic);
}
} // namespace Managed::AnimatedFieldTests

namespace
{
using Managed::AnimatedFieldTests::AnimatedFields;

// A curve on the attribute through the keys (time, value), straight along the first two.
FloatCurve CurveOn(const char* attribute, std::initializer_list<std::pair<float, float>> keys)
{
    FloatCurve curve;
    curve.attribute = attribute;
    float slope = 0.0f;
    // A single key keeps slope 0. Keys (0, 0) and (1, 2) give (2 - 0) / (1 - 0) = 2, so the first
    // two keys must differ in time.
    if (keys.size() > 1)
    {
        const std::pair<float, float> a = keys.begin()[0];
        const std::pair<float, float> b = keys.begin()[1];
        slope = (b.second - a.second) / (b.first - a.first);
    }
    for (const auto& key : keys)
    {
        Keyframe frame(key.first, key.second);
        // The same slope on both sides of every key makes the segment between the first two a
        // straight line, which lets the tests compute expected values by hand.
        frame.inSlope = slope;
        frame.outSlope = slope;
        curve.curve.AddKey(frame);
    }
    return curve;
}

class AnimatedPropertyEvaluatorTest : public PlayableGraphFixture, public testing::Test
{
  protected:
    void SetUp() override
    {
        // The tests' environment starts the animation module.
        EnsureTestScriptingRuntime();
        // The interface is null until the module has registered itself, and both tests dereference
        // it without a check of their own.
        ASSERT_NE(GetIAnimation(), nullptr);
        object = ScriptingObjectNew(TorvicClassOf<AnimatedFields>());
        ASSERT_NE(object, nullptr);
        // A typed view of the same memory: the tests pass the object as the evaluator's data and
        // read the results back through this pointer.
        fields = reinterpret_cast<AnimatedFields*>(object);
        // Five curves, of which the first three can bind: "count" names an int field and "missing"
        // names no field.
        curves.push_back(CurveOn("amount", {{0.0f, 0.0f}, {1.0f, 2.0f}}));
        curves.push_back(CurveOn("speed", {{0.0f, 5.0f}}));
        curves.push_back(CurveOn("enabled", {{0.0f, 0.0f}, {1.0f, 1.0f}}));
        curves.push_back(CurveOn("count", {{0.0f, 7.0f}}));
        curves.push_back(CurveOn("missing", {{0.0f, 7.0f}}));
    }

    ScriptingObjectPtr object = nullptr;
    AnimatedFields* fields = nullptr;
    dynamic_array<FloatCurve> curves{kMemAnimation};
};

TEST_F(AnimatedPropertyEvaluatorTest, CurvesOnBoolFloatAndDoubleFieldsWriteTheirValuesAtTheTime)
{
    IAnimation& animation = *GetIAnimation();
    EXPECT_EQ(animation.CreateAnimatedPropertyEvaluator(nullptr, 0, object), nullptr);
    IAnimatedPropertyEvaluator* evaluator =
        animation.CreateAnimatedPropertyEvaluator(curves.data(), curves.size(), object);
    ASSERT_NE(evaluator, nullptr);
    // The count is not part of the interface, hence the cast to the module's concrete type.
    EXPECT_EQ(static_cast<AnimatedPropertyEvaluator*>(evaluator)->GetBoundCurveCount(), 3u)
        << "the int field and the missing one are left out";
    // Differs from the 7 of the curve on this field, so a write to it would show in the loop
    // below.
    fields->count = 1;
    // The amount is twice the time. The bool's curve equals the time itself: 0.5 reads as true but
    // 0.0004 as false, so a tiny non-zero value does not count as set.
    const struct
    {
        float time;
        float amount;
        bool enabled;
    } cases[] = {
        {0.0f, 0.0f, false},
        {0.5f, 1.0f, true},
        {1.0f, 2.0f, true},
        {0.0004f, 0.0008f, false},
    };
    for (const auto& c : cases)
    {
        evaluator->Evaluate(object, c.time);
        EXPECT_NEAR(fields->amount, c.amount, 1e-5f) << c.time;
        EXPECT_EQ(fields->speed, 5.0) << "one key at any time";
        EXPECT_EQ(fields->enabled, c.enabled) << c.time;
        EXPECT_EQ(fields->count, 1);
    }
    // Null data is accepted and writes nothing.
    evaluator->Evaluate(nullptr, 0.5f);
    animation.DestroyAnimatedPropertyEvaluator(&evaluator);
    EXPECT_EQ(evaluator, nullptr);
    // The first call stored null, so this one checks that destroying without an evaluator is
    // harmless.
    animation.DestroyAnimatedPropertyEvaluator(&evaluator);
}

TEST_F(AnimatedPropertyEvaluatorTest, AScriptPlayableRunsItsEvaluatorBeforePrepareFrameAndHandsItBack)
{
    PlayableGraph& graph = NewGraph();
    RecordingPlayable& playable = NewPlayable(graph);
    playable.behaviour.AcquireStrong(object);
    playable.propertyEvaluator = GetIAnimation()->CreateAnimatedPropertyEvaluator(curves.data(), curves.size(), object);
    PlayableFrameData frame;
    PlayableVisitContext context{&frame, &playable, nullptr, 0.0, 1.0f, false};
    // The evaluator is expected to run for index -1 and to be skipped for index 0.
    for (const int16_t callbacks : {int16_t(0), int16_t(-1)})
    {
        // The curve stays between 0 and 2, so a remaining -1 proves that nothing was written; at
        // time 0.5 a run gives 1.
        fields->amount = -1.0f;
        playable.scriptCallbacksIndex = callbacks;
        playable.SetTime(0.5);
        // The qualified name calls the base implementation directly, past any override in the
        // recording class.
        playable.Playable::PrepareFrame(context);
        EXPECT_EQ(fields->amount, callbacks == 0 ? -1.0f : 1.0f) << "only a playable with a behaviour";
    }
    // Back to the index for which PrepareFrame skipped the evaluator: Destroy must hand it back
    // all the same.
    playable.scriptCallbacksIndex = 0;
    playable.Destroy();
    EXPECT_EQ(playable.propertyEvaluator, nullptr);
}
} // namespace
