#pragma once
// Drives its transform's rotation from the weighted sources: rest and offset in Euler degrees.
#include "Runtime/Animation/Constraints/ConstraintBehaviour.h"
#include "Runtime/Math/Vector3.h"

class RotationConstraint : public ConstraintBehaviour
{
    DECLARE_OBJECT_CLASS(RotationConstraint)
  public:
    RotationConstraint(MemLabelId label, ObjectCreationMode mode) : ConstraintBehaviour(label, mode) {}
    Vector3f m_RestRotation{0.0f, 0.0f, 0.0f};
    Vector3f m_RotationOffset{0.0f, 0.0f, 0.0f};
};
