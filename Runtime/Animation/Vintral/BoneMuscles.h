#pragma once
// The muscles of one node: three normalized values whose -1 and +1 map to the axes' limits,
// and the rotation they stand for.
#include "Runtime/Animation/Vintral/Float4.h"

#include <cstdint>

namespace vintral
{
struct Skeleton;
struct SkeletonPose;
struct Limit;

float AngleFromMuscle(float value, float minimum, float maximum);
float MuscleFromAngle(float angle, float minimum, float maximum);

// Sets the local rotation of the node; translation and scale are untouched.
void WriteBoneMuscles(const Skeleton& skeleton, SkeletonPose& local, const float4& muscles, int32_t node);
// Three muscle values, w 0.
float4 ReadBoneMuscles(const Skeleton& skeleton, const SkeletonPose& local, int32_t node);
// Turns newRotation so the bone points as under oldRotation, keeping the new twist.
void KeepBoneDirection(const Skeleton& skeleton, const float4& oldRotation, float4& newRotation, int32_t node);
} // namespace vintral
