#pragma once
// The record a GPU fence travels in between the threads: reference-counted, and recycled through
// a process-wide free stack when the last reference goes (records are never freed, as the
// lock-free stack requires).
#include "Runtime/Threads/AtomicNode.h"

#include <atomic>
#include <cstdint>

struct GPUFenceRecord : AtomicNode
{
    std::atomic<int32_t> refCount{0};
    // The device's fence, 0 when it holds none.
    uint64_t fence = 0;
};

// A record from the free stack (or a new one) holding one reference and no fence.
GPUFenceRecord* AcquireGPUFenceRecord();
void RetainGPUFenceRecord(GPUFenceRecord* record);
// Drops one reference; the last one clears the fence and returns the record to the free stack.
void ReleaseGPUFenceRecord(GPUFenceRecord* record);
