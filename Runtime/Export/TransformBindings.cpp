/*
 * Carries the managed transform's calls over to the native Transform. Each function first turns
 * the managed wrapper into its native object, which raises if there is none, then reads or writes
 * through the caller's pointers or returns a plain value. A table at the end ties the managed
 * names to these functions. Vectors, quaternions and matrices are written into storage the caller
 * provides, while parents and children go back as wrappers.
 */
#include "Runtime/Export/TransformBindings.h"

#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Export/Math/LookRotation.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingWrappers.h"

#include <iterator>

namespace
{
// Returns a reference, so callers need no check of their own: a null wrapper or one whose object
// is gone raises before the dereference.
Transform& Self(ScriptingObjectPtr self) { return *GetNativeObjectOrRaise<Transform>(self); }

// Optional object arguments: null when the wrapper is null or its object is gone.
Transform* OptionalTransform(ScriptingObjectPtr wrapper)
{
    // The cast isn't checked at run time, so the wrapper has to be that of a Transform.
    return static_cast<Transform*>(ScriptingObjectGetCachedPtr(wrapper));
}
} // namespace

// One call deep, as Transform::GetPosition is for a native caller.
void TransformGetPosition(ScriptingObjectPtr self, Vector3f* value)
{
    // The hierarchy and the index within it are enough to compute the world position, so the
    // result goes straight into the caller's storage.
    const TransformAccess access = Self(self).GetTransformAccess();
    *value = CalculateGlobalPosition(*access.hierarchy, int32_t(access.index));
}
// As in the other setters, the pointer is read during the call and must refer to a valid value; a
// null check is made for the transform alone.
void TransformSetPosition(ScriptingObjectPtr self, const Vector3f* value) { Self(self).SetPosition(*value); }
void TransformGetLocalPosition(ScriptingObjectPtr self, Vector3f* value) { *value = Self(self).GetLocalPosition(); }
void TransformSetLocalPosition(ScriptingObjectPtr self, const Vector3f* value) { Self(self).SetLocalPosition(*value); }
void TransformGetRotation(ScriptingObjectPtr self, Quaternionf* value) { *value = Self(self).GetRotation(); }
void TransformSetRotation(ScriptingObjectPtr self, const Quaternionf* value) { Self(self).SetRotation(*value); }
void TransformGetLocalRotation(ScriptingObjectPtr self, Quaternionf* value) { *value = Self(self).GetLocalRotation(); }
void TransformSetLocalRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    Self(self).SetLocalRotation(*value);
}
void TransformGetLocalScale(ScriptingObjectPtr self, Vector3f* value) { *value = Self(self).GetLocalScale(); }
void TransformSetLocalScale(ScriptingObjectPtr self, const Vector3f* value) { Self(self).SetLocalScale(*value); }
// Three factors can't hold the shear that arises when a rotated child sits under an unevenly
// scaled parent, so for such transforms the result is an approximation.
void TransformGetLossyScale(ScriptingObjectPtr self, Vector3f* value) { *value = Self(self).GetWorldScaleLossy(); }
void TransformGetWorldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    *value = Self(self).GetWorldToLocalMatrix();
}
void TransformGetLocalToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    *value = Self(self).GetLocalToWorldMatrix();
}

ScriptingObjectPtr TransformGetParentInternal(ScriptingObjectPtr self)
{
    // A root has no parent to wrap, so null is returned without asking for a wrapper.
    Transform* parent = Self(self).GetParent();
    return parent != nullptr ? ScriptingWrapperForObject(parent) : nullptr;
}

// Same as TransformSetParent with worldPositionStays true.
void TransformSetParentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Self(self).SetParent(OptionalTransform(parent), Transform::kWorldPositionStays);
}

void TransformSetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, bool worldPositionStays)
{
    // The flag decides which pose survives. For a child at local x = 1 under an unrotated,
    // unscaled parent at x = 10, detaching with true leaves the world x at 11 and makes the local
    // x 11; with false the local x stays 1 and the world x becomes 1.
    Self(self).SetParent(OptionalTransform(parent),
                         worldPositionStays ? Transform::kWorldPositionStays : Transform::kLocalPositionStays);
}

void TransformLookAt(ScriptingObjectPtr self, const Vector3f* worldPosition, const Vector3f* worldUp)
{
    Transform& transform = Self(self);
    // Left unset on purpose: it is read just when LookRotationWithFallback reports success and has
    // filled it.
    Quaternionf rotation;
    // The direction runs from the transform to the target, so from (1, 0, 0) to (1, 0, 5) it is
    // (0, 0, 5). At the transform's own position it is zero, which gives no direction to face; the
    // call then returns false and the rotation is left as it was.
    if (LookRotationWithFallback(*worldPosition - transform.GetPosition(), *worldUp, rotation))
        transform.SetRotation(rotation);
}

void TransformTransformDirection(ScriptingObjectPtr self, const Vector3f* direction, Vector3f* result)
{
    *result = Self(self).TransformDirection(*direction);
}
void TransformTransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result)
{
    *result = Self(self).TransformPoint(*point);
}
void TransformInverseTransformPoint(ScriptingObjectPtr self, const Vector3f* point, Vector3f* result)
{
    *result = Self(self).InverseTransformPoint(*point);
}

// The native count is unsigned, while the managed property is a 32-bit signed integer, hence the
// cast.
int32_t TransformGetChildCount(ScriptingObjectPtr self) { return static_cast<int32_t>(Self(self).GetChildCount()); }

// Moves the transform to index 0 among its siblings, so those that stood before it each move up by
// one.
void TransformSetAsFirstSibling(ScriptingObjectPtr self) { Self(self).SetSiblingIndex(0); }

bool TransformIsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    // Self is resolved first, so with two bad arguments the exception is about the transform
    // itself. The parent goes through the raising lookup and not OptionalTransform: null means "no
    // parent" to SetParent, but here there would be nothing to compare with.
    Transform& transform = Self(self);
    return transform.IsChildOf(*GetNativeObjectOrRaise<Transform>(parent));
}

bool TransformGetHasChanged(ScriptingObjectPtr self) { return Self(self).GetHasChanged(); }
void TransformSetHasChanged(ScriptingObjectPtr self, bool changed) { Self(self).SetHasChanged(changed); }

ScriptingObjectPtr TransformGetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = Self(self);
    // The sign is tested before the cast, because -1 as size_t would turn into a huge positive
    // number. With two children, 0 and 1 pass while -1 and 2 raise. The access below relies on the
    // raise not returning.
    if (index < 0 || static_cast<size_t>(index) >= transform.GetChildCount())
        RaiseEngineException("Transform child out of bounds");
    return ScriptingWrapperForObject(&transform.GetChild(static_cast<size_t>(index)));
}

namespace
{
// Joins the class prefix to the member at compile time, so "GetChild" becomes
// "VorunEngine.Transform::GetChild"; the member has to be a string literal.
#define TRANSFORM_CALL(member, function)                                                                               \
    {                                                                                                                  \
        "VorunEngine.Transform::" member, reinterpret_cast<const void*>(&function)                                     \
    }
// Names with INTERNAL_ belong to functions that pass their values through pointers; the rest take
// and return wrappers, integers or bools directly. The cast hides the signature, so a function
// paired with the wrong name would still compile and then misread its arguments.
const InternalCallDefinition kTransformCalls[] = {
    TRANSFORM_CALL("INTERNAL_get_position", TransformGetPosition),
    TRANSFORM_CALL("INTERNAL_set_position", TransformSetPosition),
    TRANSFORM_CALL("INTERNAL_get_localPosition", TransformGetLocalPosition),
    TRANSFORM_CALL("INTERNAL_set_localPosition", TransformSetLocalPosition),
    TRANSFORM_CALL("INTERNAL_get_rotation", TransformGetRotation),
    TRANSFORM_CALL("INTERNAL_set_rotation", TransformSetRotation),
    TRANSFORM_CALL("INTERNAL_get_localRotation", TransformGetLocalRotation),
    TRANSFORM_CALL("INTERNAL_set_localRotation", TransformSetLocalRotation),
    TRANSFORM_CALL("INTERNAL_get_localScale", TransformGetLocalScale),
    TRANSFORM_CALL("INTERNAL_set_localScale", TransformSetLocalScale),
    TRANSFORM_CALL("get_parentInternal", TransformGetParentInternal),
    TRANSFORM_CALL("set_parentInternal", TransformSetParentInternal),
    TRANSFORM_CALL("SetParent", TransformSetParent),
    TRANSFORM_CALL("INTERNAL_get_worldToLocalMatrix", TransformGetWorldToLocalMatrix),
    TRANSFORM_CALL("INTERNAL_get_localToWorldMatrix", TransformGetLocalToWorldMatrix),
    TRANSFORM_CALL("INTERNAL_CALL_LookAt", TransformLookAt),
    TRANSFORM_CALL("INTERNAL_CALL_TransformDirection", TransformTransformDirection),
    TRANSFORM_CALL("INTERNAL_CALL_TransformPoint", TransformTransformPoint),
    TRANSFORM_CALL("INTERNAL_CALL_InverseTransformPoint", TransformInverseTransformPoint),
    TRANSFORM_CALL("get_childCount", TransformGetChildCount),
    TRANSFORM_CALL("SetAsFirstSibling", TransformSetAsFirstSibling),
    TRANSFORM_CALL("INTERNAL_get_lossyScale", TransformGetLossyScale),
    TRANSFORM_CALL("IsChildOf", TransformIsChildOf),
    TRANSFORM_CALL("get_hasChanged", TransformGetHasChanged),
    TRANSFORM_CALL("set_hasChanged", TransformSetHasChanged),
    TRANSFORM_CALL("GetChild", TransformGetChild),
};
#undef TRANSFORM_CALL
// Takes its length from the array, so adding a row above is enough to include it.
const InternalCallTable g_TransformCalls(0, kTransformCalls, std::size(kTransformCalls));
} // namespace
