/*
 * Recycles fence records through one shared stack: Acquire pops a record or allocates one, and the
 * last Release pushes it back.
 */
#include "Runtime/GfxDevice/GPUFenceRecord.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicStack.h"

namespace
{
AtomicStack& FreeRecords()
{
    static AtomicStack stack;
    return stack;
}
} // namespace

GPUFenceRecord* AcquireGPUFenceRecord()
{
    GPUFenceRecord* record = static_cast<GPUFenceRecord*>(FreeRecords().Pop());
    if (record == nullptr)
        record = VORUN_NEW(GPUFenceRecord, kMemGfxDevice)();
    record->fence = 0;
    record->refCount.store(1, std::memory_order_release);
    return record;
}

void RetainGPUFenceRecord(GPUFenceRecord* record)
{
    if (record != nullptr)
        record->refCount.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseGPUFenceRecord(GPUFenceRecord* record)
{
    // fetch_sub returns the count before the drop: with two holders the first release sees 2 and
    // leaves, the second sees 1 and recycles.
    if (record == nullptr || record->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    record->fence = 0;
    FreeRecords().Push(record);
}
