#pragma once
// Drives its transform's scale from the weighted sources: a rest and an offset scale.
#include "Runtime/Animation/Constraints/ConstraintBehaviour.h"
#include "Runtime/Math/Vector3.h"

class ScaleConstraint : public ConstraintBehaviour
{
    DECLARE_OBJECT_CLASS(ScaleConstraint)
  public:
    ScaleConstraint(MemLabelId label, ObjectCreationMode mode) : ConstraintBehaviour(label, mode) {}
    Vector3f m_ScaleAtRest{1.0f, 1.0f, 1.0f};
    Vector3f m_ScaleOffset{1.0f, 1.0f, 1.0f};
};
