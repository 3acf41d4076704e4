#pragma once
// The hit and contact records name colliders by instance id; their accessors look the id up on
// every call, so a collider destroyed since gives null.
#include "Managed/EngineApi/core/CoreModuleObject.h"

#include <cstdint>

namespace Managed::VorunEngine
{
// The engine object of the id when it is a T (or derived), else null.
template <class T> T* FindObjectFromInstanceIDAs(int32_t instanceId)
{
    Object* found = Object::FindObjectFromInstanceID(instanceId);
    return found != nullptr && torvic_class_is_subclass_of(found->klass, TorvicClassOf<T>(), false)
               ? static_cast<T*>(found)
               : nullptr;
}
} // namespace Managed::VorunEngine
