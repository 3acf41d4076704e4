/*
 * Declares the constraint components and their source record to the scripting runtime, under the
 * animation module's assembly name. No method is registered here.
 */
#include "Managed/EngineApi/animation/AnimationModuleConstraints.h"

#include "Managed/EngineApi/animation/AnimationModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleTransform.h"

namespace Managed::VorunEngine::Animations
{
// The record pairs a reference to a transform with a weight; both fields are private to scripts.
// The header only forward-declares Transform, and its full declaration is included above.
TORVIC_CLASS(kAnimationModuleAssembly, ConstraintSource, System::ValueType, "VorunEngine.Animations",
             "ConstraintSource", kCoreModuleStruct)
{
    Field("m_SourceTransform", &ConstraintSource::m_SourceTransform, kTorvicFieldPrivate);
    Field("m_Weight", &ConstraintSource::m_Weight, kTorvicFieldPrivate);
}

// The empty body adds no members: the class has its name, its Behaviour base and its sealed flag.
// The four constraints below are declared the same way.
TORVIC_CLASS(kAnimationModuleAssembly, AimConstraint, Behaviour, "VorunEngine.Animations", "AimConstraint",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kAnimationModuleAssembly, ParentConstraint, Behaviour, "VorunEngine.Animations", "ParentConstraint",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kAnimationModuleAssembly, PositionConstraint, Behaviour, "VorunEngine.Animations", "PositionConstraint",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kAnimationModuleAssembly, RotationConstraint, Behaviour, "VorunEngine.Animations", "RotationConstraint",
             kCoreModuleClass | kTorvicTypeSealed)
{
}

TORVIC_CLASS(kAnimationModuleAssembly, ScaleConstraint, Behaviour, "VorunEngine.Animations", "ScaleConstraint",
             kCoreModuleClass | kTorvicTypeSealed)
{
}
} // namespace Managed::VorunEngine::Animations
