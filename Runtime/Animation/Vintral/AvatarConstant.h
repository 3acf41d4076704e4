#pragma once
// An avatar's constant data, one relocatable blob: the model's skeleton with its bind and
// default poses, the humanoid part and the root-motion skeleton, and the index maps between
// them. Read, written and described by the transfers; older stored versions are upgraded by the
// checked read.
#include "Runtime/Animation/Vintral/BlobTransfer.h"
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/Serialize/Transfer/TypeTreeCheckedRead.h"

#include <cstdint>
#include <type_traits>

namespace vintral
{
struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    static const char* GetTypeString() { return "AvatarConstant"; }
    template <typename T> void Transfer(T& transfer);
    // Version 1 kept no root-motion skeleton: it is the avatar skeleton.
    void RebuildRootMotionFromVersion1(memory::Allocator& allocator);
    // Version 2 kept no reverse map from avatar nodes to human nodes.
    void RebuildReverseIndexFromVersion2(memory::Allocator& allocator);
};
static_assert(sizeof(AvatarConstant) == 176);

// A constant over the caller's skeletons, poses and human, which it neither copies nor frees:
// the root-motion bone and its transform, and the index maps by node id (-1 for an id the avatar
// skeleton lacks): with a human, human node to avatar node and back; without one but with a
// root-motion bone, root-motion node to avatar node. All null and bone -1 give the generic
// constant. Null when the allocator fails.
AvatarConstant* BuildRuntimeAvatarConstant(const Skeleton* avatarSkeleton, const SkeletonPose* avatarSkeletonPose,
                                           const SkeletonPose* defaultPose, const Human* human,
                                           const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                           const xform& rootMotionBoneX, memory::Allocator& allocator);
// The three index maps and the record; null does nothing.
void ReleaseRuntimeAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

// The default pose, else the bind pose; null when neither has one transform per skeleton node or
// there are no nodes.
const SkeletonPose* AvatarDefaultPose(const AvatarConstant& avatar);

template <typename T> void Human::Transfer(T& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer("m_RootX", m_RootX);
    transfer.Transfer("m_Skeleton", m_Skeleton);
    transfer.Transfer("m_SkeletonPose", m_SkeletonPose);
    transfer.Transfer("m_LeftHand", m_LeftHand);
    transfer.Transfer("m_RightHand", m_RightHand);
    TransferBlobArray(transfer, "m_Handles", m_HandlesCount, m_Handles);
    TransferBlobArray(transfer, "m_ColliderArray", m_ColliderCount, m_ColliderArray);
    int32_t storedBones = kHumanBoneCount;
    const bool bonesRead =
        TransferStaticVector(transfer, "m_HumanBoneIndex", m_HumanBoneIndex, kHumanBoneCount, &storedBones);
    TransferStaticVector(transfer, "m_HumanBoneMass", m_HumanBoneMass, kHumanBoneCount);
    TransferStaticVector(transfer, "m_ColliderIndex", m_ColliderIndex, kHumanBoneCount);
    transfer.Transfer("m_Scale", m_Scale);
    transfer.Transfer("m_ArmTwist", m_ArmTwist);
    transfer.Transfer("m_ForeArmTwist", m_ForeArmTwist);
    transfer.Transfer("m_UpperLegTwist", m_UpperLegTwist);
    transfer.Transfer("m_LegTwist", m_LegTwist);
    transfer.Transfer("m_ArmStretch", m_ArmStretch);
    transfer.Transfer("m_LegStretch", m_LegStretch);
    transfer.Transfer("m_FeetSpacing", m_FeetSpacing);
    transfer.Transfer("m_HasLeftHand", m_HasLeftHand);
    transfer.Transfer("m_HasRightHand", m_HasRightHand);
    transfer.Transfer("m_HasTDoF", m_HasTDoF);
    transfer.Align();
    if constexpr (std::is_same_v<T, TypeTreeCheckedRead>)
        if (bonesRead && transfer.StoredVersionAtMost(1) && storedBones <= kHumanBoneCount - 1)
            UpgradeBoneIndicesFromVersion1();
}

template <typename T> void AvatarConstant::Transfer(T& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer("m_AvatarSkeleton", m_AvatarSkeleton);
    transfer.Transfer("m_AvatarSkeletonPose", m_AvatarSkeletonPose);
    transfer.Transfer("m_DefaultPose", m_DefaultPose);
    TransferBlobArray(transfer, "m_SkeletonNameIDArray", m_SkeletonNameIDCount, m_SkeletonNameIDArray);
    transfer.Transfer("m_Human", m_Human);
    TransferBlobArray(transfer, "m_HumanSkeletonIndexArray", m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray);
    TransferBlobArray(transfer, "m_HumanSkeletonReverseIndexArray", m_HumanSkeletonReverseIndexCount,
                      m_HumanSkeletonReverseIndexArray);
    transfer.Transfer("m_RootMotionBoneIndex", m_RootMotionBoneIndex);
    transfer.Transfer("m_RootMotionBoneX", m_RootMotionBoneX);
    transfer.Transfer("m_RootMotionSkeleton", m_RootMotionSkeleton);
    transfer.Transfer("m_RootMotionSkeletonPose", m_RootMotionSkeletonPose);
    TransferBlobArray(transfer, "m_RootMotionSkeletonIndexArray", m_RootMotionSkeletonIndexCount,
                      m_RootMotionSkeletonIndexArray);
    transfer.Align();
    if constexpr (std::is_same_v<T, TypeTreeCheckedRead>)
    {
        memory::Allocator* allocator = BlobAllocatorOf(transfer);
        if (allocator == nullptr)
            return;
        if (transfer.StoredVersionAtMost(1) && m_RootMotionBoneIndex != -1)
            RebuildRootMotionFromVersion1(*allocator);
        if (transfer.StoredVersionAtMost(2))
            RebuildReverseIndexFromVersion2(*allocator);
    }
}
} // namespace vintral
