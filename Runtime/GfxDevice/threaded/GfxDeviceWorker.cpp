#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GpuProgramCreation.h"
#include "Runtime/Threads/AtomicQueue.h"

GfxDeviceWorker::GfxDeviceWorker(ThreadedStreamBuffer* stream)
    : m_Stream(stream), m_GpuProgramCreationQueue(CreateAtomicQueue(kMemThread))
{
    m_Stream->SetCallbackUserData(this);
    m_Stream->SetReaderOneShotTask(ServeGpuProgramCreationsTask);
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    m_Stream->SetReaderOneShotTask(nullptr);
    m_Stream->SetCallbackUserData(nullptr);
    DestroyAtomicQueue(m_GpuProgramCreationQueue);
}

void GfxDeviceWorker::ServeGpuProgramCreationsTask(ThreadedStreamBuffer& stream)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(stream.GetCallbackUserData());
    if (worker.m_GpuProgramCreationQueue->IsEmpty() || !worker.m_RealDevice)
        return;
    CreateGpuProgramOnRenderThread(*worker.m_GpuProgramCreationQueue, *worker.m_RealDevice);
}

void GfxDeviceWorker::CreateGpuProgramOnRenderThread(AtomicQueue& creationQueue, GfxDevice& device)
{
    while (AtomicQueueNode* node = creationQueue.Dequeue())
    {
        GpuProgramCreateRequest& request = *static_cast<GpuProgramCreateRequest*>(node->GetData(0));
        // The argument carries the address of the caller's creation record.
        auto* record = reinterpret_cast<GpuProgramCreationRecord*>(static_cast<uintptr_t>(request.argument));
        *request.result = record != nullptr ? device.CreateGpuProgram(request.kind, request.source, *record) : nullptr;
        // The caller frees the request as soon as it wakes: touch nothing of it after this.
        request.done.Signal();
        VORUN_DELETE(node, kMemThread);
    }
}

GfxDeviceWorker* CreateGfxDeviceWorker(ThreadedStreamBuffer* stream)
{
    return VORUN_NEW(GfxDeviceWorker, kMemNewDelete)(stream);
}
