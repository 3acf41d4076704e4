/*
 * Checks the clip playable against small hand-made clips, running its passes and its clip-state
 * report directly instead of through an Animator. A shared fixture binds one clip through a single
 * binding entry, and the tests then set times, weights, masks and flags on the playable's public
 * fields. Expected values come from distinct bases for defaults, scene values and curves, so a
 * result shows which source it was taken from. Settings that steer allocation, such as a request
 * for root motion or a human pose, are made before binding.
 */
#include "Runtime/Animation/Director/AnimationClipPlayable.h"

#include "Runtime/Animation/Director/AnimationPlayableTestSupport.h"
#include "Runtime/Animation/Vintral/ClipBindingTable.h"
#include "Runtime/Animation/Vintral/ClipEvaluation.h"
#include "Runtime/Animation/Vintral/StateMachineRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vintral;

namespace
{
// Owns the binding entry and its index arrays. The playable keeps the entry's address, so these
// have to outlive the binding.
class AnimationClipPlayableTest : public AnimationPlayableFixture
{
  protected:
    // Float 0 takes the clip's second curve; nothing else is animated.
    void BindClip(AnimationClipPlayable& playable, AnimationClip& clip)
    {
        // Bind matches entries by this address, so a clip that gets its own constant must get it
        // before this point.
        m_Entry.m_Clip = clip.GetRuntimeAsset();
        m_Entry.m_Count = 2;
        m_Entry.m_Arrays[kPositionCurves] = m_None;
        m_Entry.m_Arrays[kQuaternionCurves] = m_None;
        m_Entry.m_Arrays[kEulerCurves] = m_None;
        m_Entry.m_Arrays[kEulerOrders] = m_Orders;
        m_Entry.m_Arrays[kFloatCurves] = m_Floats;
        m_Entry.m_Arrays[kIntegerCurves] = m_None;
        // The constants refer to the member itself, so a test can change the entry and have the
        // next Bind see the change.
        layout.constants.clipBindings = &m_Entry;
        layout.constants.clipBindingCount = 1;
        // The clip comes first, because Bind takes the runtime asset to search for from it.
        playable.SetClip(&clip);
        playable.Bind(layout.constants);
    }

    // An index of -1 leaves the value without a curve, so it has to come from the fallback.
    int16_t m_None[2] = {-1, -1};
    int16_t m_Orders[2] = {0, 0};
    // Float 0 reads curve 1 and float 1 reads none, which puts an animated and a fallback float
    // side by side.
    int16_t m_Floats[2] = {1, -1};
    ClipBindingEntry m_Entry;
};

TEST_F(AnimationClipPlayableTest, ABoundClipWritesItsCurvesAndFallsBackForTheRest)
{
    PlayableGraph& graph = NewGraph();
    AnimationClipPlayable& playable = NewPlayable<AnimationClipPlayable>(graph);
    AnimationClip& clip = NewClip(2.0f, false);
    // A binding entry of another clip is not taken.
    layout.constants.clipBindings = &m_Entry;
    // The entry is offered but names no clip yet, so the search runs and finds no match.
    layout.constants.clipBindingCount = 1;
    playable.SetClip(&clip);
    playable.Bind(layout.constants);
    EXPECT_EQ(playable.clipConstant, nullptr);
    // The search failed, yet the binding counts as done and is not asked for again.
    EXPECT_EQ(playable.bindingsDirty, 0);
    // Needed before the second attempt, since Bind looks through the entries only while the
    // playable is not bound.
    playable.Unbind();
    BindClip(playable, clip);
    ASSERT_EQ(playable.clipConstant, clip.GetRuntimeAsset());
    EXPECT_EQ(playable.hasRootCurves, 1) << "the test clip has root curves";

    // Scene values start at 7 and their integers are 4, against defaults of 10 and 7, so no source
    // can pass for another.
    ValueArray* current = layout.NewValues(7.0f, 4);
    struct Case
    {
        uint8_t writeDefaults;
        uint8_t additive;
        float fallbackBase;
        uint8_t fallbackFlag;
    };
    // Defaults have base 10, current values base 7.
    for (const Case& c : {Case{1, 0, 10.0f, 0}, Case{0, 0, 7.0f, 1}, Case{0, 1, 10.0f, 1}})
    {
        SCOPED_TRACE(testing::Message() << int(c.writeDefaults) << int(c.additive));
        playable.writeDefaults = c.writeDefaults;
        AnimationEvalInput input;
        input.valuesRequested = 1;
        input.additive = c.additive;
        input.currentValues = current;
        // Each pass gets a fresh buffer, so a value found in it was written by that pass.
        AnimationPoseBuffer* motion = layout.NewBuffer();
        playable.EvaluateMotionPass(layout.constants, input, *motion);
        // An additive layer takes the clip's reference value (its start, 0.75) away.
        EXPECT_EQ(motion->values->m_FloatValues[0], c.additive ? 0.0f : 0.75f);
        // An animated float is flagged in all three cases; the flag of the others depends on
        // default writing.
        EXPECT_EQ(motion->mask->m_FloatValues[0], 1);
        // Float 1 sits one above its base: 11 from the defaults and 8 from the scene. The additive
        // case gives 11 even though it does not write defaults, because an additive input never
        // falls back on scene values.
        EXPECT_EQ(motion->values->m_FloatValues[1], c.fallbackBase + 1.0f);
        EXPECT_EQ(motion->mask->m_FloatValues[1], c.fallbackFlag);
        EXPECT_EQ(motion->values->m_PositionValues[0].x, c.fallbackBase);
        EXPECT_EQ(motion->mask->m_PositionValues[1], 0) << "the child belongs to the pose pass";

        AnimationPoseBuffer* posed = layout.NewBuffer();
        AnimationPoseBufferRef ref{posed};
        // The motion pass has just run, so this call uses its samples and does not run it again.
        playable.EvaluatePosePass(layout.constants, input, ref);
        EXPECT_EQ(posed->values->m_FloatValues[0], c.additive ? 0.0f : 0.75f)
            << "the pose pass corrects the floats it writes";
        EXPECT_EQ(posed->values->m_PositionValues[1].x, c.fallbackBase);
        EXPECT_EQ(posed->mask->m_PositionValues[1], c.fallbackFlag);
        EXPECT_EQ(posed->values->m_IntValues[0], c.fallbackBase == 10.0f ? 7 : 4) << "integer defaults are 7";
    }
    playable.Unbind();
    EXPECT_EQ(playable.clipConstant, nullptr);
    EXPECT_EQ(playable.clipMemory, nullptr);
}

TEST_F(AnimationClipPlayableTest, AnAdditiveFloatIsCorrectedOnceByThePassWhoseMaskWritesIt)
{
    PlayableGraph& graph = NewGraph();
    AnimationClipPlayable& playable = NewPlayable<AnimationClipPlayable>(graph);
    // The clip's curve stays at 0.75 and its reference value is 0.75 too, so exactly one
    // subtraction gives 0.
    BindClip(playable, NewClip(2.0f, false));
    playable.writeDefaults = 1;
    // Both passes into one buffer, as an Animator runs them: the animated float 0 belongs to the
    // motion pass's mask (like the gravity weight) or to the pose pass's.
    for (const bool motionFloat : {true, false})
    {
        SCOPED_TRACE(motionFloat ? "motion pass float" : "pose pass float");
        // The two masks start out opposite, and the root transform and float 0 are then assigned
        // to one side each, so that the passes divide the values between them.
        ValueFlagArray* motionMask = layout.NewFlags(0);
        ValueFlagArray* poseMask = layout.NewFlags(1);
        SetTransformFlags(0, 0, -1, *motionMask, 1);
        ClearTransformFlags(0, 0, -1, *poseMask);
        (motionFloat ? motionMask : poseMask)->m_FloatValues[0] = 1;
        (motionFloat ? poseMask : motionMask)->m_FloatValues[0] = 0;
        AnimationEvalInput input;
        input.valuesRequested = 1;
        input.additive = 1;
        AnimationPoseBuffer* buffer = layout.NewBuffer();
        // Only the mask changes between the passes; the buffer stays the same, so the pose pass
        // finds a float that may already have been corrected.
        input.evalMask = motionMask;
        playable.EvaluateMotionPass(layout.constants, input, *buffer);
        input.evalMask = poseMask;
        AnimationPoseBufferRef ref{buffer};
        playable.EvaluatePosePass(layout.constants, input, ref);
        // The clip's 0.75 less its reference value 0.75, neither left whole nor taken away twice.
        EXPECT_EQ(buffer->values->m_FloatValues[0], 0.0f);
    }
}

TEST_F(AnimationClipPlayableTest, AnAdditiveInputCarriesNoRootMotion)
{
    PlayableGraph& graph = NewGraph();
    AnimationClipPlayable& playable = NewPlayable<AnimationClipPlayable>(graph);
    // Set before binding, because Bind creates the motion cache only when motion or a human pose
    // is requested.
    layout.constants.rootMotionRequested = 1;
    BindClip(playable, NewClip(1.0f, true));
    ASSERT_NE(playable.motionCache, nullptr);
    for (const uint8_t additive : {uint8_t(0), uint8_t(1)})
    {
        AnimationPoseBuffer* buffer = CreatePlayableEvalOutput(*layout.constant, true, false, false, layout.blob);
        // A velocity put in beforehand makes the reset visible: for the additive input, y must go
        // from 2 to 0.
        buffer->motion->velocity = float4(1.0f, 2.0f, 3.0f, 0.0f);
        AnimationEvalInput input;
        input.additive = additive;
        playable.EvaluateMotionPass(layout.constants, input, *buffer);
        if (additive)
        {
            EXPECT_EQ(buffer->motion->velocity.y, 0.0f);
        }
        // Holds in both rounds. The cache is filled after the additive reset, so it takes the
        // emptied motion and not the clip's.
        EXPECT_EQ(playable.motionCache->velocity, buffer->motion->velocity) << "kept for the pose pass";
    }
    playable.Unbind();
}

TEST_F(AnimationClipPlayableTest, TheGravityWeightIsTheSampledFloatBeforeTheLoopBlendCorrectsIt)
{
    PlayableGraph& graph = NewGraph();
    AnimationClipPlayable& playable = NewPlayable<AnimationClipPlayable>(graph);
    AnimationClip& clip = NewClip(2.0f, true);
    // Comes before BindClip, which looks the clip up by its runtime asset.
    ClipMuscleConstant& constant = GiveClipConstant(clip, 0.0f, 2.0f, true);
    // The second curve (float 0, here the gravity weight) runs from 0.75 to 0.25 over the loop.
    constant.m_LoopBlend = true;
    // Start and stop differ by 0.5, so the loop blend has a difference to spread. With equal ends
    // the corrected float would match the sampled one and the test would prove nothing.
    constant.m_ValueArrayDelta[1] = ValueDelta{0.75f, 0.25f};
    layout.constants.rootMotionRequested = 1;
    // Float 0, which curve 1 drives, now doubles as the gravity weight.
    layout.constants.gravityWeightIndex = 0;
    BindClip(playable, clip);
    ASSERT_NE(playable.motionCache, nullptr);
    // On a clip of length 2, second 1 is the normalized time 0.5, a weight at which the loop
    // correction is not zero.
    playable.time = 1.0;
    playable.previousTime = 0.5;
    AnimationPoseBuffer* buffer = CreatePlayableEvalOutput(*layout.constant, true, false, false, layout.blob);
    AnimationEvalInput input;
    input.valuesRequested = 1;
    playable.EvaluateMotionPass(layout.constants, input, *buffer);
    ASSERT_EQ(playable.lastNormalizedTime, 0.5f);
    // Together with the next check this pins the order: the gravity weight is read first and the
    // float corrected afterwards. The other way round, both would hold the corrected number.
    EXPECT_NE(buffer->values->m_FloatValues[0], 0.75f) << "the written float takes the loop blend";
    EXPECT_EQ(buffer->motion->gravityWeight, 0.75f) << "the motion takes the sampled value";
    EXPECT_EQ(playable.motionCache->gravityWeight, 0.75f);
    playable.Unbind();
}

TEST_F(AnimationClipPlayableTest, ClipStatesReportTimesAcrossEntryAndWholeCycles)
{
    // Times are in seconds and weights are those of the previous and the current call. The
    // entering case starts at 0 and expects -1e-6, so that an event at time 0 lies inside the
    // span. The silent case has weight 0 on both sides and expects no record.
    struct Case
    {
        const char* name;
        bool loop;
        float previousWeight, weight;
        double previousTime, time;
        bool reported;
        float previous, current;
    };
    // Clips of length 2.
    const Case cases[] = {
        {"entering", false, 0.0f, 0.5f, 0.0, 0.0, true, -1e-6f, 0.0f},
        {"playing on", false, 0.5f, 0.5f, 0.5, 1.0, true, 0.5f, 1.0f},
        {"two wraps carry two lengths", true, 1.0f, 1.0f, 1.5, 5.5, true, 1.5f, 5.5f},
        {"leaving", false, 0.5f, 0.0f, 0.5, 1.0, true, 0.5f, 1.0f},
        {"silent", false, 0.0f, 0.0f, 0.5, 1.0, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new graph and playable for each case, so that no weight or time carries over.
        PlayableGraph& graph = NewGraph();
        AnimationClipPlayable& playable = NewPlayable<AnimationClipPlayable>(graph);
        AnimationClip& clip = NewClip(2.0f, c.loop);
        BindClip(playable, clip);
        playable.stateIds[0] = 42;
        // Set after BindClip, because Bind puts the previous weight back to 0 and would turn each
        // case into an entry.
        playable.previousWeight = c.previousWeight;
        // Both ends of the span are written directly; SetTime would move the old time into the
        // first.
        playable.previousTime = c.previousTime;
        playable.time = c.time;
        dynamic_array<ClipState> states(kMemTempAlloc);
        playable.GatherClipStates(states, c.weight);
        // The weight is stored even when no record is added, ready for the next comparison.
        EXPECT_EQ(playable.previousWeight, c.weight);
        ASSERT_EQ(states.size(), c.reported ? 1u : 0u);
        if (!c.reported)
            continue;
        EXPECT_EQ(states[0].clip, &clip);
        EXPECT_EQ(states[0].clipInstanceId, clip.GetInstanceID());
        EXPECT_EQ(states[0].stateIds[0], 42);
        EXPECT_EQ(states[0].weight, c.weight);
        EXPECT_FLOAT_EQ(states[0].previousTime, c.previous);
        EXPECT_FLOAT_EQ(states[0].currentTime, c.current);
        playable.Unbind();
    }
}

TEST_F(AnimationClipPlayableTest, ClipStatesFollowTheStatesSpeedParameterAndWhereALoopingStateWasLeft)
{
    // For the negative speed, 2.2 maps to 0.2 in cycle 1 and 1.8 stays in cycle 0. One length of 2
    // is taken off, and the current time becomes -0.2, continuing downwards from 0.2. Expected
    // times are therefore unwrapped and may lie outside the clip.
    struct Case
    {
        const char* name;
        bool loop, timed;
        float speedParameter;
        float previousWeight, weight;
        double previousTime, time;
        // The transition that left the state: exit time, duration, fixed (seconds).
        float exitTime, duration;
        // Decides the unit of the duration: 0.3 fixed after an exit at 0.5 ends at 1 + 0.3 = 1.3,
        // while 0.25 not fixed ends at 1 + 0.25 * 2 = 1.5.
        bool fixed;
        float speed, previous, current;
        uint8_t reachesCycleEnd;
    };
    // Looping clips of length 2 unless said otherwise.
    const Case cases[] = {
        {"a negative speed parameter wraps backwards", true, true, -0.5f, 1, 1, 2.2, 1.8, 0, 0, false, -0.5f, 0.2f,
         -0.2f, 1},
        {"without timing the parameter is not read", true, false, 0.0f, 1, 1, 1.0, 1.2, 0, 0, false, 1.0f, 1.0f, 1.2f,
         1},
        {"left after a normalized transition", true, true, 1.0f, 1, 0, 1.2, 1.7, 0.5f, 0.25f, false, 1.0f, 1.2f, 1.5f,
         1},
        {"left after a fixed transition", true, true, 1.0f, 1, 0, 1.2, 1.7, 0.5f, 0.3f, true, 1.0f, 1.2f, 1.3f, 1},
        {"an exit before the previous time takes it along", true, true, 1.0f, 1, 0, 1.2, 1.7, 0.25f, 0.1f, true, 1.0f,
         0.6f, 0.6f, 1},
        {"an exit on a whole pass ends that pass", true, true, 1.0f, 1, 0, 1.8, 2.4, 1.0f, 0.0f, false, 1.0f, 1.8f,
         2.0f, 0},
        {"an exit not reached yet", true, true, 1.0f, 1, 0, 1.2, 1.7, 0.5f, 0.5f, false, 1.0f, 1.2f, 1.7f, 1},
        {"a clip that does not loop", false, true, 1.0f, 1, 0, 1.2, 1.7, 0.5f, 0.25f, false, 1.0f, 1.2f, 1.7f, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlayableGraph& graph = NewGraph();
        AnimationClipPlayable& playable = NewPlayable<AnimationClipPlayable>(graph);
        BindClip(playable, NewClip(2.0f, c.loop));
        StateMachineRuntimeState timing;
        // The exit time is normalized, so 0.25 stands for 0.5 seconds here. With a fixed 0.1 the
        // exit falls at 0.6, before the previous time of 1.2, and both ends of the span move to
        // 0.6.
        timing.m_TransitionStartTime = c.exitTime;
        timing.m_TransitionDuration = c.duration;
        timing.m_FixedTransition = c.fixed;
        // Without timing neither the speed parameter nor the transition is read: the second case
        // stores a parameter of 0 and still reports speed 1.
        playable.stateTiming = c.timed ? &timing : nullptr;
        playable.stateSpeed[3] = c.speedParameter;
        playable.previousWeight = c.previousWeight;
        playable.previousTime = c.previousTime;
        playable.time = c.time;
        dynamic_array<ClipState> states(kMemTempAlloc);
        playable.GatherClipStates(states, c.weight);
        ASSERT_EQ(states.size(), 1u);
        // The clip's own speed is left at 1, so the reported speed is the parameter alone.
        EXPECT_FLOAT_EQ(states[0].speed, c.speed);
        EXPECT_FLOAT_EQ(states[0].previousTime, c.previous);
        EXPECT_FLOAT_EQ(states[0].currentTime, c.current);
        // Zero only for the exit on a whole pass: 1.0 wraps to the start of cycle 1, is moved to
        // 2, and 2 divided by the length is a whole number.
        EXPECT_EQ(states[0].reachesCycleEnd, c.reachesCycleEnd);
        playable.Unbind();
    }
}

// No clip is set and nothing is bound, so both passes take their no-clip branches.
TEST_F(AnimationClipPlayableTest, ClipPlayableWithoutAClipKeepsTheSceneValuesUnlessItWritesDefaults)
{
    PlayableGraph& graph = NewGraph();
    AnimationClipPlayable& clip = NewPlayable<AnimationClipPlayable>(graph);
    ValueArray* current = layout.NewValues(7.0f, 4);
    ValueFlagArray* evalMask = layout.NewFlags(1);
    // Float 1 is left out of the mask and must stay unflagged in both passes, whether or not
    // defaults are written.
    evalMask->m_FloatValues[1] = 0;
    AnimationEvalInput input;
    input.valuesRequested = 1;
    input.evalMask = evalMask;
    input.currentValues = current;
    for (const uint8_t writeDefaults : {uint8_t(1), uint8_t(0)})
    {
        SCOPED_TRACE(int(writeDefaults));
        clip.writeDefaults = writeDefaults;
        // Values are kept from the scene exactly when defaults are not written.
        const uint8_t kept = writeDefaults ? 0 : 1;
        AnimationPoseBuffer* motion = layout.NewBuffer();
        clip.EvaluateMotionPass(layout.constants, input, *motion);
        EXPECT_EQ(motion->mask->m_PositionValues[0], kept);
        // With default writing on, the pass leaves the value alone, so the new buffer's 0 remains.
        EXPECT_EQ(motion->values->m_PositionValues[0].x, kept ? 7.0f : 0.0f);
        EXPECT_EQ(motion->mask->m_FloatValues[0], kept);
        EXPECT_EQ(motion->mask->m_FloatValues[1], 0);

        AnimationPoseBuffer* posed = layout.NewBuffer();
        // Flags are raised beforehand so that a 0 afterwards shows that the pass cleared it.
        SetAllFlags(*posed->mask, 1);
        AnimationPoseBufferRef ref{posed};
        clip.EvaluatePosePass(layout.constants, input, ref);
        // The root stays unflagged here even when values are kept, because the motion pass has
        // already delivered it.
        EXPECT_EQ(posed->mask->m_PositionValues[0], 0);
        EXPECT_EQ(posed->mask->m_PositionValues[1], kept);
        EXPECT_EQ(posed->values->m_PositionValues[1].x, kept ? 7.0f : 0.0f);
        EXPECT_EQ(posed->mask->m_IntValues[0], kept);
        EXPECT_EQ(posed->values->m_IntValues[0], kept ? 4 : 0);
        EXPECT_EQ(posed->mask->m_FloatValues[1], 0);
        // The pose pass hands back a cleared mark, so the next round samples again.
        EXPECT_EQ(clip.motionPassDone, 0);
    }
}

TEST_F(AnimationClipPlayableTest, ObjectReferenceCurvesReadTheClipsTableBySampledIndex)
{
    PlayableGraph& graph = NewGraph();
    AnimationClipPlayable& playable = NewPlayable<AnimationClipPlayable>(graph);
    AnimationClip& clip = NewClip(2.0f, false);
    // The constant has to be in place before binding, and it is changed in the loop below to vary
    // the sampled value.
    ClipMuscleConstant& constant = GiveClipConstant(clip, 0.0f, 2.0f, false);
    const int32_t table[2] = {41, 42};
    int16_t ints[1] = {0};
    int16_t fromTable[1] = {1};
    BindClip(playable, clip);
    // BindClip filled the entry without integer curves. The playable is released, the entry
    // extended, and the same clip bound again.
    playable.Unbind();
    m_Entry.m_Arrays[kIntegerCurves] = ints;
    m_Entry.m_Arrays[kObjectReferenceFlags] = fromTable;
    m_Entry.m_ObjectReferences = table;
    // The count bounds the lookup, so 0 and 1 are the valid indices.
    m_Entry.m_ObjectReferenceCount = 2;
    playable.Bind(layout.constants);
    ASSERT_EQ(playable.clipConstant, &constant);

    // A fraction is cut off: 1.9 reads entry 1 and gives 42. -0.5 gives 0 and not 41, so it is
    // rejected before the cut could turn it into index 0. With the table flag off, 1.9 is simply
    // the integer 1.
    struct Case
    {
        float sampled;
        int16_t fromTable;
        int32_t expected;
    };
    // An index past either end of the table, or not a number, reads no entry.
    for (const Case& c : {Case{0.0f, 1, 41}, Case{1.0f, 1, 42}, Case{1.9f, 1, 42}, Case{2.0f, 1, 0}, Case{-0.5f, 1, 0},
                          Case{std::nanf(""), 1, 0}, Case{1.9f, 0, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.sampled << " " << c.fromTable);
        // Changes the first curve's constant data in place, so the next sampling sees it without a
        // new binding.
        constant.m_Clip->m_ConstantClip.data[0] = c.sampled;
        fromTable[0] = c.fromTable;
        AnimationPoseBuffer* posed = layout.NewBuffer();
        AnimationPoseBufferRef ref{posed};
        // Makes the pose pass run the motion pass itself and so sample the changed data.
        playable.motionPassDone = 0;
        playable.EvaluatePosePass(layout.constants, AnimationEvalInput{}, ref);
        EXPECT_EQ(posed->values->m_IntValues[0], c.expected);
        // The value counts as written even when the index finds no entry and the result is 0.
        EXPECT_EQ(posed->mask->m_IntValues[0], 1);
    }
    playable.Unbind();
}

TEST_F(AnimationClipPlayableTest, TheHumanoidPoseComesFromTheClipAndAnAdditiveOneFromItsReference)
{
    PlayableGraph& graph = NewGraph();
    AnimationClipPlayable& playable = NewPlayable<AnimationClipPlayable>(graph);
    AnimationClip& clip = NewClip(2.0f, false);
    ClipMuscleConstant& constant = GiveClipConstant(clip, 0.0f, 2.0f, false);
    // The first muscle and the first goal's x read the second curve (0.75, starting at 0.75).
    constant.m_IndexArray[kFirstMuscleSlot] = 1;
    // Muscle and goal share one curve, so both are expected to show the same number.
    constant.m_IndexArray[kFirstGoalSlot] = 1;
    // The sampled value becomes 1.0 while the start value stays 0.75, which leaves an additive
    // difference of 0.25.
    constant.m_Clip->m_ConstantClip.data[1] = 1.0f;
    // Only the second element matters, since the muscle and the goal read curve 1. It gives 1.0 -
    // 0.5 = 0.5, distinct from the 0.25 that the start value yields.
    float reference[2] = {0.0f, 0.5f};
    layout.constants.humanRequested = 1;
    BindClip(playable, clip);
    ASSERT_EQ(playable.hasHumanCurves, 1);
    EXPECT_EQ(playable.hasFootGoalCurves, 1);

    struct Case
    {
        uint8_t additive;
        uint32_t referenceCount;
        float muscle;
        float goalX;
    };
    // A reference array shorter than the curves is not read; the start values stand in.
    for (const Case& c :
         {Case{0, 0, 1.0f, 1.0f}, Case{1, 0, 0.25f, 0.25f}, Case{1, 2, 0.5f, 0.5f}, Case{1, 1, 0.25f, 0.25f}})
    {
        SCOPED_TRACE(testing::Message() << int(c.additive) << " " << c.referenceCount);
        // The clip has two curves, so a count of 2 is accepted and a count of 1 falls back on the
        // start values.
        constant.m_ValueArrayReferencePoseCount = c.referenceCount;
        constant.m_ValueArrayReferencePose.Set(c.referenceCount != 0 ? reference : nullptr);
        AnimationPoseBuffer* buffer = CreatePlayableEvalOutput(*layout.constant, true, true, false, layout.blob);
        AnimationEvalInput input;
        input.additive = c.additive;
        AnimationPoseBufferRef ref{buffer};
        // Run without a motion pass before it, so the pose pass has to sample and fill the motion
        // cache by itself.
        playable.EvaluatePosePass(layout.constants, input, ref);
        EXPECT_TRUE(buffer->humanPoseWritten);
        EXPECT_FLOAT_EQ(buffer->humanPose->m_DoFArray[0], c.muscle);
        // Compared with a tolerance, because the goal is composed with the root and taken apart
        // again, which can round.
        EXPECT_NEAR(buffer->humanPose->m_GoalArray[0].m_X.t.x, c.goalX, 1e-6f);
        EXPECT_EQ(ref.footIKApplied, 1) << "the clip's goal curves place the feet";
    }
    playable.Unbind();
    EXPECT_EQ(playable.hasFootGoalCurves, 0);

    // Without goal curves the feet would stand at the body: the clip asks for no foot IK.
    constant.m_IndexArray[kFirstGoalSlot] = -1;
    // The clip is bound anew because the goal flag is worked out in Bind.
    BindClip(playable, clip);
    EXPECT_EQ(playable.hasFootGoalCurves, 0);
    AnimationPoseBuffer* buffer = CreatePlayableEvalOutput(*layout.constant, true, true, false, layout.blob);
    AnimationPoseBufferRef ref{buffer};
    playable.EvaluatePosePass(layout.constants, AnimationEvalInput{}, ref);
    // The playable's own foot IK setting is still on, so the missing goal curves alone hold the
    // request back.
    EXPECT_EQ(ref.footIKApplied, 0);
    playable.Unbind();
}

} // namespace
