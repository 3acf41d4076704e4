/*
 * Creates, frees, copies and resets the output record that a playable's evaluation fills. Creation
 * hands a half-built record to the same destroy function that callers use, so every piece not yet
 * made must read as null there. The motion and pose copies and the resets test the optional pieces
 * first, which lets outputs created with different flags be mixed.
 */
#include "Runtime/Animation/Vintral/AnimationPoseBuffer.h"

#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

#include <initializer_list>
#include <utility>

namespace vintral
{
AnimationPoseBuffer* CreatePlayableEvalOutput(const ValueArrayConstant& constant, bool motion, bool human,
                                              bool noSecondPose, memory::Allocator& allocator)
{
    AnimationPoseBuffer* output = NewBlobRecord<AnimationPoseBuffer>(allocator);
    if (output == nullptr)
        return nullptr;
    output->values = NewValueArray(constant, allocator);
    output->mask = NewValueFlagArray(constant, allocator);
    // The first failure turns this false, which skips the allocations still to come and leads to
    // the shared clean-up at the end.
    bool complete = output->values != nullptr && output->mask != nullptr;
    if (complete && (motion || human))
    {
        output->motion = NewBlobRecord<MotionOutput>(allocator);
        complete = output->motion != nullptr;
    }
    if (complete && human)
    {
        output->humanPose = NewBlobRecord<HumanPose>(allocator);
        complete = output->humanPose != nullptr;
        if (complete && !noSecondPose)
        {
            output->baseHumanPose = NewBlobRecord<HumanPose>(allocator);
            complete = output->baseHumanPose != nullptr;
        }
    }
    if (!complete)
    {
        DestroyPlayableEvalOutput(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyPlayableEvalOutput(AnimationPoseBuffer* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    FreeValueArray(output->values, allocator);
    FreeValueFlagArray(output->mask, allocator);
    // The record goes last because the pointers to its pieces are read from it. The three optional
    // pieces are null when the creation flags left them out.
    for (void* block : {static_cast<void*>(output->motion), static_cast<void*>(output->humanPose),
                        static_cast<void*>(output->baseHumanPose)})
        if (block != nullptr)
            allocator.Deallocate(block);
    allocator.Deallocate(output);
}

void CopyPlayableMotion(const AnimationPoseBuffer& source, AnimationPoseBuffer& destination, bool body, bool human,
                        const HumanPoseMask& mask)
{
    if (source.motion != nullptr && destination.motion != nullptr)
        destination.motion->CopyMasked(*source.motion, body, human, mask);
}

void CopyPlayableHumanPoses(const AnimationPoseBuffer& source, AnimationPoseBuffer& destination,
                            const HumanPoseMask& mask)
{
    for (auto [from, to] : {std::pair{source.humanPose, destination.humanPose},
                            std::pair{source.baseHumanPose, destination.baseHumanPose}})
        if (from != nullptr && to != nullptr)
            to->CopyMasked(*from, mask);
}

// The flags hasRootMotion and humanPoseWritten are not carried over: the destination keeps its
// own, whichever data arrives.
void CopyPlayableEvalOutput(const AnimationPoseBuffer& source, AnimationPoseBuffer& destination, bool body, bool human,
                            const HumanPoseMask& mask, bool humanPoses)
{
    if (source.values != nullptr && destination.values != nullptr)
        CopyValues(*source.values, *destination.values);
    if (source.mask != nullptr && destination.mask != nullptr)
        CopyFlags(*source.mask, *destination.mask);
    CopyPlayableMotion(source, destination, body, human, mask);
    if (humanPoses)
        CopyPlayableHumanPoses(source, destination, mask);
}

void ResetPlayableMotion(AnimationPoseBuffer& output)
{
    if (output.motion != nullptr)
        output.motion->Reset();
    // Cleared even when there is no motion record, so a bare output can be reset too.
    output.hasRootMotion = false;
}

void ResetPlayableHumanPoses(AnimationPoseBuffer& output)
{
    for (HumanPose* pose : {output.humanPose, output.baseHumanPose})
        if (pose != nullptr)
            pose->SetIdentity();
    output.humanPoseWritten = false;
}
} // namespace vintral
