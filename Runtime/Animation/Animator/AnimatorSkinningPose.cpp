// The pose the skinning job reads of an Animator without bone transforms. Job thread, after the
// Animator's fence: it only reads the avatar data and the Animator's transform hierarchy.
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"

namespace
{
// GetSkinningPose and FreeSkinningPose both build their allocator here, so a temporary pose is
// freed under the same memory label it was allocated with.
vintral::memory::VintralAllocator TemporaryPoseAllocator()
{
    return vintral::memory::VintralAllocator(kMemTempJobAlloc);
}

void ReadBone(const vintral::SkeletonPose& pose, int32_t boneIndex, vintral::float4& outRotation,
              vintral::float4& outPosition)
{
    // The sign is tested before the cast, as -1 would turn into a huge unsigned value. An index
    // outside the pose yields the rotation and position of a default xform instead of reading past
    // the array.
    const bool inside = boneIndex >= 0 && uint32_t(boneIndex) < pose.m_Count;
    const vintral::xform bone = inside ? pose.m_X[boneIndex] : vintral::xform();
    outRotation = bone.q;
    outPosition = bone.t;
}
} // namespace

vintral::xform GlobalXformOf(const TransformHierarchy& hierarchy, uint32_t index)
{
    Vector3f position;
    Quaternionf rotation;
    CalculateGlobalPositionAndRotation(hierarchy, int32_t(index), position, rotation);
    const Matrix3x3f scale = CalculateGlobalScaleMatrix(hierarchy, int32_t(index));
    vintral::xform x;
    x.t = vintral::float3(position.x, position.y, position.z);
    x.q = vintral::float4(rotation.x, rotation.y, rotation.z, rotation.w);
    // Only the diagonal of the scale matrix is kept, because an xform holds one factor per axis.
    // Terms off the diagonal are dropped.
    x.s = vintral::float3(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
    return x;
}

// Returns either the workspace's own pose or a temporary one built from the avatar defaults, and
// null if neither can be had. The caller passes the result to FreeSkinningPose, which tells the
// two apart. The root outputs are set only when a pose is returned.
const vintral::SkeletonPose* Animator::GetSkinningPose(int32_t boneIndex, const TransformHierarchy& hierarchy,
                                                       uint32_t index, vintral::float4& outRotation,
                                                       vintral::float4& outPosition) const
{
    const vintral::AvatarEvalOutput* workspace = avatarData.workspace;
    const vintral::AvatarConstant* constant = avatarData.avatarConstant;
    if (workspace == nullptr || workspace->m_Pose == nullptr || constant == nullptr)
        return nullptr;
    // A pose that has been written is lent out directly, with no copy, so it must not change while
    // the job reads it.
    if (avatarData.poseWritten != 0)
    {
        ReadBone(*workspace->m_Pose, boneIndex, outRotation, outPosition);
        return workspace->m_Pose;
    }
    const vintral::Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    const vintral::SkeletonPose* defaults = vintral::AvatarDefaultPose(*constant);
    if (defaults == nullptr)
        return nullptr;
    vintral::memory::VintralAllocator allocator = TemporaryPoseAllocator();
    vintral::SkeletonPose* local = vintral::NewSkeletonPose(*skeleton, allocator);
    vintral::SkeletonPose* global = vintral::NewSkeletonPose(*skeleton, allocator);
    // One of the two allocations may have succeeded, so both are handed back before giving up.
    if (local == nullptr || global == nullptr)
    {
        vintral::FreeSkeletonPose(local, allocator);
        vintral::FreeSkeletonPose(global, allocator);
        return nullptr;
    }
    vintral::PoseCopyPrefix(*defaults, *local);
    // This must follow the copy, which would otherwise overwrite node 0 with its default. Node 0
    // takes the Animator's global transform, so the conversion below carries it down to the child
    // nodes.
    local->m_X[0] = GlobalXformOf(hierarchy, index);
    vintral::PoseLocalToWorld(*skeleton, *local, *global);
    // The local pose is only an input of the conversion. The global one stays allocated and passes
    // to the caller.
    vintral::FreeSkeletonPose(local, allocator);
    ReadBone(*global, boneIndex, outRotation, outPosition);
    return global;
}

void Animator::FreeSkinningPose(const vintral::SkeletonPose* pose) const
{
    // Ownership is decided by comparing pointers: the workspace pose is left alone and any other
    // is freed. The workspace must therefore still hold the same pose as when GetSkinningPose
    // returned it.
    if (pose == nullptr || (avatarData.workspace != nullptr && pose == avatarData.workspace->m_Pose))
        return;
    vintral::memory::VintralAllocator allocator = TemporaryPoseAllocator();
    vintral::FreeSkeletonPose(const_cast<vintral::SkeletonPose*>(pose), allocator);
}
