#pragma once
// How objects are destroyed on request: a game object goes with its components and its children,
// freed on the deletion thread; any other object is destroyed at once. Main thread.
class GameObject;
class Object;

// Null does nothing. `forceDestroy` skips the dependency test for components. A game object
// being destroyed or being activated or deactivated is refused with an error.
void DestroyObjectHighLevel(Object* object, bool forceDestroy = false);

// Deactivates the hierarchy, marks every game object of it as being destroyed (its components
// are told), detaches it from its parent and hands it over in batches, children before their
// parents and each game object's components before it.
void DestroyGameObjectHierarchy(GameObject& gameObject);
