/*
 * Records a child's rotation relative to its grandparent frame and later solves the child's local
 * rotation for it.
 */
#include "Runtime/Animation/Vintral/BonePairRotations.h"

namespace vintral
{
BonePairRotations CaptureBonePair(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& scratch,
                                  int32_t bone, int32_t child)
{
    const int32_t parent = skeleton.m_Node[bone].m_ParentId;
    // Identity here makes the path below accumulate relative to the parent.
    if (parent >= 0)
        scratch.m_X[parent].q = kQuaternionIdentity;
    PoseRotationLocalToWorldPath(skeleton, local, scratch, child, bone);
    return {bone, child, local.m_X[bone].q, scratch.m_X[child].q};
}

void RestoreChildOrientation(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& scratch,
                             const BonePairRotations& pair)
{
    // Relies on the parent's scratch rotation still being the identity set during capture.
    PoseRotationLocalToWorldPath(skeleton, local, scratch, pair.child, pair.bone);
    scratch.m_X[pair.child].q = pair.childRelative;
    PoseRotationWorldToLocalPath(skeleton, scratch, local, pair.child, pair.child);
}
} // namespace vintral
