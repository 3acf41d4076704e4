#pragma once
// Drives position and rotation as if the sources were the transform's parents, with offsets per
// source; the axis word holds the translation axes in bits 0-2 and the rotation axes in 3-5.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Animation/Constraints/ConstraintBehaviour.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class ParentConstraint : public ConstraintBehaviour
{
    DECLARE_OBJECT_CLASS(ParentConstraint)
  public:
    ParentConstraint(MemLabelId label, ObjectCreationMode mode) : ConstraintBehaviour(label, mode) {}
    Vector3f m_TranslationAtRest{0.0f, 0.0f, 0.0f};
    Vector3f m_RotationAtRest{0.0f, 0.0f, 0.0f};
    dynamic_array<Vector3f> m_TranslationOffsets{kMemAnimation};
    dynamic_array<Vector3f> m_RotationOffsets{kMemAnimation};
    int32_t m_AffectAxes = 63;
};
