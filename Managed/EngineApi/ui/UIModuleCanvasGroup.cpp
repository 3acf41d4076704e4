/*
 * Connects the canvas group handle to the engine and declares it to the runtime. The accessors
 * pass the handle itself to an internal call named by its full managed signature, using a static
 * slot typed for that call. The class blocks then publish the hit-filter interface and the group
 * that implements it. A hit test holding only the interface reaches the inline IsHitValid, which
 * ends in the get_blocksRaycasts call bound here.
 */
#include "Managed/EngineApi/ui/UIModuleCanvasGroup.h"

#include "Managed/EngineApi/core/CoreModuleTypeAttributes.h"
#include "Managed/EngineApi/ui/UIModuleAssembly.h"

#include <atomic>

namespace Managed::VorunEngine
{
// The member name is also pasted into the signature, so get_alpha asks for
// "VorunEngine.CanvasGroup::get_alpha()". Renaming a member here changes the engine call it
// requests.
#define VORUN_GROUP_FLAG(type, name)                                                                                   \
    type CanvasGroup::name()                                                                                           \
    {                                                                                                                  \
        static std::atomic<type (*)(CanvasGroup*)> slot;                                                               \
        return TorvicInternalCall(slot, "VorunEngine.CanvasGroup::" #name "()")(this);                                 \
    }
VORUN_GROUP_FLAG(float, get_alpha)
VORUN_GROUP_FLAG(bool, get_interactable)
VORUN_GROUP_FLAG(bool, get_blocksRaycasts)
VORUN_GROUP_FLAG(bool, get_ignoreParentGroups)
#undef VORUN_GROUP_FLAG

void CanvasGroup::set_alpha(float value)
{
    // The signature has to name the parameter type, which the macro's empty parentheses cannot do.
    // The value is passed on without clamping.
    static std::atomic<void (*)(CanvasGroup*, float)> slot;
    TorvicInternalCall(slot, "VorunEngine.CanvasGroup::set_alpha(System.Single)")(this, value);
}

TORVIC_CLASS(kUIModuleAssembly, ICanvasHitFilter, void, "VorunEngine", "ICanvasHitFilter",
             kTorvicTypePublic | kTorvicTypeInterface | kTorvicTypeAbstract)
{
    Abstract<&ICanvasHitFilter::IsHitValid>("IsHitValid");
}

TORVIC_CLASS(kUIModuleAssembly, CanvasGroup, Behaviour, "VorunEngine", "CanvasGroup",
             kUIModuleClass | kTorvicTypeSealed)
{
    Attribute<NativeTypeNameAttribute>(NativeTypeNamed("UI::CanvasGroup"));
    Implements<ICanvasHitFilter>();
    Method<&CanvasGroup::get_alpha>("get_alpha", kUIModuleAccessor);
    Method<&CanvasGroup::set_alpha>("set_alpha", kUIModuleAccessor);
    Method<&CanvasGroup::get_interactable>("get_interactable", kUIModuleAccessor);
    Method<&CanvasGroup::get_blocksRaycasts>("get_blocksRaycasts", kUIModuleAccessor);
    Method<&CanvasGroup::get_ignoreParentGroups>("get_ignoreParentGroups", kUIModuleAccessor);
    // Implements the interface's abstract method, so its name and parameters have to stay the same
    // as there.
    Virtual<&CanvasGroup::IsHitValid>("IsHitValid");
}
} // namespace Managed::VorunEngine
