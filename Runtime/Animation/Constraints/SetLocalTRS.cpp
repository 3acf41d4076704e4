/*
 * Writes position, rotation and scale in turn through the hierarchy and reports whether any of
 * them changed.
 */
#include "Runtime/Animation/Constraints/SetLocalTRS.h"

#include "Runtime/Animation/Constraints/ConstraintMath.h"

bool SetLocalTRS(TransformHierarchy& h, uint32_t index, const Vector3f& position, const Quaternionf& rotation,
                 const Vector3f& scale, uint64_t extra)
{
    const int32_t slot = static_cast<int32_t>(index);
    bool changed =
        h.WriteLocalPosition(slot, position, h.kindMaskLocal | h.kindMaskPosition | extra, h.kindMaskPosition | extra);
    // |= doesn't short-circuit, so each write runs whatever the earlier ones returned. The last
    // mask widens because turning a transform also moves its descendants.
    changed |= h.WriteLocalRotation(slot, GuardedNormalize(rotation), h.kindMaskLocal | h.kindMaskRotation | extra,
                                    h.kindMaskPosition | h.kindMaskRotation | extra);
    changed |= h.WriteLocalScale(slot, scale, h.kindMaskLocal | h.kindMaskScale | extra,
                                 h.kindMaskPosition | h.kindMaskRotation | h.kindMaskScale | extra);
    return changed;
}
