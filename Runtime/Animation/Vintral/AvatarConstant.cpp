/*
 * Completes avatar constants in two ways: it upgrades fields that older stored versions lacked or
 * laid out differently, and it builds a constant at run time around skeletons the caller owns.
 * Both ways fill the map from avatar nodes back to human nodes through one helper. The index maps
 * made here have count 0 whenever their array is null, so a loop bounded by the count never
 * touches a missing array.
 */
#include "Runtime/Animation/Vintral/AvatarConstant.h"

namespace vintral
{
const SkeletonPose* AvatarDefaultPose(const AvatarConstant& avatar)
{
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const SkeletonPose* pose = avatar.m_DefaultPose.Get();
    // The bind pose replaces only a missing default pose. A default pose that is present but has
    // another node count gives null.
    if (pose == nullptr)
        pose = avatar.m_AvatarSkeletonPose.Get();
    if (skeleton == nullptr || pose == nullptr || skeleton->m_Count == 0 || pose->m_Count != skeleton->m_Count)
        return nullptr;
    return pose;
}

void Human::UpgradeBoneIndicesFromVersion1()
{
    // Runs from the top so that no entry is overwritten before it has moved: with 25 bones, 23
    // goes to 24 first and 9 to 10 last. Entries 0 to 8 stay.
    for (int32_t i = kHumanBoneCount - 2; i >= 9; --i)
        m_HumanBoneIndex[i + 1] = m_HumanBoneIndex[i];
    m_HumanBoneIndex[9] = -1;
}

void AvatarConstant::RebuildRootMotionFromVersion1(memory::Allocator& allocator)
{
    const Skeleton* avatar = m_AvatarSkeleton.Get();
    if (avatar == nullptr)
        return;
    Skeleton* skeleton = MakeSkeleton(avatar->m_Count, avatar->m_AxesCount, allocator);
    if (skeleton == nullptr)
        return;
    CloneSkeletonInto(*avatar, *skeleton);
    m_RootMotionSkeleton.Set(skeleton);
    SkeletonPose* pose = NewSkeletonPose(*skeleton, allocator);
    if (pose != nullptr && !m_AvatarSkeletonPose.IsNull())
        PoseCopyPrefix(*m_AvatarSkeletonPose, *pose);
    m_RootMotionSkeletonPose.Set(pose);
    // The skeleton is a copy of the avatar's, so node i maps to node i.
    int32_t* index = NewBlobArray<int32_t>(allocator, avatar->m_Count);
    for (uint32_t i = 0; index != nullptr && i < avatar->m_Count; ++i)
        index[i] = static_cast<int32_t>(i);
    m_RootMotionSkeletonIndexCount = index == nullptr ? 0 : avatar->m_Count;
    m_RootMotionSkeletonIndexArray.Set(index);
}

namespace
{
// Per avatar node, the human node that the first `humanNodes` entries of the index map send there;
// -1 where none does, and entries naming no avatar node map nothing. Count 0 without avatar
// nodes or when the allocator fails.
void SetHumanReverseIndex(AvatarConstant& constant, uint32_t humanNodes, uint32_t avatarNodes,
                          memory::Allocator& allocator)
{
    int32_t* reverse = NewBlobArray<int32_t>(allocator, avatarNodes);
    for (uint32_t i = 0; reverse != nullptr && i < avatarNodes; ++i)
        reverse[i] = -1;
    // Indices {2, 0} over three avatar nodes give {1, -1, 0}. When two human nodes name the same
    // avatar node, the later one stays.
    const int32_t* index = constant.m_HumanSkeletonIndexArray.Get();
    for (uint32_t i = 0; reverse != nullptr && index != nullptr && i < humanNodes; ++i)
    {
        const int32_t node = index[i];
        // An entry of -1 is ordinary for a node without a partner, and a stored map may name any
        // number, so both bounds are needed before the write.
        if (node >= 0 && static_cast<uint32_t>(node) < avatarNodes)
            reverse[node] = static_cast<int32_t>(i);
    }
    constant.m_HumanSkeletonReverseIndexCount = reverse != nullptr ? avatarNodes : 0;
    constant.m_HumanSkeletonReverseIndexArray.Set(reverse);
}

// Per node of `from`, the first node of `to` with its id; -1 when none. Null without nodes.
int32_t* MapNodesById(const Skeleton& from, const Skeleton* to, memory::Allocator& allocator)
{
    int32_t* map = NewBlobArray<int32_t>(allocator, from.m_Count);
    for (uint32_t i = 0; map != nullptr && i < from.m_Count; ++i)
        map[i] = to != nullptr ? FindNodeById(*to, from.m_ID[i]) : -1;
    return map;
}
} // namespace

void AvatarConstant::RebuildReverseIndexFromVersion2(memory::Allocator& allocator)
{
    const Human* human = m_Human.Get();
    const Skeleton* avatar = m_AvatarSkeleton.Get();
    // Without nodes on the human side or an avatar skeleton there is nothing to invert, and the
    // fields stay as they were read.
    if (human == nullptr || human->m_Skeleton.IsNull() || human->m_Skeleton->m_Count == 0 || avatar == nullptr)
        return;
    // Human nodes past the stored index map map nothing.
    SetHumanReverseIndex(*this, std::min(human->m_Skeleton->m_Count, m_HumanSkeletonIndexCount), avatar->m_Count,
                         allocator);
}

AvatarConstant* BuildRuntimeAvatarConstant(const Skeleton* avatarSkeleton, const SkeletonPose* avatarSkeletonPose,
                                           const SkeletonPose* defaultPose, const Human* human,
                                           const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                           const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    auto* constant = NewBlobRecord<AvatarConstant>(allocator);
    if (constant == nullptr)
        return nullptr;
    // The casts only satisfy the field types; the borrowed parts are read here, not changed.
    constant->m_AvatarSkeleton.Set(const_cast<Skeleton*>(avatarSkeleton));
    constant->m_AvatarSkeletonPose.Set(const_cast<SkeletonPose*>(avatarSkeletonPose));
    constant->m_DefaultPose.Set(const_cast<SkeletonPose*>(defaultPose));
    constant->m_Human.Set(const_cast<Human*>(human));
    constant->m_RootMotionSkeleton.Set(const_cast<Skeleton*>(rootMotionSkeleton));
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    if (humanSkeleton != nullptr)
    {
        int32_t* index = MapNodesById(*humanSkeleton, avatarSkeleton, allocator);
        constant->m_HumanSkeletonIndexCount = index != nullptr ? humanSkeleton->m_Count : 0;
        constant->m_HumanSkeletonIndexArray.Set(index);
        const uint32_t nodes = avatarSkeleton != nullptr ? avatarSkeleton->m_Count : 0;
        // Both maps are stored in the constant before the check, so the release on failure finds
        // whichever was made.
        SetHumanReverseIndex(*constant, constant->m_HumanSkeletonIndexCount, nodes, allocator);
        // A null map means failure only where nodes were to be mapped, because an empty skeleton
        // gives null as well.
        if ((index == nullptr && humanSkeleton->m_Count > 0) ||
            (constant->m_HumanSkeletonReverseIndexArray.IsNull() && nodes > 0))
        {
            ReleaseRuntimeAvatarConstant(constant, allocator);
            return nullptr;
        }
    }
    else if (rootMotionBoneIndex != -1 && rootMotionSkeleton != nullptr)
    {
        // Reached also with a human that has no skeleton, since the test above is on the skeleton.
        int32_t* index = MapNodesById(*rootMotionSkeleton, avatarSkeleton, allocator);
        constant->m_RootMotionSkeletonIndexCount = index != nullptr ? rootMotionSkeleton->m_Count : 0;
        constant->m_RootMotionSkeletonIndexArray.Set(index);
        if (index == nullptr && rootMotionSkeleton->m_Count > 0)
        {
            ReleaseRuntimeAvatarConstant(constant, allocator);
            return nullptr;
        }
    }
    return constant;
}

void ReleaseRuntimeAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // Each map is an allocation of its own, so allocator must be the one the constant was built
    // with.
    ReleaseBlock(constant->m_HumanSkeletonIndexArray.Get(), allocator);
    ReleaseBlock(constant->m_HumanSkeletonReverseIndexArray.Get(), allocator);
    ReleaseBlock(constant->m_RootMotionSkeletonIndexArray.Get(), allocator);
    ReleaseBlock(constant, allocator);
}
} // namespace vintral
