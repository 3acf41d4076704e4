/*
 * Runs the render thread's side of the command stream: it reads a command id, picks the matching
 * body and calls the real device with the operands that follow. StartThread() gives the device up
 * on the calling thread, ThreadEntry() takes it over, and Run() then loops until a command reports
 * the end. Display lists replay through the same RunCommand(), over a view of their own bytes. The
 * stream carries no type information, so a body must read exactly what the client wrote, in the
 * same order. Space is handed back to the writer in batches, so pointers into the stream do not
 * outlast their command.
 */
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

#include "Platform/System/PlatformTickClock.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GpuProgramCreation.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Threads/AtomicQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <tuple>
#include <type_traits>

namespace
{
// Left undefined on purpose of the match below: an operation that returns a value or is const has
// no specialization and does not build as a plain command.
template <typename Operation> struct PlainCommandArguments;
template <typename... Parameters> struct PlainCommandArguments<void (GfxDevice::*)(Parameters...)>
{
    // Decay strips references and const, so a parameter of type const int& is checked and read as
    // an int, and the tuple owns its values.
    static_assert((GfxCommandStream::kIsPlainArgument<std::decay_t<Parameters>> && ...),
                  "a generated worker body takes only plain values");
    using Values = std::tuple<std::decay_t<Parameters>...>;
};

// The second parameter exists to deduce the value types; callers pass null and it is not read.
template <typename... Values>
std::tuple<Values...> ReadPlainArguments(ThreadedStreamBuffer& stream, std::tuple<Values...>*)
{
    (void)stream;
    // The braces read the values in order.
    return std::tuple<Values...>{stream.ReadValueType<Values>()...};
}

// The worker body of a Plain operation: its arguments as the client wrote them, in order.
template <auto Operation> void RunPlainCommand(GfxDevice& device, ThreadedStreamBuffer& stream)
{
    using Values = typename PlainCommandArguments<decltype(Operation)>::Values;
    // All operands are read before the device is called, so the stream already stands at the next
    // command while the operation runs.
    const Values values = ReadPlainArguments(stream, static_cast<Values*>(nullptr));
    std::apply([&device](const auto&... value) { (device.*Operation)(value...); }, values);
}

// Written only by the render thread.
uint64_t g_RenderThreadWaitTicks = 0;
// Zero means that no wait is being timed.
uint64_t g_RenderThreadWaitStart = 0;

// Holds either both functions or neither, which SetCommandPool() ensures, so testing pop alone is
// enough.
GfxWorkerCommandPool g_CommandPool;

// The scope each command runs in: the installed pool, popped with the call it was pushed with.
class CommandPoolScope
{
  public:
    // Remembers pop on entry, so a command that installs another pool still closes the scope it
    // was started in.
    CommandPoolScope() : m_Pop(g_CommandPool.pop)
    {
        if (m_Pop != nullptr)
            g_CommandPool.push();
    }
    ~CommandPoolScope()
    {
        if (m_Pop != nullptr)
            m_Pop();
    }
    // A copy would pop the same scope a second time.
    CommandPoolScope(const CommandPoolScope&) = delete;
    CommandPoolScope& operator=(const CommandPoolScope&) = delete;

  private:
    void (*m_Pop)();
};
} // namespace

// A pool with one function missing is replaced by an empty one, which turns the scope off instead
// of leaving a push without its pop.
void GfxDeviceWorker::SetCommandPool(GfxWorkerCommandPool pool)
{
    g_CommandPool = pool.push != nullptr && pool.pop != nullptr ? pool : GfxWorkerCommandPool{};
}

GfxDeviceWorker::GfxDeviceWorker(ThreadedStreamBuffer* stream)
    : m_ScratchBuffer(kMemTempAlloc), m_MainStream(stream), m_GpuProgramCreationQueue(CreateAtomicQueue(kMemThread))
{
    // A worker may be built without a stream. Otherwise the user data is set before the task,
    // because the task casts it back to the worker.
    if (m_MainStream != nullptr)
    {
        m_MainStream->SetCallbackUserData(this);
        m_MainStream->SetReaderOneShotTask(ServeGpuProgramCreationsTask);
    }
}

// Tears down in dependency order: the thread first, since it uses the stream, the device and the
// queue, then the callbacks that point at this worker, then the device, and the queue last.
GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        delete m_Thread;
        m_Thread = nullptr;
    }
    if (m_MainStream != nullptr)
    {
        m_MainStream->SetReaderOneShotTask(nullptr);
        m_MainStream->SetReaderWaitNotification(nullptr);
        m_MainStream->SetCallbackUserData(nullptr);
    }
    if (m_RealDevice != nullptr)
    {
        // The render thread is gone, so the current thread becomes the owner before it destroys
        // the device. The global pointer is cleared only if it names this device.
        SetRealGfxDeviceThreadOwner(Platform::GetCurrentThreadId());
        if (GetUncheckedRealGfxDevice() == m_RealDevice)
            SetRealGfxDevice(nullptr);
        VORUN_DELETE(m_RealDevice, kMemGfxDevice);
    }
    DestroyAtomicQueue(m_GpuProgramCreationQueue);
}

// Returns a copy made under the lock, so the caller can read it while a newer snapshot is stored.
GfxFrameStats GfxDeviceWorker::GetStatsSnapshot()
{
    Mutex::AutoLock lock(m_StatsMutex);
    return m_StatsSnapshot;
}

// Counts finished waits; one still in progress is added when the thread wakes.
uint64_t GfxDeviceWorker::GetRenderThreadWaitTicks() { return g_RenderThreadWaitTicks; }
void GfxDeviceWorker::ResetRenderThreadWaitTicks() { g_RenderThreadWaitTicks = 0; }

// Runs as the stream's one-shot reader task and finds its worker through the user data. Without a
// device the requests stay queued.
void GfxDeviceWorker::ServeGpuProgramCreationsTask(ThreadedStreamBuffer& stream)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(stream.GetCallbackUserData());
    if (worker.m_GpuProgramCreationQueue->IsEmpty() || !worker.m_RealDevice)
        return;
    CreateGpuProgramOnRenderThread(*worker.m_GpuProgramCreationQueue, *worker.m_RealDevice);
}

// Empties the whole queue in one go. A request without a creation record is answered with null,
// and its caller is still woken.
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
        // The node belongs to this side and is freed here; the request it carried stays with the
        // caller.
        VORUN_DELETE(node, kMemThread);
    }
}

// Called once before the reader sleeps and once after it wakes. Sleeping at tick 1000 and waking
// at 1600 adds 600 to the total. A wake without a recorded start adds nothing.
void GfxDeviceWorker::WorkerWaitTimer(void*, bool sleeping)
{
    if (sleeping)
    {
        g_RenderThreadWaitStart = Platform::ReadTickClock();
        return;
    }
    if (g_RenderThreadWaitStart != 0)
        g_RenderThreadWaitTicks += Platform::ReadTickClock() - g_RenderThreadWaitStart;
    g_RenderThreadWaitStart = 0;
}

// Needs the real device and the main stream to be set already, because the new thread uses both at
// once.
bool GfxDeviceWorker::StartThread()
{
    m_Thread = new Thread();
    m_Thread->SetName(kThreadName);
    m_Thread->SetTempAllocatorSize(kTempAllocatorSize);
    // Given up before the thread starts, since ThreadEntry() acquires the ownership on the other
    // side.
    m_RealDevice->ReleaseThreadOwnership();
    m_Thread->SetPriority(GetThreadPriority());
    const int32_t affinity = GetThreadAffinity();
    // A negative affinity means any processor; other values are passed on as the mask.
    const uint32_t mask = affinity < 0 ? Thread::kAnyProcessor : static_cast<uint32_t>(affinity);
    if (m_Thread->Run(ThreadEntry, this, 0, mask))
        return true;
    // Clearing the pointer keeps the destructor from waiting for a thread that did not start.
    delete m_Thread;
    m_Thread = nullptr;
    return false;
}

void* GfxDeviceWorker::ThreadEntry(void* userData)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(userData);
    // Ownership comes first, before any other call on the device from this thread.
    worker.m_RealDevice->AcquireThreadOwnership();
    SetRealGfxDeviceThreadOwner(Platform::GetCurrentThreadId());
    // A device that is not the registered one gets its owner thread set directly.
    if (GetUncheckedRealGfxDevice() != worker.m_RealDevice)
        worker.m_RealDevice->SetOwnerThread(Platform::GetCurrentThreadId());
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(worker.m_RealDevice))
        threadable->ReservedThreadableOperation(true);
    worker.m_MainStream->SetReaderWaitNotification(WorkerWaitTimer);
    worker.Run(*worker.m_MainStream);
    return nullptr;
}

// Saves and restores the current stream, so a run may be nested inside another one.
void GfxDeviceWorker::Run(ThreadedStreamBuffer& stream)
{
    ThreadedStreamBuffer* previous = m_CurrentStream;
    SetCurrentStream(&stream);
    // Only the main stream is released in batches here.
    const bool batchPublish = &stream == m_MainStream;
    for (;;)
    {
        if (batchPublish)
        {
            // Giving space back once per block, not per command, saves work shared with the
            // writer. The check sits between commands, when no body still holds a pointer into the
            // stream.
            if (stream.GetUnreleasedSize() >= kReleaseBlock)
                stream.ReadReleaseData();
            stream.ReadSetReleasePoint();
        }
        // The inner scope closes before the end test, so the pool is popped for the last command
        // too.
        bool ended;
        {
            const CommandPoolScope pool;
            ended = RunCommand(stream);
        }
        if (ended)
            break;
    }
    SetCurrentStream(previous);
}

// RunCommand() updates m_LastCommand after the dispatch, so the second number is the command
// before the unknown one. A body that read too few or too many operands often explains the error.
void GfxDeviceWorker::ReportUnhandledCommand(int32_t command, ThreadedStreamBuffer&)
{
    ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", command, m_LastCommand).c_str());
}

void GfxDeviceWorker::Publish(ThreadedStreamBuffer& stream) { stream.ReadReleaseData(); }

// Returns the data of an upload in one of three ways, which must match the writer's choice: a lent
// address, a streamed copy or a block inside the ring. The pointer holds until EndDataBlock(),
// which the command must call when it is done.
const void* GfxDeviceWorker::ReadDataBlock(ThreadedStreamBuffer& stream, uint64_t size, bool byPointer)
{
    if (byPointer)
        return stream.ReadValueType<const void*>();
    // With an inline limit of 4194304, a block of that size is read in place and one of 4194305 is
    // gathered in the scratch buffer.
    if (size > stream.GetLargestInlineBlock())
    {
        m_ScratchBuffer.resize_uninitialized(static_cast<size_t>(size));
        stream.ReadStreamingData(m_ScratchBuffer.data(), static_cast<uint32_t>(size), false, 4,
                                 stream.GetStreamChunkSize());
        return m_ScratchBuffer.data();
    }
    // Small blocks wait for the batched release; around a large one the writer gets back
    // everything before it while the command uses it, and the block itself once it is done.
    m_ReleaseAfterBlock = size > stream.GetStreamChunkSize();
    if (m_ReleaseAfterBlock)
        stream.ReadReleaseData();
    // Taken after the release above, so the block itself is not part of what the writer may
    // overwrite.
    return stream.GetReadDataPointer(static_cast<uint32_t>(size), 4);
}

// Must run after the device has finished with the block, because it gives back the ring space and
// frees the scratch memory.
void GfxDeviceWorker::EndDataBlock(ThreadedStreamBuffer& stream)
{
    if (m_ReleaseAfterBlock)
        stream.ReadReleaseData();
    // Lent and streamed blocks return before the flag is set, so a stale true would cause a
    // release for the wrong block.
    m_ReleaseAfterBlock = false;
    if (m_ScratchBuffer.capacity() != 0)
        m_ScratchBuffer.clear_dealloc();
}

// Runs one command and returns true when the stream has ended. Errors do not end it: an unknown id
// is left to RunStreamCommand().
bool GfxDeviceWorker::RunCommand(ThreadedStreamBuffer& stream)
{
    stream.PrefetchPublished();
    const int32_t command = stream.ReadValueType<int32_t>();
    // The marker is not a real command, so m_LastCommand keeps its value.
    if (command == kGfxStreamSkipToEnd)
    {
        // The next command was written in one piece at the start of the ring.
        stream.ReadSkipToEnd();
        return false;
    }
    bool ended = false;
    // The cases are generated from the operations list, so an operation's thread mark decides
    // whether it gets a case and which body runs.
    switch (command)
    {
// Plain operations need no handwritten body; their operands are read by the types of the device
// method.
#define VORUN_WORKER_DISPATCH_Plain(name, id)                                                                          \
    case kGfxCmd_##name:                                                                                               \
        RunPlainCommand<&GfxDevice::name>(*m_RealDevice, stream);                                                      \
        break;
#define VORUN_WORKER_DISPATCH_PlainWorker(name, id) VORUN_WORKER_DISPATCH_Plain(name, id)
// Recorded operations call a member named Run plus the operation name, which has to read the
// operands itself.
#define VORUN_WORKER_DISPATCH_Record(name, id)                                                                         \
    case kGfxCmd_##name:                                                                                               \
        Run##name(stream);                                                                                             \
        break;
// The case and the body take the command's name here, not the operation's.
#define VORUN_WORKER_DISPATCH_RecordAs(name, id, command)                                                              \
    case kGfxCmd_##command:                                                                                            \
        Run##command(stream);                                                                                          \
        break;
// These three kinds have no command of their own and expand to nothing.
#define VORUN_WORKER_DISPATCH_Client(name, id)
#define VORUN_WORKER_DISPATCH_ClientBase(name, id)
#define VORUN_WORKER_DISPATCH_Direct(name, id)
#define VORUN_GFX_OP(call, base, result, name, parameters, arguments, thread)                                          \
    VORUN_GFX_THREAD(VORUN_WORKER_DISPATCH_, name, thread)
#include "Runtime/GfxDevice/GfxDeviceOperations.def"
#undef VORUN_GFX_OP
#undef VORUN_WORKER_DISPATCH_Direct
#undef VORUN_WORKER_DISPATCH_Client
#undef VORUN_WORKER_DISPATCH_ClientBase
#undef VORUN_WORKER_DISPATCH_RecordAs
#undef VORUN_WORKER_DISPATCH_Record
#undef VORUN_WORKER_DISPATCH_PlainWorker
#undef VORUN_WORKER_DISPATCH_Plain
    // Ids outside the operations list end up here, and this is the one place where the end can be
    // reported.
    default: ended = RunStreamCommand(command, stream); break;
    }
    m_LastCommand = command;
    return ended;
}

// The stream is borrowed and must outlive the worker, whose destructor still clears the callbacks
// on it.
GfxDeviceWorker* CreateGfxDeviceWorker(ThreadedStreamBuffer* stream)
{
    return VORUN_NEW(GfxDeviceWorker, kMemNewDelete)(stream);
}

// Replays a recorded list on the calling thread. A new view starts at the first command, so one
// list can be played many times. There is no pool scope or batched release here; nested commands
// use the scope of the command around them, if there is one.
void GfxDeviceWorker::PlayDisplayList(const ThreadedDisplayList& list)
{
    ThreadedStreamBuffer view(list.GetData(), list.GetSize(), kMemGfxThread);
    ThreadedStreamBuffer* previous = m_CurrentStream;
    SetCurrentStream(&view);
    // A block cut short ends the replay instead of reading on forever.
    while (!RunCommand(view) && !view.HasReadPastEnd())
    {
    }
    // Restored so that a surrounding command goes on with its own stream.
    SetCurrentStream(previous);
}
