#pragma once
// The process's temporary-memory allocator: forwards every request to the calling thread's own
// stack allocator, found through a thread-local key. Threads attach their stack at start and
// detach it at their end; a thread without a stack gets null (the memory manager then falls back).
#include "Platform/System/PlatformThreadLocal.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Primitives/Mutex.h"

template <class StackAllocatorType> class TLSAllocator : public BaseAllocator
{
  public:
    static constexpr int kMaxThreadStacks = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool DeallocateIfOwned(void* ptr) override;
    bool Owns(const void* ptr) const override;
    size_t GetAllocationSize(const void* ptr) const override;
    bool IsActive() const override { return GetCurrentStack() != nullptr; }

    // Sums over the listed thread stacks.
    uint64_t GetUsedBytes() const override;
    uint64_t GetReservedBytes() const override;
    uint64_t GetBookkeepingBytes() const override;

    // Takes ownership of `allocator` (a StackAllocatorType) for the calling thread.
    void AttachThread(BaseAllocator* allocator) override;
    // Destroys the calling thread's stack and frees it under label Manager.
    void DetachThread() override;
    void FrameMaintenance(bool cleanup) override;

    StackAllocatorType* GetCurrentStack() const { return GetStackFor(m_CurrentStackKey); }
    // The key under which each thread's stack is kept: the memory manager keeps a copy to reach
    // the calling thread's stack with one thread-local read.
    const Platform::ThreadLocalKey& GetStackKey() const { return m_CurrentStackKey; }
    static StackAllocatorType* GetStackFor(const Platform::ThreadLocalKey& key)
    {
        return static_cast<StackAllocatorType*>(Platform::GetThreadLocalValue(key));
    }

  private:
    template <typename Sum> uint64_t SumOverStacks(Sum sum) const;

    Platform::ThreadLocalKey m_CurrentStackKey;
    // Guards the table; each stack itself is touched only by its own thread.
    mutable Mutex m_TableMutex;
    StackAllocatorType* m_Stacks[kMaxThreadStacks] = {};
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
