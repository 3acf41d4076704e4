/*
 * Implements the object class that PositionConstraint declares, with ConstraintBehaviour as base.
 */
#include "Runtime/Animation/Constraints/PositionConstraint.h"

IMPLEMENT_OBJECT_CLASS(PositionConstraint, ConstraintBehaviour, "Animation", 930102, kClassFlagsNone)
