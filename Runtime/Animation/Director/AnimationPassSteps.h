#pragma once
// The steps of the two evaluation passes that blend several animation playables into one buffer:
// prepare the buffer, add one playable's result with its weight, and complete what the weights
// left below 1 from the default values (an empty step for no playable at all). The mixer and the
// Animator's own evaluation share them.
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

namespace animation_pass
{
using namespace vintral;

inline void ClearRootFlags(const AnimationEvalConstants& c, ValueFlagArray& flags)
{
    ClearTransformFlags(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, flags);
}

struct MotionPass
{
    const AnimationEvalConstants& c;
    const AnimationEvalInput& input;

    AnimationPoseBufferRef* CallerRef() const { return nullptr; }
    void Evaluate(AnimationPlayable& child, AnimationPoseBuffer& target, AnimationPoseBufferRef&) const
    {
        child.EvaluateMotionPass(c, input, target);
    }
    void Empty(AnimationPoseBuffer& buffer) const
    {
        if (c.hasRootTransformValues)
            ClearRootFlags(c, *buffer.m_Flags);
        if (input.valuesRequested)
            ClearFloatFlags(*buffer.m_Flags);
        ResetPlayableMotion(buffer);
    }
    void Prepare(AnimationPoseBuffer& buffer) const
    {
        if (c.MotionOrHuman())
            buffer.m_Motion->ResetForSum();
        if (c.hasRootTransformValues)
            ClearRootFlags(c, *buffer.m_Flags);
        if (input.valuesRequested)
            ClearFloatFlags(*buffer.m_Flags);
    }
    void Accumulate(const AnimationPoseBuffer& scratch, const AnimationPoseBufferRef&, AnimationPoseBuffer& buffer,
                    ValueWeightArray& weights, float weight) const
    {
        buffer.m_MotionFlag = buffer.m_MotionFlag || scratch.m_MotionFlag;
        if (c.MotionOrHuman())
            buffer.m_Motion->AddWeighted(*scratch.m_Motion, c.rootMotionRequested != 0, c.humanRequested != 0,
                                         input.HumanMask(), weight);
        if (c.hasRootTransformValues)
            AccumulateWeightedTransform(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *scratch.m_Values,
                                        *scratch.m_Flags, *buffer.m_Values, *buffer.m_Flags, weights, weight);
        if (input.valuesRequested)
            AccumulateWeightedFloats(*scratch.m_Values, *scratch.m_Flags, *buffer.m_Values, *buffer.m_Flags, weights,
                                     weight);
    }
    void Complete(AnimationPoseBuffer& buffer, const ValueWeightArray& weights, float total) const
    {
        const ValueArray* defaults = input.additive ? nullptr : input.Defaults(c);
        if (c.hasRootTransformValues)
            CompleteTransformWithDefaults(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, defaults,
                                          *buffer.m_Flags, weights, *buffer.m_Values);
        if (input.valuesRequested)
            CompleteFloatsWithDefaults(defaults, *buffer.m_Flags, weights, *buffer.m_Values);
        if (c.MotionOrHuman())
            buffer.m_Motion->FinishSum(c.rootMotionRequested != 0, c.humanRequested != 0, input.HumanMask(), &total);
    }
};

struct PosePass
{
    const AnimationEvalConstants& c;
    const AnimationEvalInput& input;
    AnimationPoseBufferRef& ref;

    AnimationPoseBufferRef* CallerRef() const { return &ref; }
    void Evaluate(AnimationPlayable& child, AnimationPoseBuffer&, AnimationPoseBufferRef& target) const
    {
        child.EvaluatePosePass(c, input, target);
    }
    void Empty(AnimationPoseBuffer& buffer) const
    {
        ClearFlags(*buffer.m_Flags);
        ResetPlayableHumanPoses(buffer);
    }
    void Prepare(AnimationPoseBuffer& buffer) const
    {
        ClearFlags(*buffer.m_Flags);
        if (c.humanRequested)
            for (HumanPose* pose : buffer.m_HumanPoses)
                if (pose != nullptr)
                    pose->ResetForSum();
    }
    void Accumulate(const AnimationPoseBuffer& scratch, const AnimationPoseBufferRef& scratchRef,
                    AnimationPoseBuffer& buffer, ValueWeightArray& weights, float weight) const
    {
        AccumulateWeighted(*scratch.m_Values, *scratch.m_Flags, *buffer.m_Values, *buffer.m_Flags, weights, weight);
        if (!c.humanRequested)
            return;
        ref.footIKApplied |= scratchRef.footIKApplied;
        buffer.m_HumanPosesFlag = buffer.m_HumanPosesFlag || scratch.m_HumanPosesFlag;
        for (int k = 0; k < 2; ++k)
            if (buffer.m_HumanPoses[k] != nullptr && scratch.m_HumanPoses[k] != nullptr)
                buffer.m_HumanPoses[k]->AddWeighted(*scratch.m_HumanPoses[k], weight);
    }
    void Complete(AnimationPoseBuffer& buffer, const ValueWeightArray& weights, float total) const
    {
        CompleteWithDefaults(input.additive ? nullptr : input.Defaults(c), *buffer.m_Flags, weights, *buffer.m_Values);
        if (c.humanRequested)
            for (HumanPose* pose : buffer.m_HumanPoses)
                if (pose != nullptr)
                    pose->FinishSum(total);
    }
};
} // namespace animation_pass
