#pragma once
// Filling one constraint's job record from its component, on the main thread before the group's
// job is scheduled. Pending work on every hierarchy read is completed first.
#include "Runtime/Animation/Constraints/AimConstraint.h"
#include "Runtime/Animation/Constraints/ConstraintBehaviour.h"
#include "Runtime/Animation/Constraints/ConstraintJobData.h"
#include "Runtime/Animation/Constraints/ParentConstraint.h"
#include "Runtime/Animation/Constraints/PositionConstraint.h"
#include "Runtime/Animation/Constraints/RotationConstraint.h"
#include "Runtime/Animation/Constraints/ScaleConstraint.h"

void BuildPositionConstraintJobData(ConstraintJobData& record, const PositionConstraint& constraint);
void BuildRotationConstraintJobData(ConstraintJobData& record, const RotationConstraint& constraint);
void BuildScaleConstraintJobData(ConstraintJobData& record, const ScaleConstraint& constraint);
void BuildParentConstraintJobData(ConstraintJobData& record, const ParentConstraint& constraint);
void BuildAimConstraintJobData(ConstraintJobData& record, const AimConstraint& constraint);

// The live transform an instance id names, or null.
class Transform;
Transform* ResolveConstraintTransform(InstanceID id);
