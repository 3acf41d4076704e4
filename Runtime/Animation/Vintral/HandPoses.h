#pragma once
// The names the fingers' muscles and bones are composed from, the copy of a hand pose's finger
// muscles, and the step that turns them into local rotations of the finger bones.
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Animation/Vintral/HumanPose.h"
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

#include <cstdint>

namespace vintral
{
constexpr int32_t kFingerCount = 5;
constexpr int32_t kPhalanxCount = 3;
constexpr int32_t kFingerMuscleCount = 4;

// No range check: the index is below the count of its table.
const char* GetFingerName(int32_t finger);
const char* GetPhalanxName(int32_t phalanx);
const char* GetFingerMuscleName(int32_t muscle);

// The 20 finger muscle values only.
void CopyHandMuscles(const HandPose& source, HandPose& destination);
// The muscle vector of one finger bone from the finger's four muscles.
float4 PhalanxMuscles(const HandPose& pose, int32_t finger, int32_t phalanx);
// Sets the local rotation of every mapped finger bone of the skeleton pose.
void ApplyHandPoseToSkeleton(const Hand& hand, const Skeleton& skeleton, const HandPose& pose,
                             SkeletonPose& skeletonPose);
} // namespace vintral
