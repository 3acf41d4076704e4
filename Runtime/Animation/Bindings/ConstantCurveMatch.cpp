/*
 * Compares the constant curves at the end of a clip set with the pose at hand and returns how many
 * transform curves must stay bound. The main function walks the bindings once, with a running
 * offset into the packed constant values. For each binding it asks one helper for the local
 * position, rotation and scale at the path, and another to lay these out as the curve stores them.
 */
#include "Runtime/Animation/Bindings/ConstantCurveMatch.h"

#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/Animation/Vintral/AvatarConstant.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

namespace
{
constexpr float kMatchTolerance = 1e-5f;
constexpr float kDegreesPerRadian = 57.295776f;

// Siblings with the same name share a path hash; the record collected first wins.
Transform* FindTransform(const dynamic_array<TransformPathRecord>& records, uint32_t path)
{
    for (const TransformPathRecord& record : records)
        if (record.pathHash == path)
            return record.transform;
    return nullptr;
}

struct LocalTRS
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

// The value for the attribute, in the curves' order.
int32_t ReadValue(const LocalTRS& x, uint32_t attribute, float out[4])
{
    // The returned count is checked against the binding's own curve count, so an attribute outside
    // these cases yields 0 and no component of `out` may be read.
    switch (attribute)
    {
    case kBindPosition: out[0] = x.position.x, out[1] = x.position.y, out[2] = x.position.z; return 3;
    case kBindQuaternionRotation:
        out[0] = x.rotation.x, out[1] = x.rotation.y, out[2] = x.rotation.z, out[3] = x.rotation.w;
        return 4;
    case kBindScale: out[0] = x.scale.x, out[1] = x.scale.y, out[2] = x.scale.z; return 3;
    case kBindEulerRotation:
    {
        // Angles are compared as plain numbers, so one rotation written as 270 and as -90 degrees
        // counts as different, which merely keeps the curve.
        const Vector3f e = QuaternionToEuler(x.rotation);
        out[0] = e.x * kDegreesPerRadian, out[1] = e.y * kDegreesPerRadian, out[2] = e.z * kDegreesPerRadian;
        return 3;
    }
    default: return 0;
    }
}

// The scene's transform, or the avatar's default pose, at the path.
bool FindCurrent(const dynamic_array<TransformPathRecord>& records, const vintral::AvatarConstant* poseAvatar,
                 uint32_t path, LocalTRS& out)
{
    if (poseAvatar == nullptr)
    {
        Transform* transform = FindTransform(records, path);
        if (transform == nullptr)
            return false;
        out = {transform->GetLocalPosition(), transform->GetLocalRotation(), transform->GetLocalScale()};
        return true;
    }
    const vintral::SkeletonPose* pose = vintral::AvatarDefaultPose(*poseAvatar);
    const int32_t node = pose != nullptr ? vintral::FindNodeById(*poseAvatar->m_AvatarSkeleton, path) : -1;
    if (node < 0)
        return false;
    const vintral::xform& x = pose->m_X[node];
    out = {Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z)};
    return true;
}
} // namespace

uint32_t FirstDifferingConstantCurve(const AnimationSetBindings& set, const dynamic_array<TransformPathRecord>& records,
                                     const vintral::AvatarConstant* poseAvatar)
{
    // A negative count is taken as 0, so the unsigned start index cannot wrap.
    const uint32_t first = set.m_AnimatedTransformCount > 0 ? uint32_t(set.m_AnimatedTransformCount) : 0;
    uint32_t kept = first;
    uint64_t value = 0;
    for (uint64_t i = first; i < set.m_TransformBindingCount; ++i)
    {
        const TransformBinding& binding = set.m_TransformBindings[i];
        const uint64_t curves = uint64_t(CurveCountForBinding(binding.attribute));
        const float* stored = set.m_ConstantValues + value;
        // The offset advances before any `continue`, so a skipped binding still uses up its values
        // and the later ones stay aligned. Position, scale and Euler curves in a row start at 0, 3
        // and 6.
        value += curves;
        if (value > set.m_ConstantValueCount)
            break;
        LocalTRS current;
        float scene[4];
        if (!FindCurrent(records, poseAvatar, binding.path, current) ||
            uint64_t(ReadValue(current, binding.attribute, scene)) != curves)
            continue;
        // There is no early exit, because a later binding may differ too and the last one decides:
        // differences at bindings 1 and 3 give 4, which also keeps binding 2.
        for (uint64_t c = 0; c < curves; ++c)
            if (std::fabs(scene[c] - stored[c]) > kMatchTolerance)
                kept = uint32_t(i + 1);
    }
    return kept;
}
