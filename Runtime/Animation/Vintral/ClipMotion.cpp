#include "Runtime/Animation/Vintral/ClipMotion.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vintral
{
namespace
{
constexpr int32_t kLeftFootGoal = 0;
constexpr int32_t kRightFootGoal = 1;
constexpr int32_t kLeftFootGoalSlot = kFirstGoalSlot;
constexpr int32_t kRightFootGoalSlot = kFirstGoalSlot + kGoalSlotWidth;
constexpr float kMotionPi = 3.14159265f;

xform Inverse(const xform& x) { return InverseCompose(x, IdentityXformW1()); }

xform WithoutScale(xform x)
{
    x.s = IdentityXformW1().s;
    return x;
}

// The rotation shortened by scaling its vector part.
xform Part(const xform& d, float u)
{
    xform out = IdentityXformW1();
    out.t = d.t * u;
    out.q = QuatNormalize(float4(u * d.q.x, u * d.q.y, u * d.q.z, d.q.w));
    return out;
}

// Reflection in the plane x = 0.
xform Mirror(xform x)
{
    x.t = float3(-x.t.x, x.t.y, x.t.z);
    x.q = float4(x.q.x, -x.q.y, -x.q.z, x.q.w);
    return x;
}

// A foot's frame mirrored, then turned half about its own y axis.
xform FootMirror(const xform& x)
{
    xform out = Mirror(x);
    out.q = QuatMul(out.q, float4(0.0f, 1.0f, 0.0f, 0.0f));
    return out;
}

// q's vector part over its w (over 1e-6 when w is nearly 0).
float4 VectorOverW(const float4& q)
{
    const float w = std::fabs(q.w) < 1e-6f ? 1e-6f : q.w;
    return float4(q.x / w, q.y / w, q.z / w, 0.0f);
}

float LowestFootHeight(float height, const xform& left, const xform& right)
{
    return std::min(height, std::min(left.t.y, right.t.y));
}

// The vertical turn of the orientation offset, in degrees.
float4 OffsetRotation(float degrees)
{
    const float a = degrees * 0.017453292f;
    float w = std::fmod(std::fabs(a) + kMotionPi, 2.0f * kMotionPi) - kMotionPi;
    if (a < 0.0f)
        w = -w;
    const float h = std::clamp(w / 2.0f, -1.5707954f, 1.5707954f);
    return QuatNormalize(float4(0.0f, std::tan(h), 0.0f, 1.0f));
}

float AngularSpeed(const float4& q, float deltaTime)
{
    const float4 v = VectorOverW(q);
    const float4 angles(2.0f * std::atan(v.x), 2.0f * std::atan(v.y), 2.0f * std::atan(v.z), 0.0f);
    return Length3(angles) / deltaTime;
}
} // namespace

xform RepeatX(const xform& x, int32_t n)
{
    xform step = WithoutScale(x);
    xform out = IdentityXformW1();
    for (int32_t i = 0; i < n; ++i)
        out = Compose(out, step);
    return out;
}

xform AddClipCycles(const xform& x, const xform& start, const xform& stop, int32_t n, float speed)
{
    if (n == 0)
        return x;
    const xform cycle = (n < 0) == (speed < 0.0f) ? Compose(stop, Inverse(start)) : Compose(start, Inverse(stop));
    xform out = Compose(RepeatX(cycle, std::abs(n)), x);
    out.s = x.s;
    return out;
}

void ApplyMotionOffset(xform& x, const float4& offset, const float4& rotation, const xform& reference,
                       bool pinOrientation, bool pinHeight, bool pinGround)
{
    x.t = x.t + XYZ(offset);
    x.q = QuatNormalize(QuatMul(rotation, x.q));
    if (pinOrientation)
        x.q = reference.q;
    if (pinHeight)
        x.t.y = reference.t.y;
    if (pinGround)
    {
        x.t.x = reference.t.x;
        x.t.z = reference.t.z;
    }
}

float4 HeadingOf(const float4& q)
{
    const float4 yAxis(0.0f, 1.0f, 0.0f, 0.0f);
    const float4 up = QuatRotate(q, yAxis);
    const float4 axis = Cross3(up, yAxis);
    const float4 toUp = QuatNormalize(float4(axis.x, axis.y, axis.z, Dot3(up, yAxis) + std::sqrt(Dot3(up, up))));
    const float4 g = QuatMul(toUp, q);
    if (g.y * g.y + g.w * g.w <= 1e-30f)
        return kQuaternionIdentity;
    return QuatNormalize(float4(0.0f, g.y, 0.0f, g.w));
}

void EvaluateClipMotion(const ClipMuscleConstant& c, const ClipSampleInput& input, const float* previous,
                        const float* current, MotionOutput& out, bool human)
{
    out.Reset();
    const bool hasMotion = ClipHasMotionCurves(c);
    if (!hasMotion && !ClipHasRootCurves(c) && !human)
        return;

    float u1 = 0.0f, k1 = 0.0f, u0 = 0.0f, k0 = 0.0f;
    const bool backwards = input.time < 0.0f;
    const float cycleOffset = c.m_CycleOffset + input.cycleOffset;
    ComputeClipTime(c.m_LoopTime, u1, k1, backwards, input.time, c.m_StartTime, c.m_StopTime, cycleOffset, input.speed);
    ComputeClipTime(c.m_LoopTime, u0, k0, backwards, input.previousTime, c.m_StartTime, c.m_StopTime, cycleOffset,
                    input.speed);
    const bool mirrored = human && (c.m_Mirror != (input.mirror != 0));

    const xform rootP = ClipSlotX(c, previous, kRootSlot);
    const xform rootC = ClipSlotX(c, current, kRootSlot);
    xform leftP, rightP, leftC, rightC;
    if (human)
    {
        leftP = ClipSlotX(c, previous, kLeftFootGoalSlot);
        rightP = ClipSlotX(c, previous, kRightFootGoalSlot);
        leftC = ClipSlotX(c, current, kLeftFootGoalSlot);
        rightC = ClipSlotX(c, current, kRightFootGoalSlot);
    }

    xform start, stop, motionP, motionC;
    if (hasMotion)
    {
        start = ClipSlotStartX(c, kMotionSlot);
        stop = ClipSlotStopX(c, kMotionSlot);
        motionP = ClipSlotX(c, previous, kMotionSlot);
        motionC = ClipSlotX(c, current, kMotionSlot);
    }
    else
    {
        start = ClipSlotStartX(c, kRootSlot);
        stop = ClipSlotStopX(c, kRootSlot);
        motionP = rootP;
        motionC = rootC;
        for (xform* x : {&start, &stop, &motionP, &motionC})
            x->q = HeadingOf(x->q);
        if (human && c.m_HeightFromFeet)
        {
            const xform& leftGoal = c.m_DeltaPose.m_GoalArray[kLeftFootGoal].m_X;
            const xform& rightGoal = c.m_DeltaPose.m_GoalArray[kRightFootGoal].m_X;
            start.t.y = LowestFootHeight(start.t.y, Compose(c.m_StartX, c.m_LeftFootStartX),
                                         Compose(c.m_StartX, c.m_RightFootStartX));
            stop.t.y = LowestFootHeight(stop.t.y, Compose(Compose(c.m_StopX, c.m_LeftFootStartX), Inverse(leftGoal)),
                                        Compose(Compose(c.m_StopX, c.m_RightFootStartX), Inverse(rightGoal)));
            motionC.t.y = LowestFootHeight(motionC.t.y, Compose(rootC, leftC), Compose(rootC, rightC));
            motionP.t.y = LowestFootHeight(motionP.t.y, Compose(rootP, leftP), Compose(rootP, rightP));
        }
        float4 offset(0.0f, c.m_Level, 0.0f, 0.0f);
        if (c.m_KeepOriginalPositionY)
            offset.y = c.m_Level - start.t.y;
        if (c.m_KeepOriginalPositionXZ)
        {
            offset.x = -start.t.x;
            offset.z = -start.t.z;
        }
        float4 rotation = OffsetRotation(c.m_OrientationOffsetY);
        if (c.m_KeepOriginalOrientation)
            rotation = QuatMul(rotation, QuatConj(start.q));
        ApplyMotionOffset(start, offset, rotation, start, false, false, c.m_LoopBlendPositionXZ);
        for (xform* x : {&stop, &motionC, &motionP})
            ApplyMotionOffset(*x, offset, rotation, start, c.m_LoopBlendOrientation, c.m_LoopBlendPositionY,
                              c.m_LoopBlendPositionXZ);
        out.feetPivotWeight = c.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    xform bodyC = WithoutScale(InverseCompose(motionC, rootC));
    xform bodyP = WithoutScale(InverseCompose(motionP, rootP));
    if (c.m_LoopTime && c.m_LoopBlend)
    {
        const xform a = WithoutScale(InverseCompose(stop, c.m_StopX));
        const xform b = WithoutScale(InverseCompose(start, c.m_StartX));
        const xform d = WithoutScale(InverseCompose(a, b));
        bodyC = Compose(bodyC, Part(d, u1));
        bodyP = Compose(bodyP, Part(d, u0));
    }

    xform delta;
    if (c.m_LoopTime)
        delta = InverseCompose(motionP, AddClipCycles(motionC, start, stop, SaturatingTruncate(k1 - k0), input.speed));
    else
        delta = input.time == input.previousTime ? IdentityXformW1() : InverseCompose(motionP, motionC);

    xform motion = motionC;
    if (c.m_LoopTime && input.accumulateCycles != 0)
        motion = AddClipCycles(motionC, start, stop, SaturatingTruncate(k1), 0.0f);

    float4 v = VectorOverW(delta.q);
    xform corrected = delta;
    if (!hasMotion)
    {
        v.x = 0.0f;
        v.z = 0.0f;
        if (c.m_LoopBlendOrientation)
            v.y = 0.0f;
        if (c.m_LoopBlendPositionY)
            corrected.t.y = 0.0f;
        if (c.m_LoopBlendPositionXZ)
        {
            corrected.t.x = 0.0f;
            corrected.t.z = 0.0f;
        }
    }
    corrected.q = QuatNormalize(float4(v.x, v.y, v.z, 1.0f));

    out.deltaTime = input.speed == 0.0f
                        ? 0.0f
                        : (input.time - input.previousTime) * (c.m_StopTime - c.m_StartTime) / std::fabs(input.speed);

    xform leftFootP = Compose(bodyP, leftP), leftFootC = Compose(bodyC, leftC);
    xform rightFootP = Compose(bodyP, rightP), rightFootC = Compose(bodyC, rightC);
    if (mirrored)
    {
        for (xform* x : {&start, &stop, &motion, &bodyC, &bodyP, &corrected})
            *x = Mirror(*x);
        const xform left[2] = {leftFootP, leftFootC};
        leftFootP = FootMirror(rightFootP);
        leftFootC = FootMirror(rightFootC);
        rightFootP = FootMirror(left[0]);
        rightFootC = FootMirror(left[1]);
    }

    out.SetVelocities(corrected);
    out.bodyX = bodyC;
    if (input.relativeToStart != 0)
    {
        out.motionX = InverseCompose(start, motion);
        out.motionStartX = IdentityXformW1();
        out.motionStopX = InverseCompose(start, stop);
    }
    else
    {
        out.motionX = motion;
        out.motionStartX = start;
        out.motionStopX = stop;
    }
    if (!human)
        return;
    out.leftFootX = leftFootC;
    out.rightFootX = rightFootC;
    if (out.deltaTime == 0.0f)
        return;
    out.leftFootDeltaX = Compose(InverseCompose(leftFootP, corrected), leftFootC);
    out.rightFootDeltaX = Compose(InverseCompose(rightFootP, corrected), rightFootC);
    out.leftFootSpeed = Length3(out.leftFootDeltaX.t) / out.deltaTime;
    out.rightFootSpeed = Length3(out.rightFootDeltaX.t) / out.deltaTime;
    out.leftFootAngularSpeed = AngularSpeed(out.leftFootDeltaX.q, out.deltaTime);
    out.rightFootAngularSpeed = AngularSpeed(out.rightFootDeltaX.q, out.deltaTime);
}
} // namespace vintral
