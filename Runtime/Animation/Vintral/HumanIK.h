#pragma once
// The human's inverse kinematics pass over a retargeted skeleton pose: look-at, then each limb
// toward its goal and hint, then each end bone's rotation. The global pose is current for the
// local pose on entry; the scratch pose's rotations are overwritten. The human passed the checks
// of ValidateHuman.
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Animation/Vintral/HumanPose.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

namespace vintral
{
void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch);
} // namespace vintral
