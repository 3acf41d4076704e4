#pragma once
// The kit's memory: one global allocator serves every kit object and buffer. The engine installs
// it at start-up and removes it at shutdown; allocation without one installed fails (null).
#include <atomic>
#include <cstddef>

namespace Geo
{
class IGeoMemoryAllocator
{
  public:
    virtual ~IGeoMemoryAllocator() = default;
    virtual void* AlignedAllocate(size_t size, size_t alignment, const char* file, int line,
                                  const char* description) = 0;
    virtual void AlignedFree(void* ptr, const char* file, int line, const char* description) = 0;
};

// Over the host's aligned allocation; counts what is live, any thread.
class AnsiAllocator : public IGeoMemoryAllocator
{
  public:
    void* AlignedAllocate(size_t size, size_t alignment, const char* file, int line, const char* description) override;
    void AlignedFree(void* ptr, const char* file, int line, const char* description) override;
    long GetLiveAllocationCount() const { return m_Live.load(std::memory_order_relaxed); }

  private:
    std::atomic<long> m_Live{0};
};

void SetMemoryAllocator(IGeoMemoryAllocator* allocator);
IGeoMemoryAllocator* GetMemoryAllocator();

// Null when no allocator is installed or the allocator refuses. A size of 0 gives a valid,
// unique pointer.
void* AlignedMalloc(size_t size, size_t alignment, const char* description, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE());
// Null is ignored.
void AlignedFree(void* ptr, const char* description, const char* file = __builtin_FILE(), int line = __builtin_LINE());
} // namespace Geo
