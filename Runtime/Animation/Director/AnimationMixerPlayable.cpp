#include "Runtime/Animation/Director/AnimationMixerPlayable.h"

#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

using namespace vintral;

namespace
{
void ClearRootFlags(const AnimationEvalConstants& c, ValueFlagArray& flags)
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
            ClearRootFlags(c, *buffer.mask);
        if (input.valuesRequested)
            ClearFloatFlags(*buffer.mask);
        ResetPlayableMotion(buffer);
    }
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
        if (c.humanRequested)
            for (HumanPose* pose : {buffer.humanPose, buffer.baseHumanPose})
                if (pose != nullptr)
                    pose->ResetForSum();
    }
    void Accumulate(const AnimationPoseBuffer& scratch, const AnimationPoseBufferRef& scratchRef,
                    AnimationPoseBuffer& buffer, ValueWeightArray& weights, float weight) const
    {
        AccumulateWeighted(*scratch.values, *scratch.mask, *buffer.values, *buffer.mask, weights, weight);
        if (!c.humanRequested)
            return;
        ref.footIKApplied |= scratchRef.footIKApplied;
        buffer.humanPoseWritten = buffer.humanPoseWritten || scratch.humanPoseWritten;
        for (auto [to, from] :
             {std::pair{buffer.humanPose, scratch.humanPose}, std::pair{buffer.baseHumanPose, scratch.baseHumanPose}})
            if (to != nullptr && from != nullptr)
                to->AddWeighted(*from, weight);
    }
    void Complete(AnimationPoseBuffer& buffer, const ValueWeightArray& weights, float total) const
    {
        CompleteWithDefaults(input.additive ? nullptr : input.Defaults(c), *buffer.mask, weights, *buffer.values);
        if (c.humanRequested)
            for (HumanPose* pose : {buffer.humanPose, buffer.baseHumanPose})
                if (pose != nullptr)
                    pose->FinishSum(total);
    }
};

template <class Pass>
void Blend(const Pass& pass, const dynamic_array<WeightedAnimationPlayable>& inputs, AnimationPoseBuffer& buffer,
           memory::Allocator& allocator)
{
    if (inputs.empty())
    {
        pass.Empty(buffer);
        return;
    }
    if (inputs.size() == 1 && inputs[0].weight == 1.0f)
    {
        AnimationPoseBufferRef direct{&buffer};
        AnimationPoseBufferRef* callerRef = pass.CallerRef();
        pass.Evaluate(*inputs[0].playable, buffer, callerRef != nullptr ? *callerRef : direct);
        return;
    }

    const AnimationEvalConstants& c = pass.c;
    ValueWeightArray* weightSums = NewValueWeightArray(*c.valueConstant, allocator);
    AnimationPoseBuffer* scratch = CreateAnimationPoseBuffer(*c.valueConstant, c.MotionOrHuman(), c.humanRequested != 0,
                                                             c.skipBasePose != 0, allocator);
    if (weightSums == nullptr || scratch == nullptr)
    {
        pass.Empty(buffer);
    }
    else
    {
        pass.Prepare(buffer);
        float total = 0.0f;
        for (const WeightedAnimationPlayable& contribution : inputs)
        {
            AnimationPoseBufferRef scratchRef{scratch};
            pass.Evaluate(*contribution.playable, *scratch, scratchRef);
            pass.Accumulate(*scratch, scratchRef, buffer, *weightSums, contribution.weight);
            total += contribution.weight;
        }
        pass.Complete(buffer, *weightSums, total);
    }
    FreeValueWeightArray(weightSums, allocator);
    DestroyAnimationPoseBuffer(scratch, allocator);
}
} // namespace

ScriptingClassPtr AnimationMixerPlayable::GetScriptClass() const
{
    return GetAnimationScriptingClasses()->AnimationMixerPlayable;
}

dynamic_array<WeightedAnimationPlayable> AnimationMixerPlayable::ContributingInputs()
{
    dynamic_array<WeightedAnimationPlayable> inputs(kMemTempAlloc);
    for (int32_t i = 0; i < GetInputCount(); ++i)
    {
        const float weight = GetInputWeight(i);
        if (!(weight > 0.0f))
            continue;
        AnimationPlayable* child = FindAnimationInput(this, i);
        if (child != nullptr && child->delay <= 0.0)
            inputs.push_back({child, weight});
    }
    return inputs;
}

void BlendMotionPasses(const dynamic_array<WeightedAnimationPlayable>& inputs, const AnimationEvalConstants& constants,
                       const AnimationEvalInput& input, AnimationPoseBuffer& buffer, memory::Allocator& allocator)
{
    Blend(MotionPass{constants, input}, inputs, buffer, allocator);
}

void BlendPosePasses(const dynamic_array<WeightedAnimationPlayable>& inputs, const AnimationEvalConstants& constants,
                     const AnimationEvalInput& input, AnimationPoseBufferRef& bufferRef, memory::Allocator& allocator)
{
    Blend(PosePass{constants, input, bufferRef}, inputs, *bufferRef.buffer, allocator);
}

void AnimationMixerPlayable::EvaluateMotionPass(const AnimationEvalConstants& constants,
                                                const AnimationEvalInput& input, AnimationPoseBuffer& buffer)
{
    BlendMotionPasses(ContributingInputs(), constants, input, buffer, allocator);
}

void AnimationMixerPlayable::EvaluatePosePass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                                              AnimationPoseBufferRef& bufferRef)
{
    BlendPosePasses(ContributingInputs(), constants, input, bufferRef, allocator);
}
