#pragma once
// The animator's controller assets, the override controller's invalidation callback, the base
// class of state-machine behaviours and the parameter description. Main thread.
#include "Managed/EngineApi/core/CoreModuleMonoBehaviour.h"

#include <cstdint>

namespace Managed::VorunEngine
{
struct RuntimeAnimatorController : Object
{
};

struct AnimatorOverrideController : RuntimeAnimatorController
{
    // AnimatorOverrideController.DirtyCallback; null unless a script sets it.
    System::MulticastDelegate* dirtyCallback;

    // Called by the engine when the controller's overrides change. System.NullReferenceException
    // for a null controller.
    static void OnInvalidateOverrideController(AnimatorOverrideController* controller);
};

// The delegate type of dirtyCallback, nested in AnimatorOverrideController: no arguments, no result.
struct DirtyCallback : System::MulticastDelegate
{
};

// The engine invokes the state callbacks by name; their default bodies do nothing.
struct StateMachineBehaviour : ScriptableObject
{
    void Construct() { ScriptableObject::Construct(); }
};

struct SharedBetweenAnimatorsAttribute : System::Attribute
{
};

struct AnimatorControllerParameter : System::Object
{
    TorvicString* m_Name;
    int32_t m_Type;
    float m_DefaultFloat;
    int32_t m_DefaultInt;
    bool m_DefaultBool;
};
} // namespace Managed::VorunEngine
