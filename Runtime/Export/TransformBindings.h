#pragma once
// The native side of the managed VorunEngine.Transform. Values cross through pointers (vectors
// 12 bytes, quaternions 16, matrices 64); a null or destroyed transform raises
// System.NullReferenceException with an empty message. Main thread.
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"

#include <cstdint>

struct Vector3f;
struct Quaternionf;
class Matrix4x4f;

// "VorunEngine.Transform::INTERNAL_get_position" and the other pose accessors.
void TransformGetPosition(ScriptingObjectPtr self, Vector3f* value);
void TransformSetPosition(ScriptingObjectPtr self, const Vector3f* value);
void TransformGetLocalPosition(ScriptingObjectPtr self, Vector3f* value);
void TransformSetLocalPosition(ScriptingObjectPtr self, const Vector3f* value);
void TransformGetRotation(ScriptingObjectPtr self, Quaternionf* value);
void TransformSetRotation(ScriptingObjectPtr self, const Quaternionf* value);
void TransformGetLocalRotation(ScriptingObjectPtr self, Quaternionf* value);
void TransformSetLocalRotation(ScriptingObjectPtr self, const Quaternionf* value);
void TransformGetLocalScale(ScriptingObjectPtr self, Vector3f* value);
void TransformSetLocalScale(ScriptingObjectPtr self, const Vector3f* value);
void TransformGetLossyScale(ScriptingObjectPtr self, Vector3f* value);
void TransformGetWorldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value);
void TransformGetLocalToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value);
// The parent's wrapper, or null for a root.
ScriptingObjectPtr TransformGetParentInternal(ScriptingObjectPtr self);
// Keeps the world pose; a null or destroyed parent makes the transform a root.
void TransformSetParentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent);
// Keeps the world pose when `worldPositionStays`, else the local values.
void TransformSetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, bool worldPositionStays);
// Turns the forward axis towards the world position; at the transform's own position nothing changes.
void TransformLookAt(ScriptingObjectPtr self, const Vector3f* worldPosition, const Vector3f* worldUp);
void TransformTransformDirection(ScriptingObjectPtr self, const Vector3f* direction, Vector3f* result);
void TransformTransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result);
void TransformInverseTransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result);
int32_t TransformGetChildCount(ScriptingObjectPtr self);
void TransformSetAsFirstSibling(ScriptingObjectPtr self);
// True when the argument is the transform itself or one of its ancestors; a null or destroyed
// argument raises System.NullReferenceException.
bool TransformIsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent);
bool TransformGetHasChanged(ScriptingObjectPtr self);
void TransformSetHasChanged(ScriptingObjectPtr self, bool changed);
// VorunEngine.VorunException "Transform child out of bounds" outside [0, childCount).
ScriptingObjectPtr TransformGetChild(ScriptingObjectPtr self, int32_t index);
