/*
 * Passes one program creation between two threads: the caller queues a copy of the source with a
 * result slot, then blocks on that request's semaphore before freeing it.
 */
#include "Runtime/GfxDevice/threaded/GpuProgramCreation.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/AtomicQueue.h"

GpuProgramCreateRequest::GpuProgramCreateRequest() : source(kMemTempJobAlloc) {}

GpuProgramCreateRequest* QueueGpuProgramCreation(AtomicQueue& creationQueue, int32_t kind, const uint8_t* source,
                                                 size_t sourceSize, uint64_t argument, GpuProgram** resultSlot)
{
    GpuProgramCreateRequest* request = VORUN_NEW(GpuProgramCreateRequest, kMemTempJobAlloc)();
    request->kind = kind;
    request->source.assign(source, source + sourceSize);
    request->argument = argument;
    request->result = resultSlot;

    AtomicQueueNode* node = VORUN_NEW(AtomicQueueNode, kMemThread)();
    node->SetData(0, request);
    creationQueue.Enqueue(node);
    return request;
}

void FinishGpuProgramCreation(GpuProgramCreateRequest* request)
{
    request->done.WaitForSignal();
    // Freed only after the signal: the request, and the caller's result slot, must stay valid
    // until then.
    VORUN_DELETE(request, kMemTempJobAlloc);
}
