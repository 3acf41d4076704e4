#pragma once
// The XR module's process-wide objects and its input devices are allocated under the VR memory
// label, 16-byte aligned, and owned through XRObjectPtr, which frees them under the same label.
#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

struct XRObjectDeleter
{
    template <typename T> void operator()(T* object) const { DeleteWithLabel(object, kMemVR); }
};

template <typename T> using XRObjectPtr = std::unique_ptr<T, XRObjectDeleter>;

template <typename T, typename... Arguments> XRObjectPtr<T> MakeXRObject(Arguments&&... arguments)
{
    void* memory = NewWithLabel(sizeof(T), kMemVR, std::max<size_t>(16, alignof(T)), "", __LINE__);
    return XRObjectPtr<T>(new (memory) T(std::forward<Arguments>(arguments)...));
}
