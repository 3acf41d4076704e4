// The native side of the managed VorunEngine.Component. A null or destroyed component raises
// System.NullReferenceException with an empty message. Main thread.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
// The raise happens inside the lookup, so callers use the reference without a null test of their
// own.
Vorun::Component& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<Vorun::Component>(self); }

// The transform is taken to be the component at index 0 and is not searched for by type, so
// whatever orders the components must keep it first. A game object with no components yields null.
ScriptingObjectPtr GetTransform(ScriptingObjectPtr self)
{
    GameObject* gameObject = Self(self).GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseEngineException("The component is not attached to any game object!");
    return gameObject->GetComponentCount() > 0 ? ScriptingWrapperForObject(&gameObject->GetComponentAtIndex(0))
                                               : nullptr;
}

// A component that has no game object gets null here, where get_transform raises for the same
// state.
ScriptingObjectPtr GetGameObject(ScriptingObjectPtr self)
{
    GameObject* gameObject = Self(self).GetGameObjectPtr();
    return gameObject != nullptr ? ScriptingWrapperForObject(gameObject) : nullptr;
}

// As the game object's call; the slot is cleared before a missing component or game object raises.
void GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slot)
{
    // The caller passes an address one pointer past the result, so the result is element -1: with
    // 8-byte pointers, a slot of 0x1008 means a write to 0x1000.
    ScriptingObjectPtr& result = reinterpret_cast<ScriptingObjectPtr*>(slot)[-1];
    // The pointer is read directly instead of through Self, which would raise before the result
    // could be cleared.
    auto* component = static_cast<Vorun::Component*>(ScriptingObjectGetCachedPtr(self));
    GameObject* gameObject = component != nullptr ? component->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr)
    {
        result = nullptr;
        // This call must not return, since the line after the block dereferences gameObject.
        RaiseNullExceptionObject(self);
    }
    GetComponentByScriptingTypeInline(*gameObject, type, result);
}

void GetComponentsForListInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, ScriptingObjectPtr resultList)
{
    GameObject* gameObject = Self(self).GetGameObjectPtr();
    if (gameObject == nullptr)
        RaiseEngineException("The component is not attached to any game object!");
    // The matches go into the caller's list, so nothing is returned. Inactive objects are
    // included, so a component on an inactive game object can still list its neighbours.
    GetComponentsQuery query;
    query.gameObject = gameObject;
    query.systemType = type;
    query.resultList = resultList;
    query.includeInactive = 1;
    QueryComponentsByScriptingType(query);
}

// Adjacent string literals are joined, so "get_transform" becomes
// "VorunEngine.Component::get_transform". The cast drops the function's type, so the compiler
// won't notice when a changed parameter no longer fits the managed declaration.
#define COMPONENT_CALL(member, function)                                                                               \
    {                                                                                                                  \
        "VorunEngine.Component::" member, reinterpret_cast<const void*>(&function)                                     \
    }
const InternalCallDefinition kComponentCalls[] = {
    COMPONENT_CALL("get_transform", GetTransform),
    COMPONENT_CALL("get_gameObject", GetGameObject),
    COMPONENT_CALL("GetComponentFastPath", GetComponentFastPath),
    COMPONENT_CALL("GetComponentsForListInternal", GetComponentsForListInternal),
};
#undef COMPONENT_CALL
// The count comes from the array itself, so a new entry needs no other edit.
const InternalCallTable g_ComponentCalls(0, kComponentCalls, std::size(kComponentCalls));
} // namespace
