#pragma once
// The root motion of one clip evaluation and the operations that mix such records: reset for a
// sum, masked copy, weighted add, finishing a sum, masked interpolation, and the conversions
// between velocities and delta transforms. Owned by whoever allocates it; plain data.
#include "Runtime/Animation/Vintral/HumanPose.h"
#include "Runtime/Animation/Vintral/Xform.h"

namespace vintral
{
struct alignas(16) MotionOutput
{
    float deltaTime = 0.0f;
    float4 velocity;
    float4 angularVelocity;
    xform bodyX = IdentityXformW1();
    xform motionX = IdentityXformW1();
    xform motionStartX = IdentityXformW1();
    xform motionStopX = IdentityXformW1();
    xform leftFootX = IdentityXformW1();
    xform rightFootX = IdentityXformW1();
    xform leftFootDeltaX = IdentityXformW1();
    xform rightFootDeltaX = IdentityXformW1();
    float leftFootSpeed = 0.0f;
    float leftFootAngularSpeed = 0.0f;
    float rightFootSpeed = 0.0f;
    float rightFootAngularSpeed = 0.0f;
    float gravityWeight = 0.0f;
    float feetPivotWeight = 0.0f;
    xform targetDeltaX = IdentityXformW1();

    void Reset();
    void ResetExceptBodyAndMotion();
    void ResetForSum();
    // The masked operations select the body group (body flag or the mask's root bit), and with
    // the human flag the foot groups of the mask's foot-goal bits and feetPivotWeight.
    void CopyMasked(const MotionOutput& source, bool body, bool human, const HumanPoseMask& mask);
    void AddWeighted(const MotionOutput& source, bool body, bool human, const HumanPoseMask& mask, float weight);
    void FinishSum(bool body, bool human, const HumanPoseMask& mask, const float* totalWeight);
    void LerpMasked(const MotionOutput& source, bool body, bool human, const HumanPoseMask& mask, float weight);

    float4 DeltaPosition() const;
    float4 DeltaRotation() const;
    xform DeltaX() const;
    void SetVelocity(const float4& translation);
    void SetAngularVelocity(const float4& rotation);
    void SetVelocities(const xform& delta);
};
static_assert(sizeof(MotionOutput) == 512);
} // namespace vintral
