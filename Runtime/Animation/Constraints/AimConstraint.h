#pragma once
// Turns its transform so the aim vector points at the sources, the up vector kept towards the
// world-up direction. Rest and offset in Euler degrees.
#include "Runtime/Animation/Constraints/ConstraintBehaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

class AimConstraint : public ConstraintBehaviour
{
    DECLARE_OBJECT_CLASS(AimConstraint)
  public:
    AimConstraint(MemLabelId label, ObjectCreationMode mode) : ConstraintBehaviour(label, mode) {}
    Vector3f m_RestRotation{0.0f, 0.0f, 0.0f};
    Vector3f m_RotationOffset{0.0f, 0.0f, 0.0f};
    Vector3f m_AimVector{0.0f, 0.0f, 1.0f};
    Vector3f m_UpVector{0.0f, 1.0f, 0.0f};
    Vector3f m_WorldUpVector{0.0f, 1.0f, 0.0f};
    InstanceID m_WorldUpObject = kInstanceIDNone;
    int32_t m_WorldUpType = 0;
};
