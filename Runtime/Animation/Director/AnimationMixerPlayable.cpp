/*
 * Blends animation inputs by weight, with one shared routine for the motion pass and the pose
 * pass. Each entry point gathers the inputs that count, wraps its arguments in a pass object and
 * hands both to Blend, which runs that object's steps in order: prepare once, evaluate and
 * accumulate per input, complete once.
 */
#include "Runtime/Animation/Director/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/AnimationPassSteps.h"

#include "Modules/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

#include <cstdint>

using namespace vintral;
using animation_pass::MotionPass;
using animation_pass::PosePass;

namespace
{
// Pass supplies the steps, so the control flow here is the same for both passes. Scratch memory
// comes from the given allocator and is released before returning.
template <class Pass>
void Blend(const Pass& pass, const dynamic_array<WeightedAnimationPlayable>& inputs, AnimationPoseBuffer& buffer,
           memory::Allocator& allocator)
{
    if (inputs.empty())
    {
        pass.Empty(buffer);
        return;
    }
    // The comparison is exact: at 0.999 an input takes the general path, and the missing 0.001
    // comes from the defaults.
    if (inputs.size() == 1 && inputs[0].weight == 1.0f)
    {
        AnimationPoseBufferRef direct{&buffer};
        // The pose pass offers the caller's ref, so that what the child records in it reaches the
        // caller. The motion pass has none and gets the local one.
        AnimationPoseBufferRef* callerRef = pass.CallerRef();
        pass.Evaluate(*inputs[0].playable, buffer, callerRef != nullptr ? *callerRef : direct);
        return;
    }

    const AnimationEvalConstants& c = pass.c;
    ValueWeightArray* weightSums = NewValueWeightArray(*c.valueConstant, allocator);
    AnimationPoseBuffer* scratch = CreatePoseBufferFor(c, allocator);
    // If either allocation fails, the result is the same as with no inputs; both pointers still go
    // through the release calls below.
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
            // A new ref per input keeps one child's foot IK flag from being counted for the next.
            AnimationPoseBufferRef scratchRef{scratch};
            pass.Evaluate(*contribution.playable, *scratch, scratchRef);
            pass.Accumulate(*scratch, scratchRef, buffer, *weightSums, contribution.weight);
            total += contribution.weight;
        }
        pass.Complete(buffer, *weightSums, total);
    }
    FreeValueWeightArray(weightSums, allocator);
    DestroyPlayableEvalOutput(scratch, allocator);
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
        // Written as a negation so that a NaN weight is skipped too.
        if (!(weight > 0.0f))
            continue;
        AnimationPlayable* child = FindAnimationInput(this, i);
        // A positive delay means not started. Its weight is not shared out among the others, so
        // the defaults fill the gap.
        if (child != nullptr && child->delay <= 0.0)
            inputs.push_back({child, weight});
    }
    return inputs;
}

void AnimationMixerPlayable::EvaluateMotionPass(const AnimationEvalConstants& constants,
                                                const AnimationEvalInput& input, AnimationPoseBuffer& buffer)
{
    Blend(MotionPass{constants, input}, ContributingInputs(), buffer, allocator);
}

void AnimationMixerPlayable::EvaluatePosePass(const AnimationEvalConstants& constants, const AnimationEvalInput& input,
                                              AnimationPoseBufferRef& bufferRef)
{
    Blend(PosePass{constants, input, bufferRef}, ContributingInputs(), *bufferRef.buffer, allocator);
}
