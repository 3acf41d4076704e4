#pragma once
// Placing a new component on a game object: a transform goes to the front or replaces the
// transform already there (keeping its parent, children and hierarchy slot), everything else is
// appended; then "OnDidAddComponent" goes to the game object's components. The checked entry
// that scripts and engine code use is in Runtime/Misc/ComponentAddition.h. Main thread.
#include <cstdint>

class GameObject;
class Object;
struct RuntimeType;

namespace Vorun
{
class Component;
}

// Places the component without the reset steps. False, with the error logged, when a transform of
// the same class is already there or the component has a game object; the component stays
// unattached and the caller keeps it.
bool AddComponent(GameObject& gameObject, Vorun::Component& component);

// False, with the error logged, for a transform of the same class as the one already there.
bool PlaceComponent(GameObject& gameObject, Vorun::Component& component);
// "OnDidAddComponent" to the game object's components, then the component's created hook.
void NotifyComponentAdded(GameObject& gameObject, Vorun::Component& component);

// Creates, places, resets and wakes a component of the type without any rule checks; null when
// creation fails. The game object's repair uses it when its transform is missing.
Vorun::Component* AddComponentUnchecked(GameObject& gameObject, const RuntimeType* type);

// Reset, ContextualReset, then the created hook with mode 0: for objects made from code.
void ResetAndAwakeNewObject(Object& object);
