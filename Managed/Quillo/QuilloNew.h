#pragma once
// The package's `new T(...)`: a managed object of T's class run through the given constructor
// body; System.OutOfMemoryException when the collector has no room.
#include "Platform/Torvic/ClassLibrary/Corlib.h"

#include <utility>

namespace Managed::Quillo
{
template <class T, class... Args> T* QuilloNew(Args&&... args)
{
    T* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    object->Construct(std::forward<Args>(args)...);
    return object;
}
} // namespace Managed::Quillo
