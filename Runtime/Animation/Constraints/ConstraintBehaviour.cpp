/*
 * Hands a constraint's list node to the ConstraintManager if one exists, and unlinks it later
 * without asking for the manager.
 */
#include "Runtime/Animation/Constraints/ConstraintBehaviour.h"

#include "Runtime/Animation/Constraints/ConstraintManager.h"

IMPLEMENT_OBJECT_CLASS(ConstraintBehaviour, Behaviour, "Animation", 930101, kClassAbstract)

void ConstraintBehaviour::AddToManager()
{
    if (ConstraintManager* manager = GetConstraintManager())
        manager->AddToPending(m_ManagerNode, 0);
}

void ConstraintBehaviour::RemoveFromManager() { m_ManagerNode.RemoveFromList(); }
