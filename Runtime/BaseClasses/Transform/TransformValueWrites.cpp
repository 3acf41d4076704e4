/*
 * Writes local position, rotation and scale into a hierarchy slot and marks the change for the
 * systems named by two masks, one for the slot itself and one for its descendants. A write that
 * leaves the value equal marks nothing and returns false. Setting a world pose converts it into
 * the parent's space first and then goes through the same three writes, so it follows the same
 * rule for each part.
 */
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"

#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Primitives/VorunAssert.h"

namespace
{
template <typename T> bool StoreIfChanged(T& stored, const T& value)
{
    if (stored == value)
        return false;
    stored = value;
    return true;
}
} // namespace

bool TransformHierarchy::WriteLocalPosition(int32_t index, const Vector3f& value, uint64_t selfMask,
                                            uint64_t descendantsMask)
{
    VORUN_ASSERT(IsSlot(index), "the index is a slot");
    if (!StoreIfChanged(trs[index].localPosition, value))
        return false;
    MarkChanged(index, selfMask, descendantsMask);
    return true;
}

bool TransformHierarchy::WriteLocalRotation(int32_t index, const Quaternionf& value, uint64_t selfMask,
                                            uint64_t descendantsMask)
{
    VORUN_ASSERT(IsSlot(index), "the index is a slot");
    if (!StoreIfChanged(trs[index].localRotation, value))
        return false;
    MarkChanged(index, selfMask, descendantsMask);
    return true;
}

bool TransformHierarchy::WriteLocalScale(int32_t index, const Vector3f& value, uint64_t selfMask,
                                         uint64_t descendantsMask)
{
    VORUN_ASSERT(IsSlot(index), "the index is a slot");
    if (!StoreIfChanged(trs[index].localScale, value))
        return false;
    // Only scale refreshes the transform type; the position and rotation writes leave it alone.
    UpdateTransformType(index);
    MarkChanged(index, selfMask, descendantsMask);
    return true;
}

void TransformHierarchy::SetWorldPose(TransformHierarchy& h, int32_t slot, const Vector3f& worldPosition,
                                      const Quaternionf& worldRotation, const Matrix3x3f& worldScaleMatrix)
{
    VORUN_ASSERT(h.IsSlot(slot), "the index is a slot");
    const int32_t parent = h.parentIndex[slot];
    const Vector3f localPosition =
        parent == -1 ? worldPosition : InverseTransformPointThrough(h, parent, worldPosition);
    const Quaternionf localRotation = NormalizeRotationSafe(WorldToLocalRotation(h, parent, worldRotation));

    // For a root this stays the identity, so the formula below needs no separate case.
    Matrix3x3f parentInverse = Matrix3x3f::identity;
    if (parent != -1)
    {
        parentInverse = CalculateGlobalRotationScaleMatrix(h, parent);
        parentInverse.Invert();
    }
    Matrix3x3f worldRotationMatrix, localRotationMatrix;
    QuaternionToMatrix3x3(worldRotation, worldRotationMatrix);
    QuaternionToMatrix3x3(localRotation, localRotationMatrix);
    // The transpose of a rotation matrix is its inverse.
    localRotationMatrix.Transpose();
    // The world matrix is parent * localRotation * localScale, so the local scale is found by
    // undoing the parent and then the local rotation. With no rotations, a parent scale of 2 and a
    // world scale of 4, this gives 0.5 * 4 = 2. Only the diagonal is kept below, as a local scale
    // has three numbers and cannot hold shear.
    const Matrix3x3f scaleMatrix = localRotationMatrix * parentInverse * worldRotationMatrix * worldScaleMatrix;
    const Vector3f localScale(scaleMatrix.Get(0, 0), scaleMatrix.Get(1, 1), scaleMatrix.Get(2, 2));

    const uint64_t local = h.kindMaskLocal, position = h.kindMaskPosition;
    const uint64_t rotation = h.kindMaskRotation, scale = h.kindMaskScale;
    // Descendants never get the local kind, since their own stored values stay the same. Moving a
    // transform moves what is below it, turning it also turns them, and scaling it can affect all
    // three of their world values.
    h.WriteLocalPosition(slot, localPosition, local | position, position);
    h.WriteLocalRotation(slot, localRotation, local | rotation, position | rotation);
    h.WriteLocalScale(slot, localScale, local | scale, position | rotation | scale);
}
