#pragma once
// Pseudo types: records without base or factory that name the data sent with engine messages.
#include "Runtime/BaseClasses/RuntimeType.h"

class TypeRegistry;

namespace BuiltinType
{
extern RuntimeType Int;
extern RuntimeType Bool;
extern RuntimeType Float;
extern RuntimeType MonoObject;
extern RuntimeType Collision;
extern RuntimeType Vector3f;
extern RuntimeType RootMotionData;
extern RuntimeType Collision2D;
extern RuntimeType AudioMixerLiveUpdateFloat;
extern RuntimeType AudioMixerLiveUpdateBool;
extern RuntimeType Polygon2D;
extern RuntimeType Void;
} // namespace BuiltinType

// The first registrations of the start-up registration list.
void RegisterBuiltinTypes(TypeRegistry& registry);
