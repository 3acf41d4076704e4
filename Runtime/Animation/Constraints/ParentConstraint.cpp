/*
 * Implements the object class that ParentConstraint declares, with ConstraintBehaviour as base.
 */
#include "Runtime/Animation/Constraints/ParentConstraint.h"

IMPLEMENT_OBJECT_CLASS(ParentConstraint, ConstraintBehaviour, "Animation", 930105, kClassFlagsNone)
