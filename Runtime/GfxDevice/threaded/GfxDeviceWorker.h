#pragma once
// The render-thread side of threaded rendering: it reads the command stream and runs the work on
// the real device. This holds the part the core runtime needs: the queue of GPU-program
// creations, served when the worker meets the create-program command and whenever it waits for
// commands, so a caller blocked on a creation is never held up by an idle stream.
#include "Runtime/Threads/ThreadedStreamBuffer.h"

class AtomicQueue;
class GfxDevice;

class GfxDeviceWorker
{
  public:
    // The worker owns the stream's callbacks from here on: its reader task serves queued
    // creations whenever the worker waits for commands, for as long as the worker lives.
    explicit GfxDeviceWorker(ThreadedStreamBuffer* stream);
    ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    ThreadedStreamBuffer* GetStream() const { return m_Stream; }
    AtomicQueue& GetGpuProgramCreationQueue() { return *m_GpuProgramCreationQueue; }

    // The device the render thread executes on.
    void SetRealDevice(GfxDevice* device) { m_RealDevice = device; }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }

    // Render thread: creates every queued program, stores each result and signals its caller.
    static void CreateGpuProgramOnRenderThread(AtomicQueue& creationQueue, GfxDevice& device);

  private:
    static void ServeGpuProgramCreationsTask(ThreadedStreamBuffer& stream);

    ThreadedStreamBuffer* m_Stream;
    AtomicQueue* m_GpuProgramCreationQueue;
    GfxDevice* m_RealDevice = nullptr;
};

// Allocated under label NewDelete; destroy with VORUN_DELETE(worker, kMemNewDelete).
GfxDeviceWorker* CreateGfxDeviceWorker(ThreadedStreamBuffer* stream);
