#pragma once
// The helpers around the human's goals: the constant frame rotation of each goal, the hint
// taken from the current skeleton, and setting an end bone's rotation with its twist moved into
// the middle bone. The human passed the checks of ValidateHuman.
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

namespace vintral
{
float4 GoalFrameRotation(int32_t goal);
float4 ComputeGoalHint(const Human& human, const SkeletonPose& global, int32_t goal);
// The scratch pose's rotations are overwritten.
void MoveEndTwistToMiddle(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int32_t middleBone,
                          int32_t endBone, float thresholdDegrees);
void SetGoalRotation(const Human& human, const float4& desired, int32_t goal, SkeletonPose& local,
                     const SkeletonPose& global, SkeletonPose& scratch);
} // namespace vintral
