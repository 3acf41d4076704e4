#pragma once
// The system heap. Only allocators and their bookkeeping call these; everything else
// allocates through the memory manager.
#include <cstddef>
#include <cstdint>

namespace Platform
{
// The address bits by which the system heap keeps its size classes apart, 0 for a heap that lays
// its blocks out by address. The address sanitizer's heap on x86-64 gives each of its 64 size
// classes a 64 GiB region of its own (address bits 36 to 41), so that a few small blocks of
// different sizes already lie hundreds of gigabytes apart.
#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_SYSTEM_HEAP_IS_ADDRESS_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_SYSTEM_HEAP_IS_ADDRESS_SANITIZER_HEAP 1
#endif
#endif
#if defined(PLATFORM_SYSTEM_HEAP_IS_ADDRESS_SANITIZER_HEAP) && defined(__x86_64__)
inline constexpr uint64_t kSystemHeapSizeClassAddressBits = uint64_t(63) << 36;
#else
inline constexpr uint64_t kSystemHeapSizeClassAddressBits = 0;
#endif

void* SystemMalloc(size_t size);
void* SystemCalloc(size_t count, size_t size);
void* SystemRealloc(void* ptr, size_t size);
// Null when the system refuses; align must be a power of two.
void* SystemAlignedAlloc(size_t align, size_t size);
void SystemFree(void* ptr);
// The usable size the system heap reports for a block it handed out.
size_t SystemAllocationSize(void* ptr);
} // namespace Platform
