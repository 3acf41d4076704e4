/*
 * Samples one animation clip at the playable's time and turns its curves into pose values, root
 * motion and a humanoid pose. Bind looks the clip up among the constants' entries and allocates
 * the cursor, sample buffer and motion cache that Unbind frees. The motion pass samples the curves
 * and leaves the samples, the normalized time and the motion in members; the pose pass reads them
 * to complete the pose, running the motion pass first if it has not run. GatherClipStates
 * separately reports the span of clip time just played, judging entry and exit by the weight of
 * its previous call.
 */
#include "Runtime/Animation/Director/AnimationClipPlayable.h"

#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/AvatarEvalRecords.h"
#include "Runtime/Animation/Vintral/ClipBindingTable.h"
#include "Runtime/Animation/Vintral/ClipDeltaFills.h"
#include "Runtime/Animation/Vintral/ClipEvaluation.h"
#include "Runtime/Animation/Vintral/ClipMotion.h"
#include "Runtime/Animation/Vintral/ClipSampling.h"
#include "Runtime/Animation/Vintral/StateMachineRecords.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"
#include "Runtime/Animation/Vintral/ValueFills.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

using namespace vintral;

namespace
{
// Regroups the entry's arrays by kind into the view that the fill functions take. An array holds a
// curve index per value, with -1 for a value that no curve drives: float indices {1, -1} let curve
// 1 drive float 0 and leave float 1 to the fallback.
ValueBindingIndices IndicesOf(const ClipBindingEntry& entry)
{
    ValueBindingIndices indices;
    indices.m_PositionIndices = entry.m_Arrays[kPositionCurves];
    indices.m_QuaternionIndices = entry.m_Arrays[kQuaternionCurves];
    indices.m_EulerIndices = entry.m_Arrays[kEulerCurves];
    indices.m_EulerOrders = entry.m_Arrays[kEulerOrders];
    indices.m_ScaleIndices = entry.m_Arrays[kScaleCurves];
    indices.m_FloatIndices = entry.m_Arrays[kFloatCurves];
    indices.m_IntIndices = entry.m_Arrays[kIntegerCurves];
    // Object-reference curves sample an index into the clip's table of instance ids.
    indices.m_IntFromTable = entry.m_Arrays[kObjectReferenceFlags];
    indices.m_TableBase = reinterpret_cast<const uint8_t*>(entry.m_ObjectReferences);
    // Without a table the count is forced to 0, whatever the entry says, so no sampled index
    // counts as inside the table.
    indices.m_TableCount = entry.m_ObjectReferences != nullptr ? entry.m_ObjectReferenceCount : 0;
    return indices;
}

// How far before its start an entering clip's previous time is put.
constexpr float kEnteringOffset = 1e-6f;
// A state's exit this close to the clip's stop time is at the stop time.
constexpr float kExitAtStop = 1e-6f;

// Velocities become the step's deltas, which mix linearly, unless the Animator blends
// velocities; then the gravity weight: the animated one, else by the clip's vertical loop blend
// for humanoids and root-motion bones, else 1.
void FinishClipMotion(const AnimationEvalConstants& c, const AnimationEvalInput& input,
                      const ClipMuscleConstant& constant, AnimationPoseBuffer& buffer)
{
    // Dereferenced unchecked: the caller gets here only when motion or a human pose was requested,
    // and must have supplied a motion output.
    MotionOutput& motion = *buffer.motion;
    // Missing settings count as not blending velocities. A velocity of 2 with a delta time of 0.5
    // then leaves here as a step of 1.
    if (input.motionSettings == nullptr || input.motionSettings->m_LinearVelocityBlending == 0)
    {
        motion.velocity = motion.velocity * motion.deltaTime;
        motion.angularVelocity = motion.angularVelocity * motion.deltaTime;
    }
    // A negative index means that no float carries the gravity weight. The sign is tested before
    // the cast to unsigned, which would turn -1 into a huge index. The mask flag must be set too:
    // with default writing on, a float the clip does not animate has flag 0 and the clip's own
    // rule below decides.
    const int32_t gravity = c.gravityWeightIndex;
    if (gravity >= 0 && input.valuesRequested && uint32_t(gravity) < buffer.values->m_FloatCount &&
        buffer.mask->m_FloatValues[uint32_t(gravity)] != 0)
        motion.gravityWeight = buffer.values->m_FloatValues[uint32_t(gravity)];
    else if (c.humanRequested != 0 || (c.avatarConstant != nullptr && c.avatarConstant->m_RootMotionBoneIndex >= 0))
        motion.gravityWeight = constant.m_LoopBlendPositionY ? 1.0f : 0.0f;
    else
        motion.gravityWeight = 1.0f;
}
} // namespace

// The qualified call names the override that runs, since virtual dispatch in a destructor does not
// reach a derived class.
AnimationClipPlayable::~AnimationClipPlayable() { AnimationClipPlayable::Unbind(); }

// Answers 0 without a clip; callers have to test for 0 before they divide by it.
float AnimationClipPlayable::ClipLength() const { return clip != nullptr ? clip->GetDuration() : 0.0f; }

// Converts the playable's seconds into fractions of the clip's length: second 1 of a clip of
// length 2 becomes 0.5, and second 5 becomes 2.5, still unwrapped. A length of 0 gives time 0
// instead of a division by zero.
ClipSampleInput AnimationClipPlayable::SampleInput(const AnimationEvalInput& evalInput) const
{
    const float length = ClipLength();
    ClipSampleInput input;
    input.time = length != 0.0f ? float(time) / length : 0.0f;
    input.previousTime = length != 0.0f ? float(previousTime) / length : 0.0f;
    input.speed = clipSpeed;
    input.mirror = mirror;
    input.cycleOffset = cycleOffset;
    input.accumulateCycles = evalInput.motionSettings != nullptr ? evalInput.motionSettings->m_AccumulateCycles : 0;
    input.relativeToStart = relativeToStart;
    return input;
}

// Writes the curves into whatever buffer clipOutput points at and advances the shared cursor, so
// clipConstant, clipMemory and clipOutput must be set. The direction is taken from the member
// time, even when the argument is the previous time. The result is u, the position within the
// pass, which later weights the loop blend.
float AnimationClipPlayable::Sample(float normalizedTime)
{
    float u = 0.0f;
    float cycle = 0.0f;
    const ClipTime clipTime =
        ComputeClipTime(clipConstant->m_LoopTime, u, cycle, time < 0.0, normalizedTime, clipConstant->m_StartTime,
                        clipConstant->m_StopTime, clipConstant->m_CycleOffset + cycleOffset, clipSpeed);
    SampleClipCurves(*clipConstant->m_Clip, clipTime.time, *clipMemory, *clipOutput);
    return u;
}

// Current values stand in only for a non-additive input with default writing off. An additive
// input takes the defaults even then, and so does an input that brings no current values.
const ValueArray* AnimationClipPlayable::Fallback(const AnimationEvalInput& input, const ValueArray* defaults) const
{
    if (!input.additive && !writeDefaults && input.currentValues != nullptr)
        return input.currentValues;
    return defaults;
}

void AnimationClipPlayable::SetTime(double value)
{
    // Saved before the base call replaces the time. The span between the two is what root motion
    // and the reported clip states cover, so a second call in the same step shortens that span to
    // its own part.
    previousTime = time;
    Playable::SetTime(value);
}

ScriptingClassPtr AnimationClipPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses()->AnimationClipPlayable;
}

// Reads the clip constant unchecked, so it may be asked only while a clip is bound.
bool AnimationClipPlayable::LoopBlends() const { return clipConstant->m_LoopTime && clipConstant->m_LoopBlend; }

// Corrects what the motion pass wrote, the root transform and the requested floats. It weights the
// loop blend by lastNormalizedTime, so the clip must already have been sampled at the current
// time.
void AnimationClipPlayable::CorrectMotionValues(const AnimationEvalConstants& c, const AnimationEvalInput& input,
                                                AnimationPoseBuffer& buffer)
{
    // A plain clip that neither loops with blending nor feeds an additive layer keeps its sampled
    // values, and the temporary arrays are never allocated.
    if (!input.additive && !LoopBlends())
        return;
    const ValueBindingIndices indices = IndicesOf(*clipBinding);
    if (c.hasRootTransformValues)
    {
        xform start, stop, reference;
        FillTransformFromClipDeltas(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *clipConstant, indices,
                                    nullptr, start, stop, reference);
        // Both corrections can apply to one clip: the reference is subtracted first, then the loop
        // difference is added at the weight of the current position.
        if (input.additive)
            SubtractTransform(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, reference, *buffer.values);
        if (LoopBlends())
            AddWeightedTransformDifference(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, start, stop,
                                           *buffer.values, lastNormalizedTime);
    }
    if (!input.valuesRequested)
        return;
    // Start, stop and reference get full-size arrays of their own, taken from the playable's
    // allocator and returned before the method ends. If one of them cannot be had, the floats stay
    // as sampled.
    ValueArray* start = NewValueArray(*c.valueConstant, allocator);
    ValueArray* stop = NewValueArray(*c.valueConstant, allocator);
    ValueArray* reference = NewValueArray(*c.valueConstant, allocator);
    if (start != nullptr && stop != nullptr && reference != nullptr)
    {
        FillFloatValuesFromClipDeltas(*clipConstant, indices, input.evalMask, *start, *stop, *reference);
        // The buffer's mask limits the subtraction to floats that were flagged as written.
        if (input.additive)
            SubtractMaskedFloats(*reference, *buffer.mask, *buffer.values);
        if (LoopBlends())
            AddWeightedDifferenceFloats(*start, *stop, *buffer.mask, *buffer.values, lastNormalizedTime);
    }
    FreeValueArray(start, allocator);
    FreeValueArray(stop, allocator);
    FreeValueArray(reference, allocator);
}

// The pose pass's counterpart to the motion correction. It works on a private copy of the buffer's
// flags, because narrowing the flags in the buffer itself would change which values count as
// written.
void AnimationClipPlayable::CorrectPoseValues(const AnimationEvalConstants& c, const AnimationEvalInput& input,
                                              AnimationPoseBuffer& buffer)
{
    if (!input.additive && !LoopBlends())
        return;
    ValueArray* start = NewValueArray(*c.valueConstant, allocator);
    ValueArray* stop = NewValueArray(*c.valueConstant, allocator);
    ValueArray* reference = NewValueArray(*c.valueConstant, allocator);
    ValueFlagArray* transforms = NewValueFlagArray(*c.valueConstant, allocator);
    if (start != nullptr && stop != nullptr && reference != nullptr && transforms != nullptr)
    {
        // The transform values and the floats this pass wrote; the floats the motion pass wrote
        // (outside this pass's mask) were corrected there.
        CopyFlags(*buffer.mask, *transforms);
        // Without an evaluation mask the loop does not run and the copied float flags stay. With
        // one, a float beyond the mask's count is treated like a masked one. If float 0 belonged
        // to the motion pass and kept its flag here, its reference would be subtracted a second
        // time.
        for (uint32_t i = 0; input.evalMask != nullptr && i < transforms->m_FloatCount; ++i)
            if (i >= input.evalMask->m_FloatCount || input.evalMask->m_FloatValues[i] == 0)
                transforms->m_FloatValues[i] = 0;
        // Integers keep their sampled value. They may be instance ids read from the clip's table,
        // and the difference of two ids names nothing.
        for (uint32_t i = 0; i < transforms->m_IntCount; ++i)
            transforms->m_IntValues[i] = 0;
        FillValuesFromClipDeltas(*clipConstant, IndicesOf(*clipBinding), input.evalMask, *start, *stop, *reference);
        if (input.additive)
            SubtractMasked(*reference, *transforms, *buffer.values);
        if (LoopBlends())
            AddWeightedDifference(*start, *stop, *transforms, *buffer.values, lastNormalizedTime);
    }
    FreeValueArray(start, allocator);
    FreeValueArray(stop, allocator);
    FreeValueArray(reference, allocator);
    FreeValueFlagArray(transforms, allocator);
}

void AnimationClipPlayable::EvaluateMotionPass(const AnimationEvalConstants& c, const AnimationEvalInput& input,
                                               AnimationPoseBuffer& buffer)
{
    // Tells the pose pass that the samples are current, so that it does not sample again.
    motionPassDone = 1;
    // Only ever raised here, so root motion noted earlier in the same buffer is kept.
    buffer.hasRootMotion = buffer.hasRootMotion || hasRootCurves != 0;
    if (clipConstant != nullptr)
    {
        const ClipSampleInput sampleInput = SampleInput(input);
        // Root motion compares the clip at the previous time with the clip now.
        ClipSampleBuffer* previous =
            c.MotionOrHuman() ? CreateClipSampleBuffer(*clipConstant->m_Clip, allocator) : nullptr;
        if (previous != nullptr)
        {
            // Sample writes through clipOutput, so the temporary buffer takes its place for the
            // previous time and is swapped out again. The current time has to be sampled second:
            // clipOutput and lastNormalizedTime must hold the present when the fills and the pose
            // pass read them.
            std::swap(clipOutput, previous);
            Sample(sampleInput.previousTime);
            std::swap(clipOutput, previous);
        }
        lastNormalizedTime = Sample(sampleInput.time);
        if (c.hasRootTransformValues || input.valuesRequested)
        {
            const ValueArray& fallback = *Fallback(input, input.Defaults(c));
            const ValueBindingIndices indices = IndicesOf(*clipBinding);
            // The flag given to values that come from the fallback. Defaults are filled in but not
            // flagged as written, while kept scene values are flagged, so they count as this
            // clip's output.
            const uint8_t defaultFlag = writeDefaults ? 0 : 1;
            // The flags start from zero, so that after the fills only the root transform and the
            // requested floats can be set; the other transforms are left to the pose pass.
            ClearFlags(*buffer.mask);
            FillTransformValuesFromCurves(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, fallback,
                                          clipOutput->m_Values, indices, *buffer.values, *buffer.mask, defaultFlag);
            if (input.valuesRequested)
                FillFloatValuesFromCurves(fallback, clipOutput->m_Values, indices, *buffer.values, *buffer.mask,
                                          defaultFlag, input.evalMask);
        }
        // Set only if motion or a human pose was requested and the buffer could be created;
        // otherwise the motion output is not computed from the clip.
        if (previous != nullptr)
        {
            EvaluateClipMotion(*clipConstant, sampleInput, previous->m_Values, clipOutput->m_Values, *buffer.motion,
                               c.humanRequested != 0);
            // Released once the comparison with the present is done; the finishing step needs only
            // the motion and the sampled floats.
            DestroyClipSampleBuffer(previous, allocator);
            FinishClipMotion(c, input, *clipConstant, buffer);
        }
        // Additive layers never contribute root motion.
        if (c.MotionOrHuman() && input.additive)
            buffer.motion->Reset();
        // After the gravity weight took the float as sampled.
        if (c.hasRootTransformValues || input.valuesRequested)
            CorrectMotionValues(c, input, buffer);
        // Comes after the additive reset, so an additive layer caches the emptied motion and the
        // pose pass cannot bring the clip's root motion back.
        if (c.MotionOrHuman() && motionCache != nullptr)
            motionCache->CopyMasked(*buffer.motion, true, true, FullHumanPoseMask());
        return;
    }
    ResetPlayableMotion(buffer);
    if (!c.hasRootTransformValues && !input.valuesRequested)
        return;
    ClearFlags(*buffer.mask);
    // With default writing off, the root transform is flagged as written and its values are copied
    // from the scene below. With it on, the flags stay 0 and no value is touched.
    SetTransformFlags(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *buffer.mask, writeDefaults ? 0 : 1);
    if (writeDefaults || input.currentValues == nullptr)
        return;
    CopyTransformValues(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *input.currentValues,
                        *buffer.values);
    if (input.valuesRequested && input.evalMask != nullptr)
    {
        // Flags and values follow the same mask, so a float that the mask leaves out is neither
        // flagged nor copied.
        CopyFloatFlags(*input.evalMask, *buffer.mask);
        CopyMaskedFloats(*input.currentValues, *buffer.values, *input.evalMask);
    }
}

void AnimationClipPlayable::EvaluatePosePass(const AnimationEvalConstants& c, const AnimationEvalInput& input,
                                             AnimationPoseBufferRef& bufferRef)
{
    // A caller may run the pose pass alone. The motion pass then fills the same buffer first,
    // under the same evaluation mask.
    if (!motionPassDone)
        EvaluateMotionPass(c, input, *bufferRef.buffer);
    AnimationPoseBuffer& buffer = *bufferRef.buffer;
    if (clipConstant != nullptr)
    {
        // The buffer may be a different one from the motion pass's, so the root part of the motion
        // is restored from the cache. The human part follows in the humanoid step.
        if (c.rootMotionRequested && motionCache != nullptr)
            CopyPlayableMotion(AnimationPoseBuffer{nullptr, nullptr, motionCache}, buffer, true, false,
                               FullHumanPoseMask());
        // This pass completes from the Animator's defaults, never from an override.
        const ValueArray& fallback = *Fallback(input, c.defaultValues);
        FillValuesFromCurves(fallback, clipOutput->m_Values, IndicesOf(*clipBinding), uint32_t(c.referenceStride),
                             *buffer.values, *buffer.mask, writeDefaults ? 0 : 1, input.evalMask);
        // Must follow the fill, which supplies both the values to correct and the flags that
        // choose them.
        CorrectPoseValues(c, input, buffer);
    }
    else
    {
        if (writeDefaults)
        {
            ClearFlags(*buffer.mask);
        }
        else
        {
            // The order matters: everything is flagged, then the root transform is taken out
            // because the motion pass handles it, then the float flags are replaced by the mask's.
            // The final copy moves just what is still flagged.
            SetAllFlags(*buffer.mask, 1);
            ClearTransformFlags(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *buffer.mask);
            if (input.evalMask != nullptr)
                CopyFloatFlags(*input.evalMask, *buffer.mask);
            if (input.currentValues != nullptr)
                CopyMaskedValues(*input.currentValues, *buffer.values, *buffer.mask);
        }
    }
    if (c.humanRequested)
        EvaluateHumanoidStep(input, bufferRef);
    // Cleared last, so that the next evaluation samples the clip anew.
    motionPassDone = 0;
}

// Runs at the end of the pose pass, since it reads the curves and the cached motion that the
// earlier steps left. It raises the IK requests, fills the human pose, and on an additive input
// turns that pose into a difference.
void AnimationClipPlayable::EvaluateHumanoidStep(const AnimationEvalInput& input, AnimationPoseBufferRef& bufferRef)
{
    // The feet goals come from the clip's goal curves; without them they would stand at the body.
    if (hasFootGoalCurves != 0)
        bufferRef.footIKApplied |= applyFootIK;
    bufferRef.playableIKApplied |= applyPlayableIK;
    AnimationPoseBuffer& buffer = *bufferRef.buffer;
    buffer.humanPoseWritten = buffer.humanPoseWritten || hasHumanCurves != 0;
    // Without a clip, both the motion and the human poses are reset, and there is nothing to
    // evaluate.
    if (clipConstant == nullptr)
    {
        ResetPlayableMotion(buffer);
        ResetPlayableHumanPoses(buffer);
        return;
    }
    if (motionCache == nullptr)
        return;
    // The flags are the reverse of the root copy in the pose pass: here the human part is taken
    // and the root part is left alone.
    if (buffer.motion != nullptr)
        buffer.motion->CopyMasked(*motionCache, false, true, FullHumanPoseMask());
    HumanPose* pose = buffer.humanPose;
    if (pose == nullptr)
        return;
    EvaluateClipHumanPose(*clipConstant, SampleInput(input), clipOutput->m_Values, *motionCache, *pose);
    // A full pose is final. An additive one is reduced by a reference: a muscle at 1.0 whose curve
    // starts at 0.75 leaves 0.25, and a reference pose array holding 0.5 for it leaves 0.5.
    if (!input.additive)
        return;
    // The reference stands at the pose's root, so only the body-relative difference remains.
    HumanPose reference = *pose;
    // The reference pose array is read like a clip output, so it must cover every curve.
    if (clipConstant->m_ValueArrayReferencePoseCount != 0 &&
        clipConstant->m_ValueArrayReferencePoseCount >= ClipCurveCount(*clipConstant))
        ClipHumanPoseFromValues(*clipConstant, clipConstant->m_ValueArrayReferencePose.Get(), reference);
    else
        ClipHumanPoseFromStartValues(*clipConstant, clipConstant->m_ValueArrayDelta.Get(), reference);
    // Goals are composed onto the same root as the pose. With equal roots on both sides, the
    // body's own placement drops out of the difference.
    reference.m_RootX = pose->m_RootX;
    for (HumanGoal& goal : reference.m_GoalArray)
        goal.m_X = Compose(pose->m_RootX, goal.m_X);
    // The pose is both the first operand and the result, so the reference must be complete before
    // this call.
    HumanPose::Difference(*pose, *pose, reference);
}

void AnimationClipPlayable::CollectClips(dynamic_array<Object*>& list)
{
    if (clip != nullptr)
        list.push_back(clip);
    AnimationPlayable::CollectClips(list);
}

// The playable lists itself even without a clip, unlike the clip list above, which takes no null.
void AnimationClipPlayable::CollectClipPlayables(dynamic_array<AnimationPlayable*>& list)
{
    list.push_back(this);
    AnimationPlayable::CollectClipPlayables(list);
}

// Takes the first entry whose clip is this clip's runtime asset, compared by address. If none
// matches, clipConstant stays null and the passes run their no-clip branches, but the base class
// is bound all the same.
void AnimationClipPlayable::Bind(const AnimationEvalConstants& constants)
{
    // A motion pass from before the binding must not stand in for sampling the new clip.
    motionPassDone = 0;
    const ClipMuscleConstant* runtime = clip != nullptr ? clip->GetRuntimeAsset() : nullptr;
    for (uint32_t i = 0; !bound && runtime != nullptr && i < constants.clipBindingCount; ++i)
    {
        const ClipBindingEntry& entry = constants.clipBindings[i];
        if (entry.m_Clip != runtime)
            continue;
        clipConstant = runtime;
        // The first positive weight after binding therefore counts as an entry.
        previousWeight = 0.0f;
        hasRootCurves |= ClipHasRootCurves(*runtime) || ClipHasMotionCurves(*runtime) ? 1 : 0;
        hasHumanCurves |= ClipHasHumanCurves(*runtime) ? 1 : 0;
        // Assigned rather than accumulated, so a clip without goal curves switches the feet
        // request off.
        hasFootGoalCurves = ClipHasFootGoalCurves(*runtime) ? 1 : 0;
        // The entry is kept by address, so the constants' binding array has to stay in place until
        // Unbind.
        clipBinding = &entry;
        const uint32_t curveCount = constants.rootTransformFlag ? entry.m_Count : ClipCurveCount(*runtime);
        clipMemory = CreateClipCursor(*runtime->m_Clip, curveCount, allocator);
        clipOutput = CreateClipSampleBuffer(*runtime->m_Clip, allocator);
        // Built in a raw block of the allocator, which is why Unbind hands it to ReleaseBlock
        // instead of deleting it. Elsewhere a null cache means that neither motion nor a human
        // pose was requested.
        if (constants.MotionOrHuman())
            motionCache = new (allocator.Allocate(sizeof(MotionOutput), alignof(MotionOutput))) MotionOutput();
        break;
    }
    AnimationPlayable::Bind(constants);
}

void AnimationClipPlayable::Unbind()
{
    // The bound state is shared with the base class, so it is tested here before the base call
    // runs.
    if (bound)
    {
        DestroyClipCursor(clipMemory, allocator);
        DestroyClipSampleBuffer(clipOutput, allocator);
        ReleaseBlock(motionCache, allocator);
        clipMemory = nullptr;
        clipOutput = nullptr;
        motionCache = nullptr;
        // A null constant sends later passes to their no-clip branches, away from the buffers just
        // freed.
        clipConstant = nullptr;
        clipBinding = nullptr;
        hasFootGoalCurves = 0;
    }
    AnimationPlayable::Unbind();
}

void AnimationClipPlayable::GatherClipStates(dynamic_array<ClipState>& list, float weight)
{
    if (clip == nullptr || clipConstant == nullptr || clipConstant->m_Clip.IsNull())
        return;
    // Entry and exit are changes from or to exactly 0, so the old weight has to be read before the
    // new one replaces it.
    const bool entering = weight > 0.0f && previousWeight == 0.0f;
    const bool leaving = weight == 0.0f && previousWeight > 0.0f;
    previousWeight = weight;
    // The leaving case adds one last record at weight 0, which lets the final stretch of the clip
    // be reported. At the next call both weights are 0 and nothing is added.
    if (weight > 0.0f || entering || leaving)
    {
        ClipState& state = list.emplace_back();
        state.clip = clip;
        std::copy(std::begin(stateIds), std::end(stateIds), state.stateIds);
        std::copy(std::begin(stateSpeed), std::end(stateSpeed), state.stateSpeed);
        state.stateLoop = stateLoop;
        state.clipInstanceId = clip->GetInstanceID();
        state.weight = weight;
        // The state's speed parameter, which the state machine writes with the state's timing.
        state.speed = clipSpeed * (stateTiming != nullptr ? stateSpeed[3] : 1.0f);
        state.reachesCycleEnd = 1;

        const float length = ClipLength();
        const float divisor = length != 0.0f ? length : 1.0f;
        // A time parameter replaces the playable's time for both ends of the span; the previous
        // value alone decides, with -1 meaning not driven.
        const bool driven = timeParameterPrevious >= 0.0f;
        const float previousNormalized = driven ? timeParameterPrevious : float(previousTime) / divisor;
        const float currentNormalized = driven ? timeParameterCurrent : float(time) / divisor;
        float u = 0.0f;
        float previousCycle = 0.0f;
        float currentCycle = 0.0f;
        const float offset = clipConstant->m_CycleOffset + cycleOffset;
        const bool backwards = time < 0.0;
        // Mapped as the clip is sampled; the speed parameter's sign already runs the time backwards.
        float previous = ComputeClipTime(clipConstant->m_LoopTime, u, previousCycle, backwards, previousNormalized,
                                         clipConstant->m_StartTime, clipConstant->m_StopTime, offset, clipSpeed)
                             .time;
        // With a length of 2, going from 1.5 to 5.5 maps to 1.5 in cycle 0 and 1.5 in cycle 2. The
        // two cycles between them add 2 * 2, so the current time is reported as 5.5 and the span
        // stays 4 long.
        float current = ComputeClipTime(clipConstant->m_LoopTime, u, currentCycle, backwards, currentNormalized,
                                        clipConstant->m_StartTime, clipConstant->m_StopTime, offset, clipSpeed)
                            .time;
        // Whole cycles passed between the two times carry the current time past the wrap.
        if (currentCycle > previousCycle && state.speed > 0.0f)
            current += length * (currentCycle - previousCycle);
        else if (currentCycle < previousCycle && state.speed < 0.0f)
            current -= length * (previousCycle - currentCycle);
        // An event at the very start is crossed by a clip that starts playing.
        if (entering)
            previous -= std::copysign(kEnteringOffset, state.speed);
        // Runs after the whole cycles were added, so that the exit is compared with the unwrapped
        // current time.
        if (leaving)
            ClampToStateExit(state, length, previous, current);
        state.previousTime = previous;
        state.currentTime = current;
    }
    AnimationPlayable::GatherClipStates(list, weight);
}

void AnimationClipPlayable::ClampToStateExit(ClipState& state, float length, float& previous, float& current) const
{
    // A clip that does not loop, or that no state machine times, keeps its span as it is.
    if (!clipConstant->m_LoopTime || stateTiming == nullptr)
        return;
    // The transition that took the state away started at its exit time and lasted its duration,
    // in seconds when fixed, else in passes through the state.
    float u = 0.0f;
    float cycle = 0.0f;
    float exit =
        ComputeClipTime(true, u, cycle, time < 0.0, stateTiming->m_TransitionStartTime, clipConstant->m_StartTime,
                        clipConstant->m_StopTime, clipConstant->m_CycleOffset + cycleOffset, clipSpeed)
            .time;
    // An exit on a whole pass is the end of that pass, not the start of the next.
    if (cycle != 0.0f && u == 0.0f)
        exit += length;
    // On a clip of length 2, an exit at 0.5 of the pass lies at second 1. A duration of 0.25
    // passes adds 0.5 and gives 1.5.
    exit +=
        stateTiming->m_FixedTransition ? stateTiming->m_TransitionDuration : stateTiming->m_TransitionDuration * length;
    // Removes the rounding left by the steps above, since the whole-pass test below compares
    // exactly.
    if (std::fabs(exit - clipConstant->m_StopTime) < kExitAtStop)
        exit = clipConstant->m_StopTime;
    // The exit has not been reached yet, so the span is not cut short.
    if (exit > current)
        return;
    current = exit;
    // An exit at 2 on a clip of length 2 is exactly 1 pass, which clears the cycle-end mark; an
    // exit at 1.5 is 0.75 of a pass and leaves it set.
    const float passes = exit / (length != 0.0f ? length : 1.0f);
    if (passes == std::trunc(passes))
        state.reachesCycleEnd = 0;
    // Keeps the span from running backwards when the exit lies before the previous time; it
    // becomes empty at the exit.
    if (current < previous)
        previous = current;
}

Object* AnimationClipPlayable::GetAnimatedObject() const { return clip; }

// Sets what the next gathering compares with: after 0 a positive weight counts as entering, and
// after a positive value a weight of 0 counts as leaving.
void AnimationClipPlayable::SetPreviousWeight(float weight) { previousWeight = weight; }

void AnimationClipPlayable::SetClip(AnimationClip* value)
{
    // Setting the same clip again leaves the binding, and with it the cursor and the cache,
    // untouched.
    if (value == clip)
        return;
    clip = value;
    // Bind skips its search while the playable is bound, so an Unbind has to come before the Bind
    // that takes up the new clip.
    MarkBindingsDirty(*this);
}
