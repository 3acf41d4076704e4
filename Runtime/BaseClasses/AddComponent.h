#pragma once
// The rules for adding a component to a game object: a transform goes to the front or replaces
// a transform of another class, everything else is appended; then "OnDidAddComponent" goes to the
// game object's components. Main thread.
class GameObject;

namespace Vorun
{
class Component;
}

// False, with the error logged, when a transform of the same class is already there; the
// component stays unattached and the caller keeps it.
bool AddComponent(GameObject& gameObject, Vorun::Component& component);
