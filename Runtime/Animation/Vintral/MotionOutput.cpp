/*
 * Copies, blends and sums the motion results of several sources, each operation limited to the
 * groups that Select picks from the flags and the mask. A weighted sum runs as ResetForSum, then
 * AddWeighted for each source, then FinishSum with the total weight and the same flags and mask.
 * LerpMasked instead blends one source into the current values. The remaining methods convert
 * between velocities and per-step deltas through the shared deltaTime, which must be set before
 * they are called.
 */
#include "Runtime/Animation/Vintral/MotionOutput.h"

#include <algorithm>
#include <cmath>

namespace vintral
{
namespace
{
struct Groups
{
    bool body = false;
    bool leftFoot = false;
    bool rightFoot = false;
    bool feetPivot = false;
};

// Without the human flag no foot data is selected, whatever the mask says. With it, the root bit
// alone can select the body group, and the feet pivot is selected regardless of the mask.
Groups Select(bool body, bool human, const HumanPoseMask& mask)
{
    Groups groups;
    if (!body && !human)
        return groups;
    groups.body = body || mask.Test(HumanPoseMask::kRootBit);
    if (!human)
        return groups;
    groups.leftFoot = MaskHasLeftFootGoal(mask);
    groups.rightFoot = MaskHasRightFootGoal(mask);
    groups.feetPivot = true;
    return groups;
}

// The rotation starts at zero, not identity, because weighted quaternions are added to it; an
// identity start would pull each sum toward no rotation.
xform MotionSumStart()
{
    xform x = IdentityXformW1();
    x.q = float4(0.0f, 0.0f, 0.0f, 0.0f);
    return x;
}

float4 AlignedRotation(const float4& reference, const float4& q) { return Dot4(reference, q) < 0.0f ? -q : q; }

// Flips a source rotation that lies in the opposite hemisphere, so that equal rotations of
// opposite sign do not cancel. The first source meets a zero sum, has a dot product of 0 and keeps
// its sign. Scale is not accumulated and keeps its starting value.
void AddXform(xform& sum, const xform& source, float w)
{
    sum.t = sum.t + source.t * w;
    sum.q = sum.q + AlignedRotation(sum.q, source.q) * w;
}

// Fills the missing weight with identity: at a total of 0.7, 0.3 is added to w. With no source at
// all the zero sum becomes the identity, not a division by zero length.
void FinishRotation(xform& x, float rest) { x.q = QuatNormalize(x.q + float4(0.0f, 0.0f, 0.0f, rest)); }

xform LerpMotionXform(const xform& a, const xform& b, float x)
{
    xform out;
    out.t = a.t + (b.t - a.t) * x;
    out.s = a.s + (b.s - a.s) * x;
    out.q = QuatNormalize(a.q + (AlignedRotation(a.q, b.q) - a.q) * x);
    return out;
}

float Lerp(float a, float b, float x) { return a + x * (b - a); }

// The xforms of the body group, of one record.
template <typename Record, typename Function> void ForBodyXforms(Record& record, Function&& f)
{
    f(record.bodyX);
    f(record.motionX);
    f(record.motionStartX);
    f(record.motionStopX);
    f(record.targetDeltaX);
}

// Visits the same five xforms as ForBodyXforms; a field added to one list must be added to the
// other, or sums would start or finish without it.
template <typename Function> void ForBodyPairs(MotionOutput& a, const MotionOutput& b, Function&& f)
{
    f(a.bodyX, b.bodyX);
    f(a.motionX, b.motionX);
    f(a.motionStartX, b.motionStartX);
    f(a.motionStopX, b.motionStopX);
    f(a.targetDeltaX, b.targetDeltaX);
}
} // namespace

void MotionOutput::Reset() { *this = MotionOutput(); }

void MotionOutput::ResetExceptBodyAndMotion()
{
    // Copied out first because Reset overwrites the whole object.
    const xform body = bodyX;
    const xform motion = motionX;
    Reset();
    bodyX = body;
    motionX = motion;
}

void MotionOutput::ResetForSum()
{
    // The step length is not part of the sum, and the velocity conversions still need it
    // afterwards.
    const float keptDeltaTime = deltaTime;
    Reset();
    deltaTime = keptDeltaTime;
    ForBodyXforms(*this, [](xform& x) { x = MotionSumStart(); });
    leftFootX = leftFootDeltaX = rightFootX = rightFootDeltaX = MotionSumStart();
}

void MotionOutput::CopyMasked(const MotionOutput& source, bool body, bool human, const HumanPoseMask& mask)
{
    const Groups groups = Select(body, human, mask);
    if (groups.body)
    {
        velocity = source.velocity;
        angularVelocity = source.angularVelocity;
        gravityWeight = source.gravityWeight;
        ForBodyPairs(*this, source, [](xform& a, const xform& b) { a = b; });
    }
    if (groups.leftFoot)
    {
        leftFootX = source.leftFootX;
        leftFootDeltaX = source.leftFootDeltaX;
        leftFootSpeed = source.leftFootSpeed;
        leftFootAngularSpeed = source.leftFootAngularSpeed;
    }
    if (groups.rightFoot)
    {
        rightFootX = source.rightFootX;
        rightFootDeltaX = source.rightFootDeltaX;
        rightFootSpeed = source.rightFootSpeed;
        rightFootAngularSpeed = source.rightFootAngularSpeed;
    }
    if (groups.feetPivot)
        feetPivotWeight = source.feetPivotWeight;
}

void MotionOutput::AddWeighted(const MotionOutput& source, bool body, bool human, const HumanPoseMask& mask, float w)
{
    const Groups groups = Select(body, human, mask);
    if (groups.body)
    {
        velocity = velocity + source.velocity * w;
        angularVelocity = angularVelocity + source.angularVelocity * w;
        gravityWeight += w * source.gravityWeight;
        ForBodyPairs(*this, source, [w](xform& a, const xform& b) { AddXform(a, b, w); });
    }
    if (groups.leftFoot)
    {
        AddXform(leftFootX, source.leftFootX, w);
        AddXform(leftFootDeltaX, source.leftFootDeltaX, w);
        // Foot speeds take the largest value among the sources and ignore the weight, so FinishSum
        // has nothing to divide.
        leftFootSpeed = std::max(leftFootSpeed, source.leftFootSpeed);
        leftFootAngularSpeed = std::max(leftFootAngularSpeed, source.leftFootAngularSpeed);
    }
    if (groups.rightFoot)
    {
        AddXform(rightFootX, source.rightFootX, w);
        AddXform(rightFootDeltaX, source.rightFootDeltaX, w);
        rightFootSpeed = std::max(rightFootSpeed, source.rightFootSpeed);
        rightFootAngularSpeed = std::max(rightFootAngularSpeed, source.rightFootAngularSpeed);
    }
    if (groups.feetPivot)
        feetPivotWeight += w * source.feetPivotWeight;
}

void MotionOutput::FinishSum(bool body, bool human, const HumanPoseMask& mask, const float* totalWeight)
{
    const float total = *totalWeight;
    const Groups groups = Select(body, human, mask);
    // Only the two scalar weights become averages. Velocities and translations stay plain weighted
    // sums, so a total of 0.5 leaves a lone source's velocity at half. The test also avoids
    // dividing by zero.
    if (groups.body && total > 0.0f)
        gravityWeight /= total;
    const float rest = std::clamp(1.0f - total, 0.0f, 1.0f);
    if (groups.body)
        ForBodyXforms(*this, [rest](xform& x) { FinishRotation(x, rest); });
    if (groups.leftFoot)
    {
        FinishRotation(leftFootX, rest);
        FinishRotation(leftFootDeltaX, rest);
    }
    if (groups.rightFoot)
    {
        FinishRotation(rightFootX, rest);
        FinishRotation(rightFootDeltaX, rest);
    }
    if (groups.feetPivot && total > 0.0f)
        feetPivotWeight /= total;
}

void MotionOutput::LerpMasked(const MotionOutput& source, bool body, bool human, const HumanPoseMask& mask, float x)
{
    // Written as a negation so that NaN copies too. The copy takes the source's foot speeds as
    // they are, while a blend keeps the larger of the two.
    if (!(x < 1.0f))
    {
        CopyMasked(source, body, human, mask);
        return;
    }
    const Groups groups = Select(body, human, mask);
    if (groups.body)
    {
        velocity = velocity + (source.velocity - velocity) * x;
        angularVelocity = angularVelocity + (source.angularVelocity - angularVelocity) * x;
        gravityWeight = Lerp(gravityWeight, source.gravityWeight, x);
        ForBodyPairs(*this, source, [x](xform& a, const xform& b) { a = LerpMotionXform(a, b, x); });
    }
    if (groups.leftFoot)
    {
        leftFootX = LerpMotionXform(leftFootX, source.leftFootX, x);
        leftFootDeltaX = LerpMotionXform(leftFootDeltaX, source.leftFootDeltaX, x);
        leftFootSpeed = std::max(leftFootSpeed, source.leftFootSpeed);
        leftFootAngularSpeed = std::max(leftFootAngularSpeed, source.leftFootAngularSpeed);
    }
    if (groups.rightFoot)
    {
        rightFootX = LerpMotionXform(rightFootX, source.rightFootX, x);
        rightFootDeltaX = LerpMotionXform(rightFootDeltaX, source.rightFootDeltaX, x);
        rightFootSpeed = std::max(rightFootSpeed, source.rightFootSpeed);
        rightFootAngularSpeed = std::max(rightFootAngularSpeed, source.rightFootAngularSpeed);
    }
    if (groups.feetPivot)
        feetPivotWeight = Lerp(feetPivotWeight, source.feetPivotWeight, x);
}

float4 MotionOutput::DeltaPosition() const { return velocity * deltaTime; }

float4 MotionOutput::DeltaRotation() const
{
    // The angular velocity times the step is a rotation vector: its length is the angle and its
    // direction the axis. A zero length returns early, since the division below would be 0 / 0.
    const float4 v = XYZ(angularVelocity) * deltaTime;
    const float angle = Length3(v);
    if (angle == 0.0f)
        return kQuaternionIdentity;
    const float s = std::sin(angle * 0.5f) / angle;
    return float4(v.x * s, v.y * s, v.z * s, std::cos(angle * 0.5f));
}

xform MotionOutput::DeltaX() const
{
    xform delta = IdentityXformW1();
    delta.t = DeltaPosition();
    delta.q = DeltaRotation();
    return delta;
}

void MotionOutput::SetVelocity(const float4& translation)
{
    // A step of zero length gives zero velocity instead of an infinite one.
    velocity = deltaTime != 0.0f ? XYZ(translation) * (1.0f / deltaTime) : float4();
}

// Recovers axis and angle from the quaternion and divides by the step. A 90 degree turn about y
// over 0.5 has r = c = 0.7071 and a half angle of pi/4, which gives about 3.14 on y.
void MotionOutput::SetAngularVelocity(const float4& rotation)
{
    const float4 q = QuatNormalize(rotation);
    const float r = Length3(q);
    if (r == 0.0f || deltaTime == 0.0f)
    {
        angularVelocity = float4();
        return;
    }
    const float c = std::sqrt(std::max(1.0f - r * r, 0.0f));
    const float ratio = c > 0.0f ? r / c : INFINITY;
    // The larger of r and c is always the divisor, so atan gets an argument of at most 1; at c = 0
    // the half angle is pi/2.
    const float halfAngle = ratio > 1.0f ? 1.5707964f - std::atan(c / r) : std::atan(ratio);
    angularVelocity = XYZ(q) * (2.0f * halfAngle / r / deltaTime);
}

void MotionOutput::SetVelocities(const xform& delta)
{
    SetVelocity(delta.t);
    SetAngularVelocity(delta.q);
}
} // namespace vintral
