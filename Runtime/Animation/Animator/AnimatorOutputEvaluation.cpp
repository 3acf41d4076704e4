/*
 * Evaluates the outputs that drive one Animator and puts their result into the caller's buffer. A
 * single output of weight 1 is evaluated straight into that buffer; otherwise the outputs pass one
 * after another through a scratch buffer and are added by weight. The loop is the same for the
 * motion and the pose pass, and a table of four function pointers over a shared context supplies
 * what differs. For a blend, the scratch and the weight sums must be prepared beforehand, and the
 * caller completes the sum from the weights gathered in the context.
 */
#include "Runtime/Animation/Animator/AnimatorOutputEvaluation.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorAvatarData.h"
#include "Runtime/Animation/Director/AnimationPassSteps.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Vintral/AnimationPoseBuffer.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Director/Core/Playable.h"

AnimatorJobRecord::AnimatorJobRecord(Animator& owner, AnimatorOutputEntry entry)
    : constants(&owner.GetEvalConstants()), animator(&owner)
{
    GameObject* gameObject = owner.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    // The hierarchy stays null when the Animator has no game object, no transform or a transform
    // without a hierarchy.
    if (transform != nullptr && transform->HasHierarchy())
        hierarchy = transform->GetTransformAccess().hierarchy;
    outputs.push_back(entry);
}

void AnimatorJobRecord::AddOutput(AnimatorOutputEntry entry, bool controllerPlayable)
{
    // Inserting at the front shifts the entries already there: [first, other] becomes [controller,
    // first, other].
    if (controllerPlayable)
        outputs.insert(outputs.begin(), entry);
    else
        outputs.push_back(entry);
}

namespace
{
// Depth first: a playable whose bindings are dirty or that is not bound binds again; then its
// inputs; then nothing below it is dirty any more.
void RebindChain(AnimationPlayable& playable, const AnimationEvalConstants& constants)
{
    if (playable.bindingsDirty != 0 || playable.bound == 0)
    {
        playable.Unbind();
        playable.Bind(constants);
    }
    // The inputs are visited even when this playable was clean, because a dirty one can lie
    // several levels down. An input without an animation playable is skipped.
    for (int32_t i = 0; i < playable.GetInputCount(); ++i)
        if (AnimationPlayable* child = FindAnimationInput(&playable, i))
            RebindChain(*child, constants);
    // Cleared after the recursion, when the inputs below have been bound where needed.
    // EvaluateAnimatorOutputs reads this flag to skip the walk on later passes.
    playable.childBindingsDirty = 0;
}

// Takes the entry's source itself or nothing; unlike FindAnimationInputOfOutput it does not search
// through a source of another kind.
AnimationPlayable* AnimationSourceOf(const AnimatorOutputEntry& entry)
{
    Playable* source = entry.source.Resolve();
    return source != nullptr && source->kind == kAnimationPlayableKind ? dynamic_cast<AnimationPlayable*>(source)
                                                                       : nullptr;
}

// What a pass leaves in the scratch buffer does not reach the next: no value marked, no motion,
// no human pose. Its values are read only where its mask is set.
void ResetScratch(vintral::AnimationPoseBuffer& scratch)
{
    vintral::ClearFlags(*scratch.mask);
    vintral::ResetPlayableMotion(scratch);
    // The pose pointers are null in a scratch made without a human pose, and the base pose can be
    // missing alone.
    for (vintral::HumanPose* pose : {scratch.humanPose, scratch.baseHumanPose})
        if (pose != nullptr)
            *pose = vintral::HumanPose();
    scratch.humanPoseWritten = false;
}

// The steps are plain function pointers and capture nothing, so their state comes through this
// pointer. The context must outlive the steps made over it.
AnimatorPassContext& ContextOf(void* context) { return *static_cast<AnimatorPassContext*>(context); }

animation_pass::MotionPass MotionOf(const AnimatorPassContext& c) { return {*c.constants, *c.input}; }

// The pass's mask is all the target keeps; the evaluated values go to the scene's values.
void WriteEvaluatedValues(const AnimatorPassContext& c, vintral::AnimationPoseBuffer& target)
{
    if (target.mask == nullptr || target.values == nullptr)
        return;
    // Narrow the mask before the copy, so values the pass did not ask for keep what the scene
    // holds.
    if (c.input->evalMask != nullptr)
        vintral::IntersectFlags(*c.input->evalMask, *target.mask);
    // No copy when the target already is the scene's own array.
    if (c.sceneValues != nullptr && c.sceneValues != target.values)
        vintral::CopyMaskedValues(*target.values, *c.sceneValues, *target.mask);
}
} // namespace

bool AnimatorOutputsBlend(const dynamic_array<AnimatorOutputEntry>& outputs)
{
    // The comparison is exact. A single output of weight 0.5 blends, since the direct path would
    // ignore its weight.
    return !outputs.empty() && (outputs.size() != 1 || outputs[0].weight != 1.0f);
}

AnimatorOutputsEvaluated EvaluateAnimatorOutputs(const dynamic_array<AnimatorOutputEntry>& outputs,
                                                 const AnimationEvalConstants& constants,
                                                 const AnimationEvalInput& input, AnimationPoseBufferRef& reference,
                                                 const AnimatorPassSteps& steps, AnimatorPass pass,
                                                 vintral::AnimationPoseBuffer* scratch)
{
    if (outputs.empty() || reference.buffer == nullptr || constants.valueConstant == nullptr)
        return AnimatorOutputsEvaluated::kNothing;
    const bool direct = !AnimatorOutputsBlend(outputs);
    if (!direct)
    {
        if (scratch == nullptr)
            return AnimatorOutputsEvaluated::kNothing;
        ResetScratch(*scratch);
        // The caller's buffer is prepared once, before the loop, because the outputs add up in it.
        // In the direct case it is the target and is prepared inside the loop.
        steps.buffer(steps.context, *reference.buffer);
    }
    for (const AnimatorOutputEntry& entry : outputs)
    {
        AnimationPlayable* playable = AnimationSourceOf(entry);
        // An output without an animation source adds nothing to the sum and nothing to the total
        // weight.
        if (playable == nullptr)
            continue;
        if (playable->bindingsDirty != 0 || playable->childBindingsDirty != 0 || playable->bound == 0)
            RebindChain(*playable, constants);
        // A new reference for each output, so an IK flag set by one does not carry over to the
        // next.
        AnimationPoseBufferRef scratchRef{scratch};
        AnimationPoseBufferRef& target = direct ? reference : scratchRef;
        // The pre step runs before the target is prepared and may call into the playable, so
        // binding has to be finished by now.
        steps.pre(steps.context, *playable);
        steps.buffer(steps.context, *target.buffer);
        if (pass == AnimatorPass::kMotion)
            playable->EvaluateMotionPass(constants, input, *target.buffer);
        else
            playable->EvaluatePosePass(constants, input, target);
        // Runs before the accumulation, so what is added is already restricted to the mask the
        // after step leaves.
        steps.after(steps.context, *target.buffer);
        if (!direct)
            steps.accumulate(steps.context, target, reference, entry.weight);
    }
    return direct ? AnimatorOutputsEvaluated::kDirect : AnimatorOutputsEvaluated::kBlended;
}

bool PrepareAnimatorBlendBuffers(AnimatorBlendBuffers& buffers, const AnimationEvalConstants& constants,
                                 vintral::memory::Allocator& allocator)
{
    const vintral::ValueArrayConstant* layout = constants.valueConstant;
    if (layout == nullptr)
        return false;
    // The layout is compared by address. The pose parts are checked too, because a human pose can
    // be switched on while the layout stays the same.
    if (buffers.scratch != nullptr && buffers.weights != nullptr && buffers.layout == layout &&
        PoseBufferHasPartsFor(*buffers.scratch, constants))
    {
        // Kept weights still hold the sums of the previous blend.
        vintral::ClearWeights(*buffers.weights);
        return true;
    }
    FreeAnimatorBlendBuffers(buffers, allocator);
    AnimatorBlendBuffers made{vintral::NewValueWeightArray(*layout, allocator),
                              CreatePoseBufferFor(constants, allocator), layout};
    if (made.weights == nullptr || made.scratch == nullptr)
    {
        // One of the two may have been made, so both go back. The caller's buffers were already
        // reset above and hold nothing.
        FreeAnimatorBlendBuffers(made, allocator);
        return false;
    }
    buffers = made;
    return true;
}

void FreeAnimatorBlendBuffers(AnimatorBlendBuffers& buffers, vintral::memory::Allocator& allocator)
{
    vintral::FreeValueWeightArray(buffers.weights, allocator);
    vintral::DestroyPlayableEvalOutput(buffers.scratch, allocator);
    // Back to null pointers, so the next prepare makes new buffers and does not reuse freed ones.
    buffers = AnimatorBlendBuffers();
}

AnimatorPassSteps MotionPassSteps(AnimatorPassContext& context)
{
    AnimatorPassSteps steps;
    steps.context = &context;
    // A state machine that moved lets its pose playables take the layers' last results first.
    steps.pre = [](void* c, AnimationPlayable& playable)
    {
        // AfterEvaluate takes a buffer, but none is ready at this point, so it gets an empty one
        // that is dropped.
        vintral::AnimationPoseBuffer noBuffer;
        if (playable.needsStateMachineUpdate != 0)
            playable.AfterEvaluate(*ContextOf(c).constants, noBuffer);
    };
    steps.buffer = [](void* c, vintral::AnimationPoseBuffer& target) { MotionOf(ContextOf(c)).Prepare(target); };
    steps.accumulate = [](void* c, const AnimationPoseBufferRef& target, AnimationPoseBufferRef& into, float weight)
    {
        AnimatorPassContext& context = ContextOf(c);
        if (context.weights == nullptr)
            return;
        MotionOf(context).Accumulate(*target.buffer, target, *into.buffer, *context.weights, weight);
        // The total is not scaled back: two outputs of weight 1 leave 2 here for the caller to
        // complete the sum with.
        context.totalWeight += weight;
    };
    steps.after = [](void* c, vintral::AnimationPoseBuffer& target)
    {
        const AnimatorPassContext& context = ContextOf(c);
        // Without root transform values or requested values the motion pass leaves the target's
        // mask as evaluated and the scene untouched.
        if (context.constants->hasRootTransformValues != 0 || context.input->valuesRequested != 0)
            WriteEvaluatedValues(context, target);
    };
    return steps;
}

AnimatorPassSteps PosePassSteps(AnimatorPassContext& context)
{
    AnimatorPassSteps steps;
    steps.context = &context;
    steps.pre = [](void*, AnimationPlayable&) {};
    steps.buffer = [](void* c, vintral::AnimationPoseBuffer& target)
    {
        const AnimatorPassContext& context = ContextOf(c);
        // PosePass needs a reference to be constructed; this one lives for the preparation alone,
        // so nothing set on it reaches the caller.
        AnimationPoseBufferRef unused{&target};
        animation_pass::PosePass{*context.constants, *context.input, unused}.Prepare(target);
    };
    steps.accumulate = [](void* c, const AnimationPoseBufferRef& target, AnimationPoseBufferRef& into, float weight)
    {
        AnimatorPassContext& context = ContextOf(c);
        if (context.weights == nullptr)
            return;
        animation_pass::PosePass{*context.constants, *context.input, into}.Accumulate(
            *target.buffer, target, *into.buffer, *context.weights, weight);
        // One output that applied IK is enough to mark the whole sum.
        into.playableIKApplied |= target.playableIKApplied;
        context.totalWeight += weight;
    };
    steps.after = [](void* c, vintral::AnimationPoseBuffer& target) { WriteEvaluatedValues(ContextOf(c), target); };
    return steps;
}
