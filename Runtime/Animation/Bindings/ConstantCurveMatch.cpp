#include "Runtime/Animation/Bindings/ConstantCurveMatch.h"

#include "Runtime/Animation/Assets/AnimationSetBindings.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

namespace
{
constexpr float kMatchTolerance = 1e-5f;
constexpr float kDegreesPerRadian = 57.295776f;

Transform* FindTransform(const dynamic_array<TransformPathRecord>& records, uint32_t path)
{
    for (const TransformPathRecord& record : records)
        if (record.pathHash == path)
            return record.transform;
    return nullptr;
}

// The transform's current value for the attribute, in the curves' order.
int32_t ReadScene(Transform& transform, uint32_t attribute, float out[4])
{
    switch (attribute)
    {
    case kBindPosition:
    {
        const Vector3f p = transform.GetLocalPosition();
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
        return 3;
    }
    case kBindQuaternionRotation:
    {
        const Quaternionf q = transform.GetLocalRotation();
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return 4;
    }
    case kBindScale:
    {
        const Vector3f s = transform.GetLocalScale();
        out[0] = s.x, out[1] = s.y, out[2] = s.z;
        return 3;
    }
    case kBindEulerRotation:
    {
        const Vector3f e = QuaternionToEuler(transform.GetLocalRotation());
        out[0] = e.x * kDegreesPerRadian, out[1] = e.y * kDegreesPerRadian, out[2] = e.z * kDegreesPerRadian;
        return 3;
    }
    default: return 0;
    }
}
} // namespace

uint32_t FirstDifferingConstantCurve(const AnimationSetBindings& set, const dynamic_array<TransformPathRecord>& records)
{
    const uint32_t first = set.m_AnimatedTransformCount > 0 ? uint32_t(set.m_AnimatedTransformCount) : 0;
    uint32_t kept = first;
    uint64_t value = 0;
    for (uint64_t i = first; i < set.m_TransformBindingCount; ++i)
    {
        const TransformBinding& binding = set.m_TransformBindings[i];
        const uint64_t curves = uint64_t(CurveCountForBinding(binding.attribute));
        const float* stored = set.m_ConstantValues + value;
        value += curves;
        if (value > set.m_ConstantValueCount)
            break;
        Transform* transform = FindTransform(records, binding.path);
        float scene[4];
        if (transform == nullptr || uint64_t(ReadScene(*transform, binding.attribute, scene)) != curves)
            continue;
        for (uint64_t c = 0; c < curves; ++c)
            if (std::fabs(scene[c] - stored[c]) > kMatchTolerance)
                kept = uint32_t(i + 1);
    }
    return kept;
}
