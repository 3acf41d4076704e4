#pragma once
// Run-time copies of objects. An asset is copied alone; a game object or a component brings
// its whole game object, all its components and every game object below it in the transform
// tree. The fields go through an in-memory binary stream, then references into the copied set
// are redirected to the copies, while references to anything else keep their targets. The
// copies are roots with hide flags 0 and "(Clone)" appended to the name. Main thread.
#include "Runtime/BaseClasses/TempRemapTable.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

class Object;
class Transform;

// Copy, rename, activate.
Object* CloneObject(Object& source);
// As CloneObject, with the copy's transform placed before any copy gets its creation call.
Object* CloneObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation);
// Copy, rename and place, without the activation pass; null when nothing could be copied.
Object* CloneObjectPlaced(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& table);
// Produces the copies, copies the fields and remaps references; returns the copy of `source`.
Object* CloneObjectGraph(Object& source, TempRemapTable& table);
// Produces the copies and fills the table, sorted by source id.
void ProduceCloneTargets(Object& source, TempRemapTable& table);
// Binds a new script behaviour copy to its source's script before its fields are read; installed
// by the scripting runtime at class start-up (main thread). Without it copies stay unbound.
using ScriptBehaviourCloneBinder = void (*)(Object& copy, const Object& source);
void SetScriptBehaviourCloneBinder(ScriptBehaviourCloneBinder binder);
// One new object of the source's exact class; the caller holds the object-creation lock.
Object* ProduceCloneOf(Object& source);
// Copies the tree at `root` (a game object's transform) with new game objects and components.
// The caller holds the object-creation lock.
void CloneTransformSubtree(Transform& root, TempRemapTable& table);
// Hide flags 0 and the creation calls in the post-load order. A transform copy is replaced by
// its game object's current transform afterwards.
void ActivateClones(Object*& copy, const TempRemapTable& table);
