#pragma once
// The render-thread side of threaded rendering. The worker owns the real device while rendering
// is threaded, runs the render thread "VorunGfxDeviceWorker", reads the commands the client
// writes into the command stream and performs each on the real device. It serves the client's
// synchronous calls through its semaphores, keeps the render thread's CPU fence counter and a
// snapshot of the device's frame statistics, and creates GPU programs on request: queued
// creations are served when the worker meets the create-program command and whenever it waits
// for commands, so a caller blocked on a creation is never held up by an idle stream.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/threaded/GfxOperationThreads.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Utilities/NonCopyable.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

class AtomicQueue;
class ThreadedDisplayList;
class GfxDevice;
class Thread;
class VertexDeclaration;

// The object runtime's autorelease pool that each command the worker runs is wrapped in, so that
// the temporary objects one command makes go when it ends. Installed by the device whose platform
// has one; none by default.
struct GfxWorkerCommandPool
{
    void (*push)() = nullptr;
    void (*pop)() = nullptr;
};

class GfxDeviceWorker : public NonCopyable
{
  public:
    static constexpr const char* kThreadName = "VorunGfxDeviceWorker";
    static constexpr size_t kTempAllocatorSize = 0x40000;
    // The render thread hands read room back to the main thread in blocks of this many bytes
    // (and whenever it waits for commands): the main thread then writes lines this thread read
    // long enough ago to have left its own caches.
    static constexpr uint32_t kReleaseBlock = 0x10000;
    static constexpr uint32_t kDynamicVBOStreamChunk = 4096;

    // The worker owns the stream's callbacks from here on: its reader task serves queued
    // creations whenever the worker waits for commands, for as long as the worker lives.
    explicit GfxDeviceWorker(ThreadedStreamBuffer* stream);
    // Joins the render thread (when one was started) and destroys the real device (when set).
    virtual ~GfxDeviceWorker();

    // Main thread, while no worker runs commands; both calls or neither.
    static void SetCommandPool(GfxWorkerCommandPool pool);

    // Reads and performs commands of the stream until one ends it.
    virtual void Run(ThreadedStreamBuffer& stream);
    virtual void ReportUnhandledCommand(int32_t command, ThreadedStreamBuffer& stream);
    virtual int32_t GetThreadAffinity() const { return -1; }
    virtual int32_t GetThreadPriority() const { return 5; }

    // One command; true for the three that end a stream.
    bool RunCommand(ThreadedStreamBuffer& stream);
    // Replays a recorded list on the real device, on the calling thread.
    void PlayDisplayList(const ThreadedDisplayList& list);
    void SetCurrentStream(ThreadedStreamBuffer* stream) { m_CurrentStream = stream; }
    ThreadedStreamBuffer* GetCurrentStream() const { return m_CurrentStream; }

    // Starts the render thread; the real device must be set. Runs on the creating thread.
    bool StartThread();
    Thread* GetThread() const { return m_Thread; }

    // The three forms of a data block (by pointer, inline, streamed); the bytes stay valid until
    // EndDataBlock, which every command that may read a block calls once.
    const void* ReadDataBlock(ThreadedStreamBuffer& stream, uint64_t size, bool byPointer);
    void EndDataBlock(ThreadedStreamBuffer& stream);

    ThreadedStreamBuffer* GetStream() const { return m_MainStream; }
    AtomicQueue& GetGpuProgramCreationQueue() { return *m_GpuProgramCreationQueue; }
    void SetRealDevice(GfxDevice* device) { m_RealDevice = device; }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }

    Semaphore& GetCommandDoneSemaphore() { return m_CommandDone; }
    Semaphore& GetCPUFenceSemaphore() { return m_CPUFenceDone; }
    Semaphore& GetPresentSemaphore() { return m_PresentDone; }
    // Written by the render thread before it signals the CPU-fence semaphore.
    int32_t GetCPUFenceCounter() const { return m_CPUFenceCounter.load(std::memory_order_acquire); }
    void SetCPUFenceCounter(int32_t value) { m_CPUFenceCounter.store(value, std::memory_order_release); }
    int32_t GetLastCommand() const { return m_LastCommand; }
    // The snapshot of the last kGfxCmd_SynchronizeStats, copied under the statistics mutex.
    GfxFrameStats GetStatsSnapshot();

    // A new dynamic-buffer frame on the real device: the chunks kept for the client's handles go.
    void BeginDynamicVBOFrame(uint32_t frameIndex);
    // The real chunks kept for client handles of this frame.
    size_t GetDynamicVBOChunkCount() const { return m_DynamicVBOChunks.size(); }

    // Render thread: creates every queued program, stores each result and signals its caller.
    static void CreateGpuProgramOnRenderThread(AtomicQueue& creationQueue, GfxDevice& device);

    // The process-wide total of ticks the render thread slept waiting for commands since the last
    // kGfxCmd_BeginFrameStats.
    static uint64_t GetRenderThreadWaitTicks();
    // Render thread only, as the recorder that adds to the total.
    static void ResetRenderThreadWaitTicks();
    static void WorkerWaitTimer(void* userData, bool sleeping);

  private:
    static void ServeGpuProgramCreationsTask(ThreadedStreamBuffer& stream);
    static void* ThreadEntry(void* worker);

    // The commands that steer the stream; any other id is reported as not handled.
    bool RunStreamCommand(int32_t command, ThreadedStreamBuffer& stream);
    // One per command the list marks Record or RecordAs, named after the command.
#define VORUN_WORKER_HANDLER_PlainWorker(name, id)
#define VORUN_WORKER_HANDLER_Record(name, id) void Run##name(ThreadedStreamBuffer& stream);
#define VORUN_WORKER_HANDLER_RecordAs(name, id, command) void Run##command(ThreadedStreamBuffer& stream);
#define VORUN_WORKER_HANDLER_Plain(name, id)
#define VORUN_WORKER_HANDLER_Client(name, id)
#define VORUN_WORKER_HANDLER_ClientBase(name, id)
#define VORUN_WORKER_HANDLER_Direct(name, id)
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    VORUN_GFX_THREAD(VORUN_WORKER_HANDLER_, name, thread)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
#undef VORUN_WORKER_HANDLER_Direct
#undef VORUN_WORKER_HANDLER_Client
#undef VORUN_WORKER_HANDLER_ClientBase
#undef VORUN_WORKER_HANDLER_Plain
#undef VORUN_WORKER_HANDLER_RecordAs
#undef VORUN_WORKER_HANDLER_Record
#undef VORUN_WORKER_HANDLER_PlainWorker
    // The helpers of commands that share one body.
    void CreateSurfacePlatform(int32_t command, ThreadedStreamBuffer& stream);
    void SetObjectName(int32_t command, ThreadedStreamBuffer& stream);
    void GPUFenceRecordCommand(int32_t command, ThreadedStreamBuffer& stream);
    void EndBufferWrite(ThreadedStreamBuffer& stream);
    void BeginRenderPass(ThreadedStreamBuffer& stream);
    void DynamicVBOReleaseChunk(ThreadedStreamBuffer& stream);
    void UploadTexture(int32_t command, ThreadedStreamBuffer& stream);
    // The real chunk the client's chunk was copied into this frame; none when it was not.
    DynamicVBOChunkHandle RealChunk(const DynamicVBOChunkHandle& client) const;
    void SetRenderTargets(ThreadedStreamBuffer& stream);
    void SetShaders(ThreadedStreamBuffer& stream);
    void SetShaderPropertiesCopied(ThreadedStreamBuffer& stream);
    void UpdateConstantBuffersAndFree(ThreadedStreamBuffer& stream);
    void ComputeConstantBufferCommand(int32_t command, ThreadedStreamBuffer& stream);
    void EndFrameStats();
    VertexDeclaration* RealDeclaration(VertexDeclaration* proxy);
    void Publish(ThreadedStreamBuffer& stream);

    dynamic_array<uint8_t> m_ScratchBuffer;
    // Set by ReadDataBlock for an inline block large enough to be released on its own.
    bool m_ReleaseAfterBlock = false;
    Semaphore m_PresentDone;
    Semaphore m_CPUFenceDone;
    Semaphore m_CommandDone;
    Mutex m_StatsMutex;
    GfxFrameStats m_StatsSnapshot{};
    int32_t m_LastCommand = 0;
    GfxDevice* m_RealDevice = nullptr;
    Thread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_MainStream;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    std::atomic<int32_t> m_CPUFenceCounter{0};
    AtomicQueue* m_GpuProgramCreationQueue;
    // The client's chunk index to the real chunk its bytes went into, for the current frame.
    std::unordered_map<uint32_t, DynamicVBOChunkHandle> m_DynamicVBOChunks;
};

// The handler of a command whose body it shares with others: the body takes the command's id.
#define VORUN_WORKER_SHARED_BODY(command, body)                                                                        \
    void GfxDeviceWorker::Run##command(ThreadedStreamBuffer& stream) { body(kGfxCmd_##command, stream); }

// The CPU fence after the given one: fence values skip 0 when they wrap, so 0 never names a fence.
inline uint32_t CPUFenceAfter(uint32_t fence) { return fence == 0xFFFFFFFFu ? 1u : fence + 1u; }

// Allocated under label NewDelete; destroy with VORUN_DELETE(worker, kMemNewDelete).
GfxDeviceWorker* CreateGfxDeviceWorker(ThreadedStreamBuffer* stream);
