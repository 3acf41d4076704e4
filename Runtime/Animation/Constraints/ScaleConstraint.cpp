/*
 * Implements the object class that ScaleConstraint declares, with ConstraintBehaviour as base.
 */
#include "Runtime/Animation/Constraints/ScaleConstraint.h"

IMPLEMENT_OBJECT_CLASS(ScaleConstraint, ConstraintBehaviour, "Animation", 930104, kClassFlagsNone)
