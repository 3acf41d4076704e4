/*
 * Converts between a node's three muscle values and its local rotation. Writing scales each value
 * by its limit to an angle, takes the tangent of half that angle, builds a quaternion from the
 * tangents and places it between the axes' pre and post rotations; reading undoes these steps in
 * reverse order. Nodes without axes store the half-angle tangents directly. KeepBoneDirection
 * works on rotations alone and uses only the post rotation.
 */
#include "Runtime/Animation/Vintral/BoneMuscles.h"

#include "Runtime/Animation/Vintral/Skeleton.h"
#include "Runtime/Animation/Vintral/SkeletonPose.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

namespace vintral
{
namespace
{
constexpr float kMusclePi = 3.14159265358979f;
// Just below pi/2, where the tangent is still finite, at about a million.
constexpr float kHalfAngleClamp = 1.5707954f;

// Wraps into one turn around zero and keeps the function odd: 1.5 pi becomes 2.5 pi after the
// shift, 0.5 pi after the modulo and -0.5 pi at the end, while -1.5 pi gives 0.5 pi.
float WrapMuscleAngle(float a)
{
    const float m = std::fabs(a) + kMusclePi;
    const float r = (m - std::trunc(m / (2.0f * kMusclePi)) * (2.0f * kMusclePi)) - kMusclePi;
    return a < 0.0f ? -r : r;
}

// For a unit quaternion this is the axis times tan(angle / 2). The floor on w keeps the division
// finite near a half turn.
float4 HalfTangent(const float4& q)
{
    const float divisor = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
    return float4(q.x / divisor, q.y / divisor, q.z / divisor, 0.0f);
}

// The x axis of q: R(q)(1, 0, 0).
float4 XAxis(const float4& q)
{
    return float4(1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y),
                  0.0f);
}
} // namespace

// Each side of zero scales by its own limit: -0.5 with a minimum of -0.8 gives -0.4. Values beyond
// 1 are not clamped, and a zero limit locks that side at 0.
float AngleFromMuscle(float value, float minimum, float maximum)
{
    if (value < 0.0f)
        return minimum < 0.0f ? -value * minimum : (minimum > 0.0f ? value : 0.0f);
    return maximum > 0.0f ? value * maximum : (maximum < 0.0f ? value : 0.0f);
}

// The sign tests also keep a zero limit out of the division; such a side reads as 0.
float MuscleFromAngle(float angle, float minimum, float maximum)
{
    if (angle < 0.0f)
        return minimum < 0.0f ? -angle / minimum : (minimum > 0.0f ? angle : 0.0f);
    return maximum > 0.0f ? angle / maximum : (maximum < 0.0f ? angle : 0.0f);
}

void WriteBoneMuscles(const Skeleton& skeleton, SkeletonPose& local, const float4& v, int32_t node)
{
    const int32_t axesId = skeleton.m_Node[node].m_AxesId;
    if (axesId < 0)
    {
        // The values are half-angle tangents here: (1, 0, 0) is a quarter turn about x and reads
        // back as (1, 0, 0).
        local.m_X[node].q = QuatNormalize(float4(v.x, v.y, v.z, 1.0f));
        return;
    }
    const Axes& axes = skeleton.m_AxesArray[axesId];
    float4 m;
    if (axes.m_Type == 3)
        m = QuatFromEulerXYZ(v);
    else
    {
        float4 t;
        for (int i = 0; i < 3; ++i)
        {
            const float a = WrapMuscleAngle(AngleFromMuscle(v[i], axes.m_Limit.m_Min[i], axes.m_Limit.m_Max[i]));
            const float h = std::fmin(std::fmax(a * 0.5f, -kHalfAngleClamp), kHalfAngleClamp);
            float sine, cosine;
            SinCos(h, sine, cosine);
            const float tangent = sine / cosine;
            t[i] = axes.m_Sgn[i] < 0.0f ? -tangent : tangent;
        }
        // Type 1 is the product of (0, t.y, t.z, 1) and (t.x, 0, 0, 1), type 2 the same two
        // factors in the other order.
        if (axes.m_Type == 1)
            m = QuatNormalize(float4(t.x, t.y + t.x * t.z, t.z - t.x * t.y, 1.0f));
        else if (axes.m_Type == 2)
            m = QuatNormalize(float4(t.x, t.y - t.x * t.z, t.z + t.x * t.y, 1.0f));
        else
            m = QuatNormalize(float4(t.x, t.y, t.z, 1.0f));
    }
    local.m_X[node].q = QuatNormalize(QuatMul(QuatMul(axes.m_PreQ, m), QuatConj(axes.m_PostQ)));
}

float4 ReadBoneMuscles(const Skeleton& skeleton, const SkeletonPose& local, int32_t node)
{
    const float4& q = local.m_X[node].q;
    const int32_t axesId = skeleton.m_Node[node].m_AxesId;
    if (axesId < 0)
        return HalfTangent(q);
    const Axes& axes = skeleton.m_AxesArray[axesId];
    // Cancels the pre and post rotations applied when writing, which holds as long as both are
    // unit quaternions.
    const float4 m = QuatNormalize(QuatMul(QuatMul(QuatConj(axes.m_PreQ), q), axes.m_PostQ));
    float4 result;
    if (axes.m_Type == 3)
    {
        const Vector3f angles = QuaternionToEuler(Quaternionf(m.x, m.y, m.z, m.w), kOrderXYZ);
        const float values[3] = {angles.x, angles.y, angles.z};
        for (int i = 0; i < 3; ++i)
            result[i] = MuscleFromAngle(values[i], axes.m_Limit.m_Min[i], axes.m_Limit.m_Max[i]);
        return result;
    }
    float4 t = HalfTangent(m);
    // Solves the type 1 and 2 products for y and z. With type 1, t = (1, 2, 3) is written as (1,
    // 5, 1); reading gives (5 - 1) / 2 = 2 and (1 + 5) / 2 = 3.
    const float inverse = 1.0f / (1.0f + t.x * t.x);
    if (axes.m_Type == 1)
        t = float4(t.x, (t.y - t.x * t.z) * inverse, (t.z + t.x * t.y) * inverse, 0.0f);
    else if (axes.m_Type == 2)
        t = float4(t.x, (t.y + t.x * t.z) * inverse, (t.z - t.x * t.y) * inverse, 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        const float component = axes.m_Sgn[i] < 0.0f ? -t[i] : t[i];
        result[i] = MuscleFromAngle(2.0f * std::atan(component), axes.m_Limit.m_Min[i], axes.m_Limit.m_Max[i]);
    }
    return result;
}

void KeepBoneDirection(const Skeleton& skeleton, const float4& oldRotation, float4& newRotation, int32_t node)
{
    const int32_t axesId = skeleton.m_Node[node].m_AxesId;
    if (axesId < 0)
        return;
    const float4& post = skeleton.m_AxesArray[axesId].m_PostQ;
    const float4 b0 = XAxis(QuatNormalize(QuatMul(oldRotation, post)));
    const float4 b1 = XAxis(QuatNormalize(QuatMul(newRotation, post)));
    const float4 axis = Cross3(b1, b0);
    // Cross product plus dot product and lengths is the shortest turn from b1 to b0, at half the
    // angle once normalized: perpendicular axes give a vector of length 1 and w = 1, a quarter
    // turn.
    const float4 r =
        QuatNormalize(float4(axis.x, axis.y, axis.z, Dot3(b1, b0) + std::sqrt(Dot3(b1, b1) * Dot3(b0, b0))));
    newRotation = QuatMul(r, newRotation);
}
} // namespace vintral
