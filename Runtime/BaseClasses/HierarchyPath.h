#pragma once
// Where an object sits in its scene hierarchy, as messages name it.
#include "Runtime/Utilities/EngineString.h"

class Object;
class Transform;

// Names from the root down to the object's transform, joined by "/"; for a component its game
// object's path; empty for anything else.
EngineString GetHierarchyPath(Object* object);
// "Scene hierarchy path \"<path>\"", or empty for an empty path.
EngineString GetHierarchyPathMessage(Object* object);

// The transform of a game object or of a component's game object; null otherwise.
Transform* GetTransformOfObject(Object* object);
