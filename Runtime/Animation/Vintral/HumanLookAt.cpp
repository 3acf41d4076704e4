/*
 * Turns the spine, neck, head and eyes toward a point. SolveLookAt works from the body outward,
 * and each Aim turns one bone by the weighted arc from AimRotation, then stores the result in the
 * local pose. Bones below a turned one keep old globals until their path is rebuilt, which is why
 * refreshes stand between the steps. ClampLookAtTarget is separate and has to run beforehand, as
 * it moves the target and not the bones.
 */
#include "Runtime/Animation/Vintral/HumanLookAt.h"

#include "Runtime/Animation/Vintral/NodeFrame.h"

#include <algorithm>
#include <cmath>

namespace vintral
{
namespace
{
constexpr float kQuarterTurn = 1.5707964f;
// The head looks along the negative of this axis of its frame.
const float4 kUp = float3(0.0f, 1.0f, 0.0f);

// The eyes' midpoint when both are mapped, else the head.
float4 EyesPoint(const Human& human, const SkeletonPose& global)
{
    const xform& head = global.m_X[human.m_HumanBoneIndex[kHead]];
    const int32_t left = human.m_HumanBoneIndex[kLeftEye];
    const int32_t right = human.m_HumanBoneIndex[kRightEye];
    if (left < 0 || right < 0)
        return XYZ(head.t);
    const SkeletonPose& reference = *human.m_SkeletonPose;
    // The offset comes from the reference pose, so the point moves with the head and does not
    // depend on how the eyes are turned now.
    const float4 offset = (reference.m_X[left].t + reference.m_X[right].t) * 0.5f;
    return XYZ(head.t) + QuatRotate(head.q, offset * head.s);
}

float4 HeadFrame(const Human& human, const SkeletonPose& global)
{
    return NodeFrame(*human.m_Skeleton, global, human.m_HumanBoneIndex[kHead]);
}

struct LookAtRig
{
    const Human& human;
    SkeletonPose& local;
    SkeletonPose& global;

    const Skeleton& skeleton() const { return *human.m_Skeleton; }
    int32_t Node(int32_t bone) const { return human.m_HumanBoneIndex[bone]; }
    bool Has(int32_t bone) const { return Node(bone) >= 0; }
    float4 Position(int32_t bone) const { return XYZ(global.m_X[Node(bone)].t); }
    float4 Frame(int32_t bone) const { return NodeFrame(skeleton(), global, Node(bone)); }
    float4 EyesPoint() const { return vintral::EyesPoint(human, global); }
    void GlobalsDownTo(int32_t bone) { PoseLocalToWorldPath(skeleton(), local, global, Node(bone), Node(kSpine)); }
    void Aim(int32_t bone, const float4& from, const float4& frame, const float4& axis, const float4& target,
             float weight)
    {
        // Only this bone's global rotation is updated, and its local rotation is then derived from
        // it.
        xform& x = global.m_X[Node(bone)];
        x.q = QuatNormalize(QuatMul(AimRotation(x, from, frame, axis, target, weight), x.q));
        PoseRotationWorldToLocalPath(skeleton(), global, local, Node(bone), Node(bone));
    }
};
} // namespace

float4 AimRotation(const xform& bone, const float4& from, const float4& frameRotation, const float4& axis,
                   const float4& target, float weight)
{
    const float d = Length3(target - from);
    // The point now looked at, as far away as the target. The arc below turns it toward the target
    // about the bone, which may lie away from the eyes, so one turn can leave a small error.
    const float4 aim = XYZ(from) - QuatRotate(frameRotation, axis * d);
    const float4 r = QuatShortestArc(aim - bone.t, XYZ(target) - bone.t);
    // Scaling x, y and z scales the tangent of half the angle: a 90 degree arc at weight 0.5 turns
    // about 53 degrees, not 45. Weights 0 and 1 are exact.
    return QuatNormalize(float4(weight * r.x, weight * r.y, weight * r.z, r.w));
}

float4 ClampLookAtTarget(const Human& human, const SkeletonPose& global, const float4& target, float clampWeight)
{
    const float4 eyes = EyesPoint(human, global);
    const float4 toTarget = XYZ(target) - eyes;
    const float4 view = QuatRotate(HeadFrame(human, global), float3(0.0f, -Length3(toTarget), 0.0f));
    float4 q = QuatShortestArc(view, toTarget);
    // Makes w the cosine of half the shorter angle, as the comparison with the limit needs.
    if (q.w < 0.0f)
        q = -q;
    const float limit = std::cos((1.0f - clampWeight) * kQuarterTurn);
    if (q.w < limit)
    {
        const float scale = q.w / limit;
        // At the limit the scale is 1 and w equals the limit, so the target doesn't jump there.
        // Further out it swings back toward the view, and one directly behind (w 0) ends straight
        // ahead.
        q = float4(q.x * scale, q.y * scale, q.z * scale, limit + (1.0f - limit) * (limit - q.w) / limit);
    }
    return eyes + QuatRotate(q, view);
}

void SolveLookAt(const Human& human, const float4& lookAt, const float4& weights, SkeletonPose& local,
                 SkeletonPose& global)
{
    LookAtRig rig{human, local, global};
    if (!rig.Has(kHead))
        return;
    const float4 target = XYZ(lookAt);
    const float body = std::clamp(weights.y, 0.0f, 1.0f);
    const float head = std::clamp(weights.z, 0.0f, 1.0f);
    const float eyes = std::clamp(weights.w, 0.0f, 1.0f);
    if (body > 0.0f)
    {
        struct Step
        {
            int32_t bone;
            bool mapped;
            float weight;
        };
        // With all three bones mapped, a body weight of 0.8 gives 0.4, 0.4 and 0.8: the last bone
        // takes the full weight on what the others left over.
        const Step steps[] = {
            {kSpine, true, rig.Has(kChest) ? body * 0.5f : body},
            {kChest, rig.Has(kChest), rig.Has(kUpperChest) ? body * 0.5f : body},
            {kUpperChest, rig.Has(kUpperChest), body},
        };
        for (const Step& step : steps)
        {
            if (!step.mapped)
                continue;
            // The bone turned in the previous step carries the head along, so the head is read
            // anew.
            rig.GlobalsDownTo(kHead);
            rig.Aim(step.bone, rig.Position(kHead), rig.Frame(kHead), kUp, target, step.weight);
        }
    }
    if (head > 0.0f)
    {
        rig.GlobalsDownTo(kHead);
        if (rig.Has(kNeck))
            rig.Aim(kNeck, rig.EyesPoint(), rig.Frame(kHead), kUp, target, head * 0.5f);
        // Turning the head also moves the eyes' point, so the aim is repeated from its new place.
        // The weight is squared for each pass: 0.5 gives 0.25.
        for (int32_t i = 0; i < 3; ++i)
        {
            rig.Aim(kHead, rig.EyesPoint(), rig.Frame(kHead), kUp, target, head * head);
            PoseLocalToWorldPath(rig.skeleton(), local, global, rig.Node(kHead), rig.Node(kHead));
        }
    }
    if (eyes > 0.0f)
        for (const int32_t eye : {kLeftEye, kRightEye})
        {
            if (!rig.Has(eye))
                continue;
            rig.GlobalsDownTo(eye);
            // Each eye aims from its own position. The negative axis makes it look along its
            // frame's +x, unlike the head.
            rig.Aim(eye, rig.Position(eye), rig.Frame(eye), float3(-1.0f, 0.0f, 0.0f), target, eyes);
        }
}
} // namespace vintral
