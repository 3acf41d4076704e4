#pragma once
// Kit objects and the library's objects are made in memory from the foundation's allocator.
#include "Platform/PhysX/PxFoundation.h"

#include <new>
#include <utility>

namespace physx
{
template <typename T, typename... Args> T* PxNew(Args&&... args)
{
    void* memory = PxGetFoundation()->allocate(sizeof(T), alignof(T));
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(std::forward<Args>(args)...);
}

template <typename T> void PxDelete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    PxGetFoundation()->deallocate(object);
}
} // namespace physx
