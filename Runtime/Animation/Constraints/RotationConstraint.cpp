/*
 * Implements the object class that RotationConstraint declares, with ConstraintBehaviour as base.
 */
#include "Runtime/Animation/Constraints/RotationConstraint.h"

IMPLEMENT_OBJECT_CLASS(RotationConstraint, ConstraintBehaviour, "Animation", 930103, kClassFlagsNone)
