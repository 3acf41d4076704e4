#pragma once
// Small helpers of the AR scripts' compiled code: the null check C# makes on a member access, and
// a new object of a managed class (System.OutOfMemoryException when the heap is exhausted).
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine::AR
{
template <class T> T* NotNull(T* value)
{
    if (value == nullptr)
        TorvicRaiseNullReference();
    return value;
}

template <class T> T* NewObject()
{
    auto* object = reinterpret_cast<T*>(torvic_object_new(TorvicClassOf<T>()));
    if (object == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    return object;
}
} // namespace Managed::VorunEngine::AR
