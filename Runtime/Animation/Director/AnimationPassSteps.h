/*
 * Gives a blend routine two interchangeable sets of steps with the same method names, to be used
 * as a template argument. For a blend the order is Prepare once, then Evaluate and Accumulate for
 * each playable, then Complete once; Empty stands alone in place of all of these. Accumulate
 * records in the weight array how much weight each value received, and Complete reads it to find
 * what is left to fill. The motion steps touch the root transform, the motion data and requested
 * floats, while the pose steps cover all values and the human poses.
 */
#pragma once
// The steps of the two evaluation passes that blend several animation playables into one buffer:
// prepare the buffer, add one playable's result with its weight, and complete what the weights
// left below 1 from the default values (an empty step for no playable at all). The mixer and the
// Animator's own evaluation share them.
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

#include <initializer_list>
#include <utility>

namespace animation_pass
{
using namespace vintral;

inline void ClearRootFlags(const AnimationEvalConstants& c, ValueFlagArray& flags)
{
    ClearTransformFlags(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, flags);
}

// Holds references only, so it must not outlive the constants and the input it was made from.
struct MotionPass
{
    const AnimationEvalConstants& c;
    const AnimationEvalInput& input;

    // The motion pass writes to a plain buffer, so there is no caller's ref to pass on.
    AnimationPoseBufferRef* CallerRef() const { return nullptr; }
    void Evaluate(AnimationPlayable& child, AnimationPoseBuffer& target, AnimationPoseBufferRef&) const
    {
        child.EvaluateMotionPass(c, input, target);
    }
    // Clears only the flags this pass is responsible for; those of other values stay as they are.
    void Empty(AnimationPoseBuffer& buffer) const
    {
        if (c.hasRootTransformValues)
            ClearRootFlags(c, *buffer.mask);
        if (input.valuesRequested)
            ClearFloatFlags(*buffer.mask);
        ResetPlayableMotion(buffer);
    }
    // Sums are built up in place, so the motion data and the flags must be reset before the first
    // Accumulate, or old results would count as a contribution.
    void Prepare(AnimationPoseBuffer& buffer) const
    {
        if (c.MotionOrHuman())
            buffer.motion->ResetForSum();
        if (c.hasRootTransformValues)
            ClearRootFlags(c, *buffer.mask);
        if (input.valuesRequested)
            ClearFloatFlags(*buffer.mask);
    }
    void Accumulate(const AnimationPoseBuffer& scratch, const AnimationPoseBufferRef&, AnimationPoseBuffer& buffer,
                    ValueWeightArray& weights, float weight) const
    {
        buffer.hasRootMotion = buffer.hasRootMotion || scratch.hasRootMotion;
        if (c.MotionOrHuman())
            buffer.motion->AddWeighted(*scratch.motion, c.rootMotionRequested != 0, c.humanRequested != 0,
                                       input.HumanMask(), weight);
        if (c.hasRootTransformValues)
            AccumulateWeightedTransform(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *scratch.values,
                                        *scratch.mask, *buffer.values, *buffer.mask, weights, weight);
        if (input.valuesRequested)
            AccumulateWeightedFloats(*scratch.values, *scratch.mask, *buffer.values, *buffer.mask, weights, weight);
    }
    void Complete(AnimationPoseBuffer& buffer, const ValueWeightArray& weights, float total) const
    {
        // Additive values are offsets, so a missing share means less offset, not more default: an
        // offset of 2 at weight 0.5 stays 1.
        const ValueArray* defaults = input.additive ? nullptr : input.Defaults(c);
        if (c.hasRootTransformValues)
            CompleteTransformWithDefaults(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, defaults,
                                          *buffer.mask, weights, *buffer.values);
        if (input.valuesRequested)
            CompleteFloatsWithDefaults(defaults, *buffer.mask, weights, *buffer.values);
        if (c.MotionOrHuman())
            buffer.motion->FinishSum(c.rootMotionRequested != 0, c.humanRequested != 0, input.HumanMask(), &total);
    }
};

struct PosePass
{
    const AnimationEvalConstants& c;
    const AnimationEvalInput& input;
    AnimationPoseBufferRef& ref;

    AnimationPoseBufferRef* CallerRef() const { return &ref; }
    // The buffer parameter is unused because the ref already names the target.
    void Evaluate(AnimationPlayable& child, AnimationPoseBuffer&, AnimationPoseBufferRef& target) const
    {
        child.EvaluatePosePass(c, input, target);
    }
    void Empty(AnimationPoseBuffer& buffer) const
    {
        ClearFlags(*buffer.mask);
        ResetPlayableHumanPoses(buffer);
    }
    void Prepare(AnimationPoseBuffer& buffer) const
    {
        ClearFlags(*buffer.mask);
        // Either pose may be null, depending on how the buffer was created, so each is tested on
        // its own.
        if (c.humanRequested)
            for (HumanPose* pose : {buffer.humanPose, buffer.baseHumanPose})
                if (pose != nullptr)
                    pose->ResetForSum();
    }
    void Accumulate(const AnimationPoseBuffer& scratch, const AnimationPoseBufferRef& scratchRef,
                    AnimationPoseBuffer& buffer, ValueWeightArray& weights, float weight) const
    {
        AccumulateWeighted(*scratch.values, *scratch.mask, *buffer.values, *buffer.mask, weights, weight);
        // Without a humanoid request the foot IK flag and the human poses stay untouched.
        if (!c.humanRequested)
            return;
        // Goes to the caller's ref, not to the scratch one; a single contributor is enough to
        // raise it.
        ref.footIKApplied |= scratchRef.footIKApplied;
        buffer.humanPoseWritten = buffer.humanPoseWritten || scratch.humanPoseWritten;
        // Pairs each pose with its counterpart and adds it only if both buffers have it.
        for (auto [to, from] :
             {std::pair{buffer.humanPose, scratch.humanPose}, std::pair{buffer.baseHumanPose, scratch.baseHumanPose}})
            if (to != nullptr && from != nullptr)
                to->AddWeighted(*from, weight);
    }
    void Complete(AnimationPoseBuffer& buffer, const ValueWeightArray& weights, float total) const
    {
        CompleteWithDefaults(input.additive ? nullptr : input.Defaults(c), *buffer.mask, weights, *buffer.values);
        // Human poses have no entry in the weight array, so they are finished with the plain total
        // of the weights.
        if (c.humanRequested)
            for (HumanPose* pose : {buffer.humanPose, buffer.baseHumanPose})
                if (pose != nullptr)
                    pose->FinishSum(total);
    }
};
} // namespace animation_pass
