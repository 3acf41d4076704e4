/*
 * Describes the animation module to the module registry: a static table of component class pairs,
 * plus the callbacks for start-up and clean-up. Registration only records these; the registry
 * keeps the table's address.
 */
#include "Runtime/Animation/Animator/AnimationModule.h"

#include "Runtime/Animation/Animator/VintralAnimation.h"
#include "Runtime/Animation/Constraints/AimConstraint.h"
#include "Runtime/Animation/Constraints/ParentConstraint.h"
#include "Runtime/Animation/Constraints/PositionConstraint.h"
#include "Runtime/Animation/Constraints/RotationConstraint.h"
#include "Runtime/Animation/Constraints/ScaleConstraint.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"

const ModuleClassPairTable& GetAnimationModuleClassList()
{
    // Static because the table points into this array and the registry holds on to the table after
    // the call returns.
    static const ModuleClassPair s_Pairs[] = {
        {&PositionConstraint::s_RuntimeType, &Transform::s_RuntimeType},
        {&RotationConstraint::s_RuntimeType, &Transform::s_RuntimeType},
        {&ScaleConstraint::s_RuntimeType, &Transform::s_RuntimeType},
        {&ParentConstraint::s_RuntimeType, &Transform::s_RuntimeType},
        {&AimConstraint::s_RuntimeType, &Transform::s_RuntimeType},
    };
    // The count follows from the array, five pairs now, so a new row needs no other change.
    static const ModuleClassPairTable s_Table{s_Pairs, sizeof(s_Pairs) / sizeof(s_Pairs[0])};
    return s_Table;
}

void RegisterAnimationModule()
{
    ModuleRegistry& registry = GetModuleRegistry();
    // Each call appends the table again, so register the module once.
    registry.classTables.push_back(&GetAnimationModuleClassList());
    registry.reserved.Register(&EmptyModuleCallback);
    registry.initialize.Register(&InitializeAnimationModule);
    registry.cleanup.Register(&CleanupAnimationModule);
}
