#pragma once
// The twist pass after inverse kinematics: each limb bone keeps a share of its twist about its
// own axis and hands the rest to its child, whose global orientation does not change. The human
// passed the checks of ValidateHuman.
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

namespace vintral
{
// The global pose is scratch for the rotations from the bone's parent down to the child.
void SpreadTwist(const Human& human, SkeletonPose& local, SkeletonPose& global, int32_t bone, int32_t childBone,
                 float share);
void SpreadLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& global);
} // namespace vintral
