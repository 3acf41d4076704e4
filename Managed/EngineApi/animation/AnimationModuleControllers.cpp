/*
 * Declares the animator's controller classes to the scripting runtime and carries the engine's
 * notice of changed overrides to the script's callback.
 */
#include "Managed/EngineApi/animation/AnimationModuleControllers.h"

#include "Managed/EngineApi/animation/AnimationModuleAssembly.h"
#include "Managed/EngineApi/core/CoreModuleAssembly.h"
#include "Platform/Torvic/ClassLibrary/CorlibDelegates.h"

namespace Managed::VorunEngine
{
void AnimatorOverrideController::OnInvalidateOverrideController(AnimatorOverrideController* controller)
{
    // The method is static, so the controller is an ordinary argument and has to be checked by
    // hand before its field is read.
    if (controller == nullptr)
        TorvicRaiseNullReference();
    // A null callback is the normal state and means that there is nobody to tell.
    if (controller->dirtyCallback != nullptr)
        System::TorvicInvokeDelegate(controller->dirtyCallback);
}

TORVIC_CLASS(kAnimationModuleAssembly, RuntimeAnimatorController, Object, "VorunEngine", "RuntimeAnimatorController",
             kCoreModuleClass)
{
}

TORVIC_CLASS(kAnimationModuleAssembly, AnimatorOverrideController, RuntimeAnimatorController, "VorunEngine",
             "AnimatorOverrideController", kCoreModuleClass)
{
    Field("dirtyCallback", &AnimatorOverrideController::dirtyCallback);
    Method<&AnimatorOverrideController::OnInvalidateOverrideController>("OnInvalidateOverrideController",
                                                                        kTorvicMethodPrivate);
}

// Nested and sealed, as a C# delegate declared inside a class is; NestedIn names the class it
// belongs to.
TORVIC_CLASS(kAnimationModuleAssembly, DirtyCallback, System::MulticastDelegate, "", "DirtyCallback",
             kTorvicTypeNestedPublic | kTorvicTypeSealed)
{
    NestedIn<AnimatorOverrideController>();
}

// Abstract, so scripts must derive from it; the constructor is still registered for derived
// classes to call.
TORVIC_CLASS(kAnimationModuleAssembly, StateMachineBehaviour, ScriptableObject, "VorunEngine", "StateMachineBehaviour",
             kCoreModuleClass | kTorvicTypeAbstract)
{
    Constructor<&StateMachineBehaviour::Construct>();
}

TORVIC_CLASS(kAnimationModuleAssembly, SharedBetweenAnimatorsAttribute, System::Attribute, "VorunEngine",
             "SharedBetweenAnimatorsAttribute", kCoreModuleClass | kTorvicTypeSealed)
{
}

// Data only: all five fields are private and no accessor is registered.
TORVIC_CLASS(kAnimationModuleAssembly, AnimatorControllerParameter, System::Object, "VorunEngine",
             "AnimatorControllerParameter", kCoreModuleClass | kTorvicTypeSealed)
{
    Field("m_Name", &AnimatorControllerParameter::m_Name, kTorvicFieldPrivate);
    Field("m_Type", &AnimatorControllerParameter::m_Type, kTorvicFieldPrivate);
    Field("m_DefaultFloat", &AnimatorControllerParameter::m_DefaultFloat, kTorvicFieldPrivate);
    Field("m_DefaultInt", &AnimatorControllerParameter::m_DefaultInt, kTorvicFieldPrivate);
    Field("m_DefaultBool", &AnimatorControllerParameter::m_DefaultBool, kTorvicFieldPrivate);
}
} // namespace Managed::VorunEngine
