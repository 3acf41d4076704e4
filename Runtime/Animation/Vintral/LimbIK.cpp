/*
 * Solves a top, middle and end chain in separate steps: StretchLimb lengthens local translations,
 * SolveLimb bends the middle by the law of cosines and aims the top, and BendLimbTowardHint swings
 * the middle around the line from top to end. Rotations are changed in the global pose and then
 * converted back to local. A caller must bring the chain's globals up to date between steps, since
 * each step can leave some of them behind the local pose.
 */
#include "Runtime/Animation/Vintral/LimbIK.h"

#include "Runtime/Animation/Vintral/BoneMuscles.h"
#include "Runtime/Animation/Vintral/NodeFrame.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace vintral
{
namespace
{

float AtanPolynomial(float x)
{
    const float x2 = x * x;
    return x * (0.99999946f +
                x2 * (-0.33326459f +
                      x2 * (0.19881524f +
                            x2 * (-0.13487266f + x2 * (0.083871357f + x2 * (-0.037013143f + x2 * 0.0078625083f))))));
}

// The polynomial is used only on [-1, 1]; larger inputs go through atan(x) = ±pi/2 - atan(1/x).
float FastAtan(float x)
{
    if (std::fabs(x) > 1.0f)
        return std::copysign(kPI * 0.5f, x) - AtanPolynomial(1.0f / x);
    return AtanPolynomial(x);
}

// Splits a positive float into exponent and mantissa fraction m, and approximates log2(1 + m) with
// a cubic that is 0 at m = 0 and about 1 at m = 1. So 8 gives 3, and an input of 0 gives -127
// instead of minus infinity.
float FastLog2(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const float exponent = float(int32_t((bits >> 23) & 0xFFu) - 127);
    const float m = float(bits & 0x7FFFFFu) * (1.0f / 8388608.0f);
    return exponent + m * (1.4379071f + m * (-0.63228822f + m * 0.19438113f));
}

// The quadratic runs from 1 at phi = 0 to 2 at phi = 1, so the result stays continuous where n
// steps to the next integer.
float FastExp2(float x)
{
    const float n = std::floor(x);
    const float phi = x - n;
    return std::ldexp(1.0f + phi * (0.68227011f + phi * 0.31772992f), SaturatingTruncate(n));
}

float4 Position(const SkeletonPose& global, int32_t node) { return XYZ(global.m_X[node].t); }

// The axis that bends the middle further: from the two segments, or for a limb too straight to
// tell (the sign of a cross of rounding noise), the middle's own z axis, turned toward its
// negative muscle.
float4 BendAxis(const Skeleton& skeleton, const SkeletonPose& global, int32_t middle, const float4& upper,
                const float4& lower, float twoAB)
{
    const float4 cross = Cross3(upper, lower);
    const float straightSine = 1e-5f;
    // The cross product's length is a x b x sine and twoAB is 2ab, so this compares the sine of
    // the bend with 1e-5 whatever the limb's size.
    if (Length3(cross) > straightSine * 0.5f * twoAB)
        return Normalize3(cross);
    const int32_t axesId = skeleton.m_Node[middle].m_AxesId;
    const float sign = axesId >= 0 && skeleton.m_AxesArray[axesId].m_Sgn.z < 0.0f ? 1.0f : -1.0f;
    return QuatRotate(NodeFrame(skeleton, global, middle), float4(0.0f, 0.0f, sign, 0.0f));
}

// q blended toward target along the shorter way, normalized.
float4 HemisphereLerp(const float4& q, const float4& target, float weight)
{
    // A quaternion and its negation are the same rotation; flipping the target avoids blending the
    // long way round.
    const float4 t = Dot4(q, target) < 0.0f ? -target : target;
    return QuatNormalize(q + (t - q) * weight);
}
} // namespace

// Uses atan(sqrt(1 - x²) / x), with 0 handled apart to avoid the division and negative x mirrored
// as pi - acos(-x). The max keeps rounding just past 1 from giving the root of a negative number.
float FastAcos(float x)
{
    if (x == 0.0f)
        return kPI * 0.5f;
    const float s = std::sqrt(std::max(0.0f, 1.0f - x * x));
    return x > 0.0f ? FastAtan(s / x) : kPI - FastAtan(s / -x);
}

float FastFourthPowerOfComplement(float w)
{
    // At w = 1 the logarithm gives -127, and four times that is held at -127, so the result is
    // practically zero.
    const float exponent = std::max(4.0f * FastLog2(1.0f - w), -127.0f);
    return FastExp2(exponent);
}

void StretchLimb(const LimbNodes& nodes, const float4& target, float stretch, SkeletonPose& local,
                 const SkeletonPose& global)
{
    const float4 pt = Position(global, nodes.top);
    const float length = Length3(Position(global, nodes.middle) - pt) +
                         Length3(Position(global, nodes.end) - Position(global, nodes.middle));
    // No stretch or a limb of no length has nothing to scale.
    if (!(stretch > 0.0f) || !(length > 0.0f))
        return;
    const float t = Length3(target - pt) / length;
    if (!(t > 1.0f - stretch))
        return;
    // The stretch eases in over the range 1 - stretch to 1 + stretch. With stretch 0.1, a target
    // at 1.0 limb lengths gives u = 0.5 and a factor of 1.025; from 1.1 on the factor stays at
    // 1.1.
    const float u = std::clamp((t - (1.0f - stretch)) / (2.0f * stretch), 0.0f, 1.0f);
    const float factor = 1.0f + stretch * u * u;
    local.m_X[nodes.middle].t = local.m_X[nodes.middle].t * factor;
    local.m_X[nodes.end].t = local.m_X[nodes.end].t * factor;
}

void SolveLimb(const Skeleton& skeleton, const LimbNodes& nodes, const float4& goal, SkeletonPose& local,
               SkeletonPose& global, float weight)
{
    const float4 topEntry = local.m_X[nodes.top].q;
    const float4 middleEntry = local.m_X[nodes.middle].q;
    // Keeps the middle's twist, clears its y muscle and takes z to nine tenths before solving. The
    // entry rotations were saved above because the weight blends below need them.
    WriteBoneMuscles(skeleton, local, ReadBoneMuscles(skeleton, local, nodes.middle) * float4(1.0f, 0.0f, 0.9f, 0.0f),
                     nodes.middle);

    PoseLocalToWorldPath(skeleton, local, global, nodes.end, nodes.middle);
    const float4 pt = Position(global, nodes.top);
    const float4 pm = Position(global, nodes.middle);
    const float4 pe = Position(global, nodes.end);
    const float4 target = XYZ(goal);
    const float a = Length3(pm - pt), b = Length3(pe - pm), k = Length3(pe - pt), g = Length3(target - pt);
    const float twoAB = 2.0f * a * b;
    if (twoAB > 0.0f)
    {
        // Cosines of the angle between the two segments, now and as the goal distance needs. The
        // clamp turns an unreachable goal into a fully straight or folded limb. With a = b = 1, a
        // straight limb (k = 2) and g² = 2, the angles are pi and pi/2, so the middle bends by
        // pi/2.
        const float cosCurrent = std::clamp((a * a + b * b - k * k) / twoAB, -1.0f, 1.0f);
        const float cosWanted = std::clamp((a * a + b * b - g * g) / twoAB, -1.0f, 1.0f);
        const float delta = FastAcos(cosCurrent) - FastAcos(cosWanted);
        const float4 axis = BendAxis(skeleton, global, nodes.middle, pm - pt, pe - pm, twoAB);
        float sine, cosine;
        SinCos(delta * 0.5f, sine, cosine);
        const float4 r(axis.x * sine, axis.y * sine, axis.z * sine, cosine);
        global.m_X[nodes.middle].q = QuatNormalize(QuatMul(r, global.m_X[nodes.middle].q));
        PoseRotationWorldToLocalPath(skeleton, global, local, nodes.middle, nodes.middle);
    }
    local.m_X[nodes.middle].q = HemisphereLerp(middleEntry, local.m_X[nodes.middle].q, weight);

    // The blend with the entry rotation has moved the end, so its position is rebuilt before the
    // top is aimed.
    PoseLocalToWorldPath(skeleton, local, global, nodes.end, nodes.middle);
    const float4 toEnd = Position(global, nodes.end) - pt;
    const float4 turn = QuatShortestArc(toEnd, target - pt);
    global.m_X[nodes.top].q = QuatMul(turn, global.m_X[nodes.top].q);
    PoseRotationWorldToLocalPath(skeleton, global, local, nodes.top, nodes.top);
    // The entry rotation's share is (1 - weight)^4, so the top follows the goal early: weight 0.5
    // leaves about 0.06 of the entry. Only the local rotation is blended; the global one keeps the
    // full turn.
    local.m_X[nodes.top].q =
        HemisphereLerp(local.m_X[nodes.top].q, topEntry, FastFourthPowerOfComplement(std::clamp(weight, 0.0f, 1.0f)));
}

void BendLimbTowardHint(const Skeleton& skeleton, const LimbNodes& nodes, const float4& hint, SkeletonPose& local,
                        SkeletonPose& global, float weight, float straightnessRatio)
{
    const float4 pt = Position(global, nodes.top);
    const float4 pm = Position(global, nodes.middle);
    const float4 pe = Position(global, nodes.end);
    float4 n = pe - pt;
    if (!(Length3(n) > 0.0f))
        return;
    n = Normalize3(n);
    // Both vectors lose their part along the line from top to end, so the arc between them turns
    // about that line and the end stays in place.
    const float4 bend = (pm - pt) - n * Dot3(pm - pt, n);
    const float4 toHint = (XYZ(hint) - pt) - n * Dot3(XYZ(hint) - pt, n);
    const float bendLength = Length3(bend);
    if (!(bendLength > 0.0f) || !(Length3(toHint) > 0.0f))
        return;
    const float rho = straightnessRatio * (Length3(pm - pt) + Length3(pe - pm));
    // Too straight to tell which way it bends.
    if (bendLength <= rho)
        return;
    // Fades in from 0 at rho to 1 at twice rho, so the limb does not snap as it leaves the
    // straight pose; 1.5 rho gives 0.5.
    const float fade = bendLength > 2.0f * rho ? 1.0f : (bendLength - rho) / rho;
    float4 q = QuatShortestArc(bend, toHint);
    const float share = fade * weight;
    // Scaling only the vector part shrinks the tangent of the half angle: a 90 degree turn at
    // share 0.5 becomes about 53 degrees.
    q = float4(q.x * share, q.y * share, q.z * share, q.w);
    global.m_X[nodes.top].q = QuatNormalize(QuatMul(q, global.m_X[nodes.top].q));
    PoseRotationWorldToLocalPath(skeleton, global, local, nodes.top, nodes.top);
}
} // namespace vintral
