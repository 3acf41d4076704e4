/*
 * Reduces a global skeleton pose to one centre of mass and one rotation. ComputeBodyFrame walks
 * the bones, skips the unmapped ones and asks BoneMassPoint where the mass of each other bone
 * sits, while BodyRotation takes its axes from the upper arms and upper legs alone. Both read
 * positions through BodyPoints and change nothing, so the global pose has to be current before the
 * call.
 */
#include "Runtime/Animation/Vintral/HumanBodyFrame.h"

namespace vintral
{
namespace
{
constexpr float kThird = 0.33333334f;

struct BodyPoints
{
    // P makes no check of its own: an unmapped bone would index the pose with a negative number,
    // so optional bones are tested with Has first.
    const Human& human;
    const SkeletonPose& global;

    bool Has(int32_t bone) const { return human.m_HumanBoneIndex[bone] >= 0; }
    float4 P(int32_t bone) const { return XYZ(global.m_X[human.m_HumanBoneIndex[bone]].t); }
    float4 Mid(int32_t a, int32_t b) const { return (P(a) + P(b)) * 0.5f; }
    // The upper chest's point, or the chest's in its place when it has no upper chest.
    float4 UpperChestPoint(int32_t bone) const
    {
        if (Has(kNeck) && Has(kLeftShoulder) && Has(kRightShoulder))
            return (P(bone) + P(kNeck) + P(kLeftShoulder) + P(kRightShoulder)) * 0.25f;
        return (P(bone) + P(kLeftUpperArm) + P(kRightUpperArm)) * kThird;
    }
};

// The 3x3 rotation with columns x, y, z as a quaternion, before normalization.
float4 QuaternionOfColumns(const float4& x, const float4& y, const float4& z)
{
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    // The signs pick a branch whose sum beginning with 1 is at least 1, so the result can't vanish
    // before it is normalized. Identity columns take the first branch and give (0, 0, 0, 4), which
    // normalizes to w 1.
    if (m00 >= 0.0f)
        return m11 + m22 >= 0.0f ? float4(m21 - m12, m02 - m20, m10 - m01, 1.0f + m00 + m11 + m22)
                                 : float4(1.0f + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12);
    return m11 - m22 >= 0.0f ? float4(m01 + m10, 1.0f - m00 + m11 - m22, m12 + m21, m02 - m20)
                             : float4(m02 + m20, m12 + m21, 1.0f - m00 - m11 + m22, m10 - m01);
}
} // namespace

float4 BoneMassPoint(const Human& human, const SkeletonPose& global, int32_t bone)
{
    const BodyPoints b{human, global};
    switch (bone)
    {
    case kHips: return (b.P(kLeftUpperLeg) + b.P(kRightUpperLeg) + b.P(kSpine)) * kThird;
    case kLeftUpperLeg:
    case kRightUpperLeg:
    case kLeftLowerLeg:
    case kRightLowerLeg:
    case kLeftShoulder:
    case kRightShoulder:
    case kLeftUpperArm:
    case kRightUpperArm:
    case kLeftLowerArm:
    case kRightLowerArm:
        // Each limb bone's child is two bones on in the bone order.
        return b.Mid(bone, bone + 2);
    case kSpine:
        // Without a chest the upper arms stand in for it. The weights still add up to 1: 0.1 + 2 x
        // 0.45.
        return b.Has(kChest) ? b.Mid(kSpine, kChest)
                             : b.P(kSpine) * 0.1f + (b.P(kLeftUpperArm) + b.P(kRightUpperArm)) * 0.45f;
    case kChest: return b.Has(kUpperChest) ? b.Mid(kChest, kUpperChest) : b.UpperChestPoint(kChest);
    case kUpperChest: return b.UpperChestPoint(kUpperChest);
    case kNeck:
        // A neck without a head (which the rules do not require) counts at its own point.
        return b.Has(kHead) ? b.Mid(kNeck, kHead) : b.P(kNeck);
    default: return b.P(bone);
    }
}

float4 BodyRotation(const Human& human, const SkeletonPose& global)
{
    const BodyPoints b{human, global};
    const float4 up = Normalize3(b.Mid(kLeftUpperArm, kRightUpperArm) - b.Mid(kLeftUpperLeg, kRightUpperLeg));
    const float4 right =
        Normalize3((b.P(kRightUpperLeg) - b.P(kLeftUpperLeg)) + (b.P(kRightUpperArm) - b.P(kLeftUpperArm)));
    const float4 z = Cross3(right, up);
    // The second cross makes x perpendicular to up, which right need not be. Up keeps its
    // direction, and right only decides the facing.
    const float4 x = Cross3(up, z);
    const float4 q = QuatNormalize(QuaternionOfColumns(x, up, z));
    // Taken relative to m_RootX, so the result is identity when the limbs give just that rotation.
    return QuatMul(q, QuatConj(human.m_RootX.q));
}

xform ComputeBodyFrame(const Human& human, const SkeletonPose& global)
{
    float4 sum;
    float mass = 0.0f;
    for (int32_t bone = 0; bone < kHumanBoneCount; ++bone)
    {
        // This has to come before BoneMassPoint, which reads the bone's position unchecked.
        if (human.m_HumanBoneIndex[bone] < 0)
            continue;
        sum = sum + BoneMassPoint(human, global, bone) * human.m_HumanBoneMass[bone];
        mass += human.m_HumanBoneMass[bone];
    }
    xform body;
    // Dividing by the mapped mass alone keeps missing bones from pulling the centre toward the
    // origin. With no mass at all the centre is the origin.
    body.t = mass > 0.0f ? XYZ(sum * (1.0f / mass)) : float4();
    body.q = BodyRotation(human, global);
    return body;
}
} // namespace vintral
