#pragma once
// A scoped temporary block: a request whose size plus 15 is below 2000 bytes lives inside the
// object, on the caller's stack; a larger one comes from the given temporary label and is freed
// when the scope ends. Contents start uninitialised. Trivially copyable element types only.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <type_traits>

class FreeTempMemory
{
  public:
    static constexpr size_t kStackBytes = 2000;
    static constexpr size_t kAlignment = 16;

    // With kAllocateOptionReturnNullIfOutOfMemory a larger request that cannot be had leaves
    // Get() null; without it the memory manager reports the failure.
    explicit FreeTempMemory(size_t size, MemLabelId label = MemLabelId(kMemTempAlloc),
                            int32_t options = kAllocateOptionNone);
    ~FreeTempMemory();
    FreeTempMemory(const FreeTempMemory&) = delete;
    FreeTempMemory& operator=(const FreeTempMemory&) = delete;

    void* Get() const { return m_Data; }
    template <typename T> T* As() const
    {
        static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= kAlignment);
        return static_cast<T*>(m_Data);
    }
    bool IsOnStack() const { return m_Data == m_Stack; }

  private:
    alignas(kAlignment) std::byte m_Stack[kStackBytes];
    void* m_Data;
    MemLabelId m_Label;
};
