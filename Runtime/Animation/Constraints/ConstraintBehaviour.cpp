#include "Runtime/Animation/Constraints/ConstraintBehaviour.h"

#include "Runtime/Animation/Constraints/ConstraintManager.h"

IMPLEMENT_OBJECT_CLASS(ConstraintBehaviour, Behaviour, "Animation", 930101, kClassAbstract)
IMPLEMENT_OBJECT_CLASS(PositionConstraint, ConstraintBehaviour, "Animation", 930102, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(RotationConstraint, ConstraintBehaviour, "Animation", 930103, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(ScaleConstraint, ConstraintBehaviour, "Animation", 930104, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(ParentConstraint, ConstraintBehaviour, "Animation", 930105, kClassFlagsNone)
IMPLEMENT_OBJECT_CLASS(AimConstraint, ConstraintBehaviour, "Animation", 930106, kClassFlagsNone)

void ConstraintBehaviour::AddToManager()
{
    if (ConstraintManager* manager = GetConstraintManager())
        manager->AddToPending(m_ManagerNode, 0);
}

void ConstraintBehaviour::RemoveFromManager() { m_ManagerNode.RemoveFromList(); }
