#pragma once
// The native side of the script API's object searches and messages: component queries by
// managed type (engine type, script class or interface), searches over all live objects, script
// messages and the creation of scriptable objects. Main thread; the script manager must be loaded.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <cstdint>

class MonoBehaviour;

// Filled by the internal calls that search components.
struct GetComponentsQuery
{
    GameObject* gameObject = nullptr;
    // A System.Type object; null raises "Type cannot be null." (System.ArgumentException).
    ScriptingObjectPtr systemType = nullptr;
    // A managed List<T> that receives the results, or null for a new array.
    ScriptingObjectPtr resultList = nullptr;
    // 0: only the starting game object; 1: also its parents or children.
    uint8_t recursive = 0;
    // 1: the first match's wrapper is the result.
    uint8_t single = 0;
    uint8_t includeInactive = 0;
    // 1: parents, 0: children.
    int32_t direction = 0;
    // 1: result arrays have the search type's class as element class; 0: VorunEngine.Component.
    uint8_t typedArray = 0;
};

enum ComponentSearchKind : int32_t
{
    kComponentSearchEngineType = 0,
    kComponentSearchScriptClass = 1,
    kComponentSearchInterface = 2,
};

struct ComponentSearchType
{
    ComponentSearchKind kind;
    ScriptingClassPtr klass;
    // For kComponentSearchEngineType.
    const RuntimeType* engineType;
};

ComponentSearchType ClassifyComponentSearchType(ScriptingClassPtr klass);

// The search of GetComponentByScriptingType for a type that no engine type stands for (script
// classes, interfaces, a null or non-type object).
ScriptingObjectPtr GetComponentByScriptingClass(GameObject& gameObject, ScriptingObjectPtr systemType);

// The wrapper of the first component of the type, or null, stored in `result` (the component
// fast paths' slot).
void GetComponentByScriptingType(GameObject& gameObject, ScriptingObjectPtr systemType, ScriptingObjectPtr& result);

// The same. Inline: a runtime type object whose class's engine type is published in its host
// word, and a found component with a strong wrapper, take no call; everything else is the
// out-of-line search as a tail call, so that this path keeps nothing across a call.
inline void GetComponentByScriptingTypeInline(GameObject& gameObject, ScriptingObjectPtr systemType,
                                              ScriptingObjectPtr& result)
{
    ScriptingClassPtr klass = torvic_class_from_runtime_type_object(systemType);
    const MonoManager* manager = GetMonoManagerPtr();
    const RuntimeType* type =
        klass != nullptr && manager != nullptr ? manager->GetPublishedNativeTypeForScriptingClass(klass) : nullptr;
    if (type != nullptr)
    {
        Vorun::Component* component = GameObject::QueryComponentByTypeInline(gameObject, type);
        if (component == nullptr)
        {
            result = nullptr;
            return;
        }
        if (ScriptingObjectPtr wrapper = component->GetGCHandle().GetStrongTarget())
        {
            result = wrapper;
            return;
        }
    }
    GetComponentByScriptingType(gameObject, systemType, result);
}
// The single match's wrapper, a new array, or null after filling the result list. Entries of a
// reused list array past the new count are cleared, so that no stale wrapper stays reachable.
ScriptingObjectPtr QueryComponentsByScriptingType(const GetComponentsQuery& query);

// Mode 0: all live objects but those with hide flag 4; 1: also without assets and without objects
// of inactive game objects; 2: every live object. Sorted by instance id.
ScriptingArrayPtr FindAllObjectsOfType(ScriptingObjectPtr systemType, int32_t mode);

// True when a script of the game object had the method (called with the argument, or started as
// a coroutine). An inactive game object receives nothing.
bool SendScriptMessage(GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);

// A new scriptable object of the type (its managed instance), or null without a class. With
// `reset`, the object is reset as new objects are.
ScriptingObjectPtr CreateScriptableObjectInstance(ScriptingObjectPtr systemType, bool reset);
// The native half of a scriptable object that managed code created with `new`; warns.
void CreateNativeForManagedScriptableObject(ScriptingObjectPtr instance);

// Installs the native-message bridge whose send is SendScriptMessage (the script manager's load
// sequence); Uninstall removes it again.
void InstallNativeMessageScriptingBridge();
void UninstallNativeMessageScriptingBridge();
