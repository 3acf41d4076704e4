#pragma once
// The body frame of a human skeleton pose: its centre of mass and its rotation, from the global
// positions of the mapped bones. The human passed the checks of ValidateHuman.
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

namespace vintral
{
// The point at which the mass of the bone is counted; w 0.
float4 BoneMassPoint(const Human& human, const SkeletonPose& global, int32_t bone);
float4 BodyRotation(const Human& human, const SkeletonPose& global);
// Centre of mass, body rotation, unit scale.
xform ComputeBodyFrame(const Human& human, const SkeletonPose& global);
} // namespace vintral
