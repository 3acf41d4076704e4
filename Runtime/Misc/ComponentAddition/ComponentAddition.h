#pragma once
// The one checked way to add components at run time: the managed AddComponent, engine code that
// builds objects, and game-object creation with component names. The checker refuses conflicting,
// duplicate, abstract and broken script classes and lists the required components, deepest
// first; the adder then creates them in that order. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdarg>
#include <cstdint>

class GameObject;
class MonoScript;
struct RuntimeType;

namespace Vorun
{
class Component;
}

// A native class, or the MonoBehaviour type with its script class.
struct ComponentRequest
{
    const RuntimeType* type;
    ScriptingClassPtr scriptClass;
};
using ComponentRequestList = dynamic_array<ComponentRequest>;

// Every check writes its message into `error` when one is given; without, it fails silently.
// On success the add list ends with the request, every component it needs before it.
bool CanAddComponent(GameObject& gameObject, const RuntimeType* type, ScriptingClassPtr scriptClass,
                     ComponentRequestList& addList, ComponentRequestList& pendingList, EngineString* error);

// The component of the requested class, or null. Nothing is created unless the whole add list
// passed the checks; errors of the individual creations are appended to `error`.
Vorun::Component* AddComponent(GameObject& gameObject, const RuntimeType* type, ScriptingClassPtr scriptClass,
                               EngineString* error);
// "VorunEngine.X" and "X" name the same class; a name that is no native component class is
// looked up among the scripts ("Namespace.Class" splits at the last dot).
Vorun::Component* AddComponentByName(GameObject& gameObject, const char* name, EngineString* error);
// Adds each name of the list that ends with null; each failure is logged as an error.
void AddComponentsByNames(GameObject& gameObject, const char* firstName, ...);
void AddComponentsByNamesV(GameObject& gameObject, const char* firstName, va_list names);

// The refusal of a script asset by its check result (0 usable, -1 not classified yet, -3 file
// and class names differ, -4 abstract, -5 interface, -6 generic, others not a behaviour) and its
// editor-script flag, with its name; "" for a usable script.
EngineString GetAddScriptBehaviourMessage(int32_t checkResult, bool editorScript, const char* scriptName);

Vorun::Component* AddComponentWithScriptClass(GameObject& gameObject, const RuntimeType* type,
                                              ScriptingClassPtr scriptClass, EngineString* error);
Vorun::Component* AddComponentInternal(GameObject& gameObject, const RuntimeType* type, ScriptingClassPtr scriptClass,
                                       MonoScript* script, EngineString* error);

// The script API's AddComponent: the managed wrapper of a new component of the managed type (an
// engine type or a script class), or null with the reason logged.
ScriptingObjectPtr AddComponentFromScript(GameObject& gameObject, ScriptingObjectPtr systemType);
// A new active game object with a Transform; a null name gives "New Game Object".
GameObject& CreateGameObjectWithName(const char* name);

// A new active game object with the components named by the list that ends with null.
GameObject& CreateGameObject(const EngineString& name, const char* firstComponent, ...);
// The hide flags are set before the reset; activated only when `activate` is set.
GameObject& CreateGameObjectWithHideFlags(const EngineString& name, bool activate, int32_t hideFlags,
                                          const char* firstComponent, ...);
