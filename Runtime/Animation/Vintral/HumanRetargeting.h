#pragma once
// Turns a rig-independent human pose into local rotations and translations of the human
// skeleton: muscles into bone rotations, translation degrees of freedom, the hips placed so the
// body frame meets the pose's root, and the goals moved into avatar space. Nothing allocates.
// The human passed the checks of ValidateHuman.
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Animation/Vintral/HumanPose.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

namespace vintral
{
void FoldMissingBoneMuscles(const Human& human, HumanPose& pose);
// No-op when the bone is not mapped.
void WriteHumanBoneMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local, int32_t bone);
void WriteHumanMuscles(const Human& human, const HumanPose& pose, SkeletonPose& local);
void ApplyTranslationDoF(const Human& human, const HumanPose& pose, const SkeletonPose& reference, SkeletonPose& local,
                         SkeletonPose& global);
// Fills the working pose (goals in avatar space) and the local pose; the global pose is scratch
// and is not current afterwards. The second pose may be null.
void ApplyHumanPoseToSkeleton(const Human& human, const HumanPose& pose, const HumanPose* secondPose,
                              const xform& avatarX, HumanPose& working, SkeletonPose& local, SkeletonPose& global);
} // namespace vintral
