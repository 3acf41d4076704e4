#pragma once
// The ring buffer that streamed texture reads land in. Allocations are taken at the head and
// released in allocation order at the tail; when the end of the ring has no room the head wraps
// to offset 0 once, remembering where the data ended. Capacity is a power of two. One thread
// allocates and releases; the positions are atomics so other threads may look at them.
#include "Runtime/Allocator/MemoryLabels.h"

#include <atomic>
#include <cstdint>

class AsyncUploadRingBuffer
{
  public:
    // Owns a new block of the smallest power of two not below `size` bytes.
    AsyncUploadRingBuffer(uint32_t size, MemLabelId label);
    ~AsyncUploadRingBuffer();
    AsyncUploadRingBuffer(const AsyncUploadRingBuffer&) = delete;
    AsyncUploadRingBuffer& operator=(const AsyncUploadRingBuffer&) = delete;

    // Null when n bytes do not fit.
    uint8_t* Allocate(uint32_t n);
    // Releases the oldest live allocation of n bytes.
    void Release(uint32_t n);

    uint8_t* GetBase() const { return m_Base; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetTail() const { return m_Tail.load(); }
    uint32_t GetHead() const { return m_Head.load(); }
    int32_t GetWrapCount() const { return m_WrapCount.load(); }
    uint32_t GetWrapEnd() const { return m_WrapEnd.load(); }

  private:
    uint8_t* m_Base = nullptr;
    bool m_OwnsMemory = true;
    MemLabelId m_Label;
    uint32_t m_Capacity = 0;
    std::atomic<uint32_t> m_Tail{0};
    std::atomic<uint32_t> m_Head{0};
    std::atomic<int32_t> m_WrapCount{0};
    std::atomic<uint32_t> m_WrapEnd{0};
};

// The smallest power of two not below n (1 for 0).
uint32_t NextPowerOfTwoAtLeast(uint32_t n);
