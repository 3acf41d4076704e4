/*
 * Implements AimConstraint's object class as a concrete child of ConstraintBehaviour.
 */
#include "Runtime/Animation/Constraints/AimConstraint.h"

IMPLEMENT_OBJECT_CLASS(AimConstraint, ConstraintBehaviour, "Animation", 930106, kClassFlagsNone)
