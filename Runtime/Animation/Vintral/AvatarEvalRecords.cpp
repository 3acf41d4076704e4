/*
 * Builds and frees the heap records that one avatar evaluation works with. Each creator allocates
 * the record first, then the pieces the avatar calls for, storing every piece in the record at
 * once. When a later allocation fails, the matching destroyer can therefore walk the half-filled
 * record and free what is there. Values, flags and motion have a shorter life: they are attached
 * to an existing output and can be detached without touching its poses.
 */
#include "Runtime/Animation/Vintral/AvatarEvalRecords.h"

#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/Skeleton.h"

static_assert(sizeof(vintral::HumanPose) == 1312 && alignof(vintral::HumanPose) == 16);

namespace vintral
{
namespace
{
const Skeleton* AvatarSkeletonWithNodes(const AvatarConstant& avatar)
{
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    // A skeleton without nodes counts as none, so callers need to test only one pointer.
    return skeleton != nullptr && skeleton->m_Count > 0 ? skeleton : nullptr;
}
} // namespace

AvatarEvalInput* CreateAvatarEvalInput(memory::Allocator& allocator)
{
    return NewBlobRecord<AvatarEvalInput>(allocator);
}

void DestroyAvatarEvalInput(AvatarEvalInput* input, memory::Allocator& allocator) { ReleaseBlock(input, allocator); }

HumanWorkPoses* CreateHumanWorkPoses(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    HumanWorkPoses* poses = NewBlobRecord<HumanWorkPoses>(allocator);
    if (poses == nullptr)
        return nullptr;
    const Human* human = avatar.m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    // A record with three null poses is a valid result here; a null record means that an
    // allocation failed.
    if (humanSkeleton == nullptr || humanSkeleton->m_Count == 0 || avatar.m_AvatarSkeleton.IsNull())
        return poses;
    for (SkeletonPose*& pose : poses->m_Poses)
    {
        // The loop variable refers to the array entry itself. If the second allocation fails, the
        // array holds one pose and two nulls, which is what the destroyer needs to see.
        pose = NewSkeletonPose(*humanSkeleton, allocator);
        if (pose == nullptr)
        {
            DestroyHumanWorkPoses(poses, allocator);
            return nullptr;
        }
    }
    return poses;
}

void DestroyHumanWorkPoses(HumanWorkPoses* poses, memory::Allocator& allocator)
{
    if (poses == nullptr)
        return;
    for (int i = 2; i >= 0; --i)
        FreeSkeletonPose(poses->m_Poses[i], allocator);
    // The record goes last because the loop above still reads its pose pointers.
    allocator.Deallocate(poses);
}

AvatarEvalOutput* CreateAvatarEvalOutput(const AvatarConstant& avatar, bool full, memory::Allocator& allocator)
{
    AvatarEvalOutput* output = NewBlobRecord<AvatarEvalOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    const Skeleton* skeleton = AvatarSkeletonWithNodes(avatar);
    const bool human = !avatar.m_Human.IsNull();
    bool complete = true;
    if (skeleton != nullptr && (!full || human))
    {
        output->m_Pose = NewSkeletonPose(*skeleton, allocator);
        complete = output->m_Pose != nullptr;
        if (complete && !full)
        {
            output->m_MatrixPose = NewAffinePose(*skeleton, allocator);
            complete = output->m_MatrixPose != nullptr;
        }
    }
    // These depend on the human alone, not on avatar nodes. Once an allocation has failed, the
    // remaining entries are skipped and stay null.
    for (HumanPose*& pose : output->m_HumanPoses)
        if (complete && human)
        {
            pose = NewBlobRecord<HumanPose>(allocator);
            complete = pose != nullptr;
        }
    if (!complete)
    {
        DestroyAvatarEvalOutput(output, allocator);
        return nullptr;
    }
    return output;
}

bool AttachAvatarEvalValues(AvatarEvalOutput& output, bool motion, const ValueArrayConstant& constant,
                            memory::Allocator& allocator)
{
    bool complete = true;
    if (motion)
    {
        // The reference is overwritten without a release, as are the two below, so attach only to
        // an output that holds none of the three.
        output.m_Motion = NewBlobRecord<MotionOutput>(allocator);
        complete = output.m_Motion != nullptr;
    }
    if (complete)
    {
        output.m_Values = NewValueArray(constant, allocator);
        complete = output.m_Values != nullptr;
    }
    if (complete)
    {
        output.m_Flags = NewValueFlagArray(constant, allocator);
        complete = output.m_Flags != nullptr;
    }
    if (!complete)
        DetachAvatarEvalValues(output, allocator);
    return complete;
}

void DetachAvatarEvalValues(AvatarEvalOutput& output, memory::Allocator& allocator)
{
    FreeValueArray(output.m_Values, allocator);
    FreeValueFlagArray(output.m_Flags, allocator);
    ReleaseBlock(output.m_Motion, allocator);
    // Cleared references keep a later detach or DestroyAvatarEvalOutput from releasing the same
    // blocks twice.
    output.m_Values = nullptr;
    output.m_Flags = nullptr;
    output.m_Motion = nullptr;
}

void DestroyAvatarEvalOutput(AvatarEvalOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    FreeValueArray(output->m_Values, allocator);
    FreeValueFlagArray(output->m_Flags, allocator);
    FreeSkeletonPose(output->m_Pose, allocator);
    FreeAffinePose(output->m_MatrixPose, allocator);
    ReleaseBlock(output->m_Motion, allocator);
    ReleaseBlock(output->m_HumanPoses[1], allocator);
    ReleaseBlock(output->m_HumanPoses[0], allocator);
    allocator.Deallocate(output);
}
} // namespace vintral
