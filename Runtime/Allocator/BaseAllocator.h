#pragma once
// The interface behind every memory label. Allocators are created once by the memory manager
// and are thread-safe by themselves unless their class says otherwise.
#include <atomic>
#include <cstddef>
#include <cstdint>

class BaseAllocator
{
  public:
    explicit BaseAllocator(const char* name);
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;
    virtual ~BaseAllocator() = default;

    virtual void* Allocate(size_t size, size_t align) = 0;
    virtual void* Reallocate(void* ptr, size_t size, size_t align) = 0;
    virtual void Deallocate(void* ptr) = 0;
    // Frees the block when this allocator owns it; returns whether it did.
    virtual bool DeallocateIfOwned(void* ptr);
    virtual bool Owns(const void* ptr) const = 0;
    virtual size_t GetAllocationSize(const void* ptr) const = 0;

    virtual bool IsActive() const { return true; }
    virtual bool CheckIntegrity() { return true; }

    virtual uint64_t GetUsedBytes() const { return m_UsedBytes; }
    virtual uint64_t GetReservedBytes() const { return m_ReservedBytes; }
    virtual uint64_t GetPeakBytes() const { return m_PeakUsedBytes; }
    virtual uint64_t GetBookkeepingBytes() const { return m_BookKeepingBytes; }
    virtual int32_t GetAllocationCount() const { return m_NumAllocations; }

    virtual void AttachThread(BaseAllocator* /*allocator*/) {}
    virtual void DetachThread() {}
    virtual void FrameMaintenance(bool /*cleanup*/) {}

    const char* GetName() const { return m_Name; }
    int32_t GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }

  protected:
    // Statistics helpers for subclasses; callers hold whatever lock guards the statistics.
    // Inline: they sit on every allocation of the temp allocators.
    void RegisterAllocationStats(uint64_t size, uint64_t bookkeeping)
    {
        m_UsedBytes += size;
        m_BookKeepingBytes += bookkeeping;
        ++m_NumAllocations;
        if (m_UsedBytes > m_PeakUsedBytes)
            m_PeakUsedBytes = m_UsedBytes;
    }
    void RegisterDeallocationStats(uint64_t size, uint64_t bookkeeping)
    {
        m_UsedBytes -= size;
        m_BookKeepingBytes -= bookkeeping;
        --m_NumAllocations;
    }

    const char* m_Name;
    int32_t m_AllocatorIdentifier;
    int32_t m_NumAllocations = 0;
    uint64_t m_UsedBytes = 0;
    uint64_t m_ReservedBytes = 0;
    uint64_t m_PeakUsedBytes = 0;
    uint64_t m_BookKeepingBytes = 0;
};
