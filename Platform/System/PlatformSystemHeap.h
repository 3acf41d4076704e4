#pragma once
// The system heap. Only allocators and their bookkeeping call these; everything else
// allocates through the memory manager.
#include <cstddef>
#include <cstdint>

namespace Platform
{
// The address bits by which the system heap keeps its size classes apart, 0 for a heap that lays
// its blocks out by address. The sanitizers' heaps on x86-64 give each of their 64 size classes a
// region of its own, so that a few small blocks of different sizes already lie gigabytes apart:
// 64 GiB each under the address sanitizer (address bits 36 to 41), 16 GiB each under the thread
// sanitizer (bits 34 to 39).
#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_SYSTEM_HEAP_IS_ADDRESS_SANITIZER_HEAP 1
#elif defined(__SANITIZE_THREAD__)
#define PLATFORM_SYSTEM_HEAP_IS_THREAD_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_SYSTEM_HEAP_IS_ADDRESS_SANITIZER_HEAP 1
#elif __has_feature(thread_sanitizer)
#define PLATFORM_SYSTEM_HEAP_IS_THREAD_SANITIZER_HEAP 1
#endif
#endif
#if defined(PLATFORM_SYSTEM_HEAP_IS_ADDRESS_SANITIZER_HEAP) && defined(__x86_64__)
inline constexpr uint64_t kSystemHeapSizeClassAddressBits = uint64_t(63) << 36;
#elif defined(PLATFORM_SYSTEM_HEAP_IS_THREAD_SANITIZER_HEAP) && defined(__x86_64__)
inline constexpr uint64_t kSystemHeapSizeClassAddressBits = uint64_t(63) << 34;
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
