#pragma once
// GPU programs created on the render thread for a caller on another thread. Program creation
// returns a result, so it does not travel in the command stream: the caller queues a request on
// the worker's creation queue, tells the worker (a command, or a wake-up while it waits), and
// waits on the request's own semaphore.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Threads/Semaphore.h"

#include <cstddef>
#include <cstdint>

class AtomicQueue;
class GpuProgram;

struct GpuProgramCreateRequest
{
    explicit GpuProgramCreateRequest();

    int32_t kind = 0;
    dynamic_array<uint8_t> source;
    uint64_t argument = 0;
    GpuProgram** result = nullptr;
    Semaphore done;
};

// Copies the source (label TempJobAlloc) and enqueues the request; any thread but the render thread.
GpuProgramCreateRequest* QueueGpuProgramCreation(AtomicQueue& creationQueue, int32_t kind, const uint8_t* source,
                                                 size_t sourceSize, uint64_t argument, GpuProgram** resultSlot);
// Waits until the render thread has stored the result, then frees the request.
void FinishGpuProgramCreation(GpuProgramCreateRequest* request);
