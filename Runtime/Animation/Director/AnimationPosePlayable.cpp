/*
 * Holds one pose buffer between frames and replays it into the buffers the graph evaluates. Bind
 * allocates the buffer, AfterEvaluate fills it on request, and the two passes read it: the motion
 * pass writes motion, the root transform and requested floats, the pose pass the masked values and
 * human poses. While no buffer exists, both passes leave their target as it was.
 */
#include "Runtime/Animation/Director/AnimationPosePlayable.h"

#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

using namespace vintral;

AnimationPosePlayable::~AnimationPosePlayable() { DestroyPlayableEvalOutput(storedPose, allocator); }

void AnimationPosePlayable::EvaluateMotionPass(const AnimationEvalConstants& c, const AnimationEvalInput& input,
                                               AnimationPoseBuffer& buffer)
{
    if (storedPose == nullptr)
        return;
    CopyPlayableMotion(*storedPose, buffer, c.rootMotionRequested != 0, c.humanRequested != 0, input.HumanMask());
    if (c.hasRootTransformValues)
    {
        // The root transform is written in this pass because EvaluatePosePass clears its flags.
        CopyTransformFlags(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *storedPose->mask, *buffer.mask);
        CopyTransformValues(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *storedPose->values,
                            *buffer.values);
    }
    if (input.valuesRequested)
    {
        UniteFloatFlags(*storedPose->mask, *buffer.mask);
        CopyMaskedFloats(*storedPose->values, *buffer.values, *storedPose->mask);
    }
    buffer.hasRootMotion = c.rootMotionRequested != 0;
}

void AnimationPosePlayable::EvaluatePosePass(const AnimationEvalConstants& c, const AnimationEvalInput&,
                                             AnimationPoseBufferRef& bufferRef)
{
    if (storedPose == nullptr)
        return;
    AnimationPoseBuffer& buffer = *bufferRef.buffer;
    // The flags add to those the buffer already has, and only entries in the stored mask are
    // overwritten.
    UniteFlags(*storedPose->mask, *buffer.mask);
    if (c.hasRootTransformValues)
        ClearTransformFlags(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *buffer.mask);
    CopyMaskedValues(*storedPose->values, *buffer.values, *storedPose->mask);
    if (!c.humanRequested)
        return;
    CopyPlayableHumanPoses(*storedPose, buffer, FullHumanPoseMask());
    buffer.humanPoseWritten = true;
    bufferRef.footIKApplied = carriedFootIK;
}

void AnimationPosePlayable::AfterEvaluate(const AnimationEvalConstants& c, AnimationPoseBuffer& buffer)
{
    if (captureRequested && storedPose != nullptr)
    {
        // The captured mask may lack the root, whose flags a pose pass can clear, so they are set
        // again afterwards for the motion pass to copy.
        CopyPlayableEvalOutput(buffer, *storedPose, true, true, FullHumanPoseMask(), true);
        if (c.hasRootTransformValues)
            SetTransformFlags(c.rootPositionIndex, c.rootRotationIndex, c.rootScaleIndex, *storedPose->mask, 1);
        // Cleared only after a real capture; a request made while unbound waits for a buffer.
        captureRequested = 0;
    }
    AnimationPlayable::AfterEvaluate(c, buffer);
}

void AnimationPosePlayable::Bind(const AnimationEvalConstants& c)
{
    // Binding again while bound keeps the buffer and its captured pose.
    if (!bound)
        storedPose = CreatePoseBufferFor(c, allocator);
    AnimationPlayable::Bind(c);
}

void AnimationPosePlayable::Unbind()
{
    if (bound)
    {
        DestroyPlayableEvalOutput(storedPose, allocator);
        // Without the null, the destructor would destroy the same buffer a second time.
        storedPose = nullptr;
    }
    AnimationPlayable::Unbind();
}
