#pragma once
// A bone and its child seen from the bone's parent, for turning the bone while the child keeps
// its orientation: capture, change the bone's local rotation, then restore the child.
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

namespace vintral
{
struct BonePairRotations
{
    int32_t bone, child;
    float4 boneLocal;
    // The child's rotation relative to the bone's parent.
    float4 childRelative;
};

// The scratch pose's rotations from the bone's parent down to the child are overwritten.
BonePairRotations CaptureBonePair(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& scratch,
                                  int32_t bone, int32_t child);
// Recomputes the child's local rotation so it is oriented as captured under the bone's new one.
void RestoreChildOrientation(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& scratch,
                             const BonePairRotations& pair);
} // namespace vintral
