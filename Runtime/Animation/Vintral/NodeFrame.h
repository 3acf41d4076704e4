#pragma once
// The frame of a node: its global rotation turned into its axes' frame.
#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"

namespace vintral
{
inline float4 NodeFrame(const Skeleton& skeleton, const SkeletonPose& global, int32_t node)
{
    const int32_t axesId = skeleton.m_Node[node].m_AxesId;
    const float4 post = axesId < 0 ? kQuaternionIdentity : skeleton.m_AxesArray[axesId].m_PostQ;
    return QuatNormalize(QuatMul(global.m_X[node].q, post));
}
} // namespace vintral
