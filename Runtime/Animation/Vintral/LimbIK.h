#pragma once
// Two-bone limb solving on a skeleton pose: stretching toward a far target, the solve that
// bends the middle and turns the top so the end reaches the goal, and the turn toward a hint.
// The globals of the three nodes' chain are current on entry.
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

namespace vintral
{
struct LimbNodes
{
    int32_t top, middle, end;
};

// acos through the runtime's atan polynomial.
float FastAcos(float x);
// (1 - w)^4 through the runtime's exponent and logarithm approximations, w in [0, 1].
float FastFourthPowerOfComplement(float w);

void StretchLimb(const LimbNodes& nodes, const float4& target, float stretch, SkeletonPose& local,
                 const SkeletonPose& global);
void SolveLimb(const Skeleton& skeleton, const LimbNodes& nodes, const float4& goal, SkeletonPose& local,
               SkeletonPose& global, float weight);
void BendLimbTowardHint(const Skeleton& skeleton, const LimbNodes& nodes, const float4& hint, SkeletonPose& local,
                        SkeletonPose& global, float weight, float straightnessRatio);
} // namespace vintral
