#pragma once
// How objects are destroyed on request: a game object goes with its components and its children,
// freed on the deletion thread; any other object is destroyed at once. Destruction is refused,
// with an error naming the object, where it would break the engine: inside physics, animation-
// event or validation callbacks, during activation, twice, for a component that others need, for
// a transform on its own and for asset bundles. Main thread.
#include "Runtime/Serialize/Transfer/InstanceID.h"
#include "Runtime/Utilities/EngineString.h"

class GameObject;
class Object;
struct RuntimeType;

namespace Vorun
{
class Component;
}

// Null does nothing. `forceDestroy` skips the dependency test for components.
void DestroyObjectHighLevel(Object* object, bool forceDestroy = false);

// Schedules DestroyObjectHighLevel for the object's instance id after `seconds` on the frame and
// fixed clocks (-100 is due at once). The delayed-call manager must exist.
void DestroyObjectDelayed(Object* object, float seconds);

// The script API's Destroy: outside play mode an error and nothing else. With a delay of 0 or less
// the behaviours about to go (the object itself, or those of a game object and of its direct
// children) are disabled at once; the destruction itself runs at the delayed-call step.
void DestroyObjectFromScript(InstanceID instanceID, float delay);
// The script API's DestroyImmediate.
void DestroyObjectFromScriptImmediate(Object* object);

// False, with the error logged, for an object with hide flag 64; true for null.
bool IsDestroyAllowed(Object* object);

// CanRemoveComponent, ignoring Transform requirements when the component is a transform.
bool CanDestroyComponent(Vorun::Component& component, EngineString* error);
// True when no other component of the game object depends on the component, or a second one of
// its kind is there; otherwise false with the dependents named in `error`. Requirements that
// `ignoredType` also satisfies do not count.
bool CanRemoveComponent(Vorun::Component& component, const RuntimeType* ignoredType, EngineString* error);

// Deactivates the hierarchy, marks every game object of it as being destroyed (its components
// are told), detaches it from its parent and hands it over in batches, children before their
// parents and each game object's components before it.
void DestroyGameObjectHierarchy(GameObject& gameObject);
