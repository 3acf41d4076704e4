#include "Runtime/Animation/Vintral/AnimationPoseBuffer.h"

#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/ValueArrayOperations.h"

namespace vintral
{
AnimationPoseBuffer* CreateAnimationPoseBuffer(const ValueArrayConstant& constant, bool motion, bool human,
                                               bool noSecondPose, memory::Allocator& allocator)
{
    AnimationPoseBuffer* output = NewBlobRecord<AnimationPoseBuffer>(allocator);
    if (output == nullptr)
        return nullptr;
    output->m_Values = NewValueArray(constant, allocator);
    output->m_Flags = NewValueFlagArray(constant, allocator);
    bool complete = output->m_Values != nullptr && output->m_Flags != nullptr;
    if (complete && (motion || human))
    {
        output->m_Motion = NewBlobRecord<MotionOutput>(allocator);
        complete = output->m_Motion != nullptr;
    }
    if (complete && human)
    {
        output->m_HumanPoses[0] = NewBlobRecord<HumanPose>(allocator);
        complete = output->m_HumanPoses[0] != nullptr;
        if (complete && !noSecondPose)
        {
            output->m_HumanPoses[1] = NewBlobRecord<HumanPose>(allocator);
            complete = output->m_HumanPoses[1] != nullptr;
        }
    }
    if (!complete)
    {
        DestroyAnimationPoseBuffer(output, allocator);
        return nullptr;
    }
    return output;
}

void DestroyAnimationPoseBuffer(AnimationPoseBuffer* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    FreeValueArray(output->m_Values, allocator);
    FreeValueFlagArray(output->m_Flags, allocator);
    for (void* block : {static_cast<void*>(output->m_Motion), static_cast<void*>(output->m_HumanPoses[0]),
                        static_cast<void*>(output->m_HumanPoses[1])})
        if (block != nullptr)
            allocator.Deallocate(block);
    allocator.Deallocate(output);
}

void CopyPlayableMotion(const AnimationPoseBuffer& source, AnimationPoseBuffer& destination, bool body, bool human,
                        const HumanPoseMask& mask)
{
    if (source.m_Motion != nullptr && destination.m_Motion != nullptr)
        destination.m_Motion->CopyMasked(*source.m_Motion, body, human, mask);
}

void CopyPlayableHumanPoses(const AnimationPoseBuffer& source, AnimationPoseBuffer& destination,
                            const HumanPoseMask& mask)
{
    for (int i = 0; i < 2; ++i)
        if (source.m_HumanPoses[i] != nullptr && destination.m_HumanPoses[i] != nullptr)
            destination.m_HumanPoses[i]->CopyMasked(*source.m_HumanPoses[i], mask);
}

void CopyAnimationPoseBuffer(const AnimationPoseBuffer& source, AnimationPoseBuffer& destination, bool body, bool human,
                             const HumanPoseMask& mask, bool humanPoses)
{
    if (source.m_Values != nullptr && destination.m_Values != nullptr)
        CopyValues(*source.m_Values, *destination.m_Values);
    if (source.m_Flags != nullptr && destination.m_Flags != nullptr)
        CopyFlags(*source.m_Flags, *destination.m_Flags);
    CopyPlayableMotion(source, destination, body, human, mask);
    if (humanPoses)
        CopyPlayableHumanPoses(source, destination, mask);
}

void ResetPlayableMotion(AnimationPoseBuffer& output)
{
    if (output.m_Motion != nullptr)
        output.m_Motion->Reset();
    output.m_MotionFlag = false;
}

void ResetPlayableHumanPoses(AnimationPoseBuffer& output)
{
    for (HumanPose* pose : output.m_HumanPoses)
        if (pose != nullptr)
            pose->SetIdentity();
    output.m_HumanPosesFlag = false;
}
} // namespace vintral
