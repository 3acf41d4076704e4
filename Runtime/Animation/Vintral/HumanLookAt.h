#pragma once
// The look-at part of the human's inverse kinematics: the target pulled toward the head's view
// by the clamp weight, then the spine, neck, head and eyes turned toward it. The human passed
// the checks of ValidateHuman; without a head nothing turns.
#include "Runtime/Animation/Vintral/Human.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

namespace vintral
{
// The rotation that turns the aim point of the frame toward the target around the bone's
// position, shortened by the weight.
float4 AimRotation(const xform& bone, const float4& from, const float4& frameRotation, const float4& axis,
                   const float4& target, float weight);
// The target moved so it lies no farther from the head's view than the clamp weight allows.
float4 ClampLookAtTarget(const Human& human, const SkeletonPose& global, const float4& target, float clampWeight);
// Steps of the weights' lanes 1 (body), 2 (head) and 3 (eyes) toward the (clamped) target.
void SolveLookAt(const Human& human, const float4& target, const float4& weights, SkeletonPose& local,
                 SkeletonPose& global);
} // namespace vintral
