#pragma once
// The bump area in zero-initialised static storage that holds the memory manager and its
// built-in allocators, so they exist before any static constructor has run and are never freed.
// Running past its end is a fatal trap. Thread-safe.
#include <cstddef>
#include <new>
#include <utility>

namespace MemoryManagerDetail
{
constexpr size_t kStaticArenaSize = 128 * 1024;

void* StaticArenaAllocate(size_t size, size_t align);
size_t GetStaticArenaUsedBytes();

template <class T, class... Args> T* StaticArenaNew(Args&&... args)
{
    return new (StaticArenaAllocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
}
} // namespace MemoryManagerDetail

using MemoryManagerDetail::StaticArenaNew;
