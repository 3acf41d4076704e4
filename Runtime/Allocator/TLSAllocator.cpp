/*
 * Routes memory requests to the stack allocator that the calling thread registered under a
 * thread-local key, so finding it takes no lock. A second record, the mutex-guarded table of
 * attached stacks, serves the statistics and the teardown. A thread has to call AttachThread
 * before its requests can succeed, and DetachThread on that same thread clears both records before
 * the stack is deleted.
 */
#include "Runtime/Allocator/TLSAllocator.h"

#include "Runtime/Allocator/AllocatorLog.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"

#include <atomic>

namespace
{
// Constant-initialised, so it is usable from allocators built before any static constructor ran.
std::atomic<int32_t> g_TLSAllocatorInstances{0};
} // namespace

template <class StackAllocatorType>
TLSAllocator<StackAllocatorType>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    // fetch_add returns the count before the add: the first instance sees 0, a second one sees 1
    // and logs the error, but its construction still goes on.
    if (g_TLSAllocatorInstances.fetch_add(1) != 0)
        AllocatorLogWithMode("Only one instance of the TLS allocator is allowed because of TLS implementation",
                             kLogModeError);
    Platform::CreateThreadLocalKey(m_CurrentStackKey);
}

template <class StackAllocatorType> TLSAllocator<StackAllocatorType>::~TLSAllocator()
{
    {
        // Only destroyed: this runs while the memory manager shuts down, when freeing through it
        // is no longer safe. Threads that ended normally have detached already.
        Mutex::AutoLock lock(m_TableMutex);
        for (StackAllocatorType*& stack : m_Stacks)
        {
            if (stack)
                stack->~StackAllocatorType();
            stack = nullptr;
        }
    }
    Platform::DeleteThreadLocalKey(m_CurrentStackKey);
    g_TLSAllocatorInstances.fetch_sub(1);
}

template <class StackAllocatorType> void TLSAllocator<StackAllocatorType>::AttachThread(BaseAllocator* allocator)
{
    // The cast is unchecked, so the caller must pass a StackAllocatorType.
    StackAllocatorType* stack = static_cast<StackAllocatorType*>(allocator);
    Platform::SetThreadLocalValue(m_CurrentStackKey, stack);
    Mutex::AutoLock lock(m_TableMutex);
    for (StackAllocatorType*& entry : m_Stacks)
    {
        // DetachThread sets entries back to null and they are reused here, so the table limits the
        // stacks attached at one time, not the threads ever started.
        if (!entry)
        {
            entry = stack;
            return;
        }
    }
    // Past the table the thread keeps its stack but is left out of the statistics.
}

template <class StackAllocatorType> void TLSAllocator<StackAllocatorType>::DetachThread()
{
    StackAllocatorType* stack = GetCurrentStack();
    // A thread that never attached, or has already detached, ends here.
    if (!stack)
        return;
    // Cleared before the delete, so that a request made on this thread during the deletion finds
    // no stack instead of one being destroyed.
    Platform::SetThreadLocalValue(m_CurrentStackKey, nullptr);
    {
        // SumOverStacks reads the stacks under this same lock, so once the entry is gone no
        // statistics call can reach the stack. The scope releases the lock before the delete calls
        // into the memory manager. A stack that did not fit the table matches no entry.
        Mutex::AutoLock lock(m_TableMutex);
        for (StackAllocatorType*& entry : m_Stacks)
        {
            if (entry == stack)
                entry = nullptr;
        }
    }
    DeleteWithLabel(stack, kMemManager);
}

template <class StackAllocatorType> void* TLSAllocator<StackAllocatorType>::Allocate(size_t size, size_t align)
{
    StackAllocatorType* stack = GetCurrentStack();
    return stack ? stack->Allocate(size, align) : nullptr;
}

template <class StackAllocatorType>
void* TLSAllocator<StackAllocatorType>::Reallocate(void* ptr, size_t size, size_t align)
{
    StackAllocatorType* stack = GetCurrentStack();
    // Without a stack the result is null and the block at ptr is left as it was.
    return stack ? stack->Reallocate(ptr, size, align) : nullptr;
}

template <class StackAllocatorType> void TLSAllocator<StackAllocatorType>::Deallocate(void* ptr)
{
    // The pointer goes to the calling thread's stack, whichever thread allocated it, so a block
    // must be freed on the thread it came from.
    if (StackAllocatorType* stack = GetCurrentStack())
        stack->Deallocate(ptr);
}

template <class StackAllocatorType> bool TLSAllocator<StackAllocatorType>::DeallocateIfOwned(void* ptr)
{
    StackAllocatorType* stack = GetCurrentStack();
    return stack && stack->DeallocateIfOwned(ptr);
}

template <class StackAllocatorType> bool TLSAllocator<StackAllocatorType>::Owns(const void* ptr) const
{
    // Stacks of other threads are not consulted, so this answers for the calling thread only.
    StackAllocatorType* stack = GetCurrentStack();
    return stack && stack->Owns(ptr);
}

template <class StackAllocatorType> size_t TLSAllocator<StackAllocatorType>::GetAllocationSize(const void* ptr) const
{
    StackAllocatorType* stack = GetCurrentStack();
    return stack ? stack->GetAllocationSize(ptr) : 0;
}

template <class StackAllocatorType> void TLSAllocator<StackAllocatorType>::FrameMaintenance(bool cleanup)
{
    if (StackAllocatorType* stack = GetCurrentStack())
        stack->FrameMaintenance(cleanup);
}

template <class StackAllocatorType>
template <typename Sum>
uint64_t TLSAllocator<StackAllocatorType>::SumOverStacks(Sum sum) const
{
    // Held for the whole loop: DetachThread needs this lock to remove an entry before deleting its
    // stack, so a listed stack stays alive while sum reads it. An empty table gives 0.
    Mutex::AutoLock lock(m_TableMutex);
    uint64_t total = 0;
    for (const StackAllocatorType* stack : m_Stacks)
    {
        if (stack)
            total += sum(*stack);
    }
    return total;
}

template <class StackAllocatorType> uint64_t TLSAllocator<StackAllocatorType>::GetUsedBytes() const
{
    return SumOverStacks([](const StackAllocatorType& stack) { return stack.GetUsedBytes(); });
}

template <class StackAllocatorType> uint64_t TLSAllocator<StackAllocatorType>::GetReservedBytes() const
{
    return SumOverStacks([](const StackAllocatorType& stack) { return stack.GetReservedBytes(); });
}

template <class StackAllocatorType> uint64_t TLSAllocator<StackAllocatorType>::GetBookkeepingBytes() const
{
    return SumOverStacks([](const StackAllocatorType& stack) { return stack.GetBookkeepingBytes(); });
}

// The member definitions live in this file, so the version declared extern in the header is
// instantiated here. Another stack type would need its own line.
template class TLSAllocator<StackAllocator>;
