#pragma once
// Drives its transform's position from the weighted sources: a rest and an offset translation.
#include "Runtime/Animation/Constraints/ConstraintBehaviour.h"
#include "Runtime/Math/Vector3.h"

class PositionConstraint : public ConstraintBehaviour
{
    DECLARE_OBJECT_CLASS(PositionConstraint)
  public:
    PositionConstraint(MemLabelId label, ObjectCreationMode mode) : ConstraintBehaviour(label, mode) {}
    Vector3f m_RestTranslation{0.0f, 0.0f, 0.0f};
    Vector3f m_TranslationOffset{0.0f, 0.0f, 0.0f};
};
