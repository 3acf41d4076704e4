/*
 * Serves queued file reads on one worker thread and lets callers poll, wait or read at once on
 * their own thread. A request stores a pointer in the pending list and wakes the worker, which
 * takes the whole list, reads through a small cache of open files, then stores each status and
 * wakes a waiter. One mutex guards the pending list and the waiting flags, the other the cached
 * files; no method holds both. The free functions at the end pass calls on to the process-wide
 * manager.
 */
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Read and changed without a lock, so creating and destroying must not overlap with calls from
// other threads.
AsyncReadManager* g_AsyncReadManager = nullptr;
constexpr size_t kInitialQueueCapacity = 16;
} // namespace

AsyncReadManager::AsyncReadManager() : m_Pending(MemLabelId(kMemFile))
{
    m_Pending.reserve(kInitialQueueCapacity);
    m_Thread.SetName("AsyncReadManager");
    // Started last, in the body, because the worker at once uses members that are declared after
    // the thread.
    m_Thread.Run(&AsyncReadManager::ThreadEntry, this);
}

AsyncReadManager::~AsyncReadManager()
{
    // Quit is set before the signal so that the woken worker sees it. The worker tests it between
    // batches, so commands it has already taken are still finished before the wait ends; what is
    // left in the queue is failed afterwards.
    m_Thread.SignalQuit();
    m_WakeSemaphore.Signal();
    m_Thread.WaitForExit();
    CompleteAllPending();
    Mutex::AutoLock lock(m_CacheMutex);
    for (CachedFile& cached : m_OpenFiles)
    {
        if (cached.file.IsOpen())
            cached.file.Close();
        cached.path.clear();
        cached.lastUse = 0;
    }
}

void* AsyncReadManager::ThreadEntry(void* self)
{
    static_cast<AsyncReadManager*>(self)->ThreadLoop();
    return nullptr;
}

void AsyncReadManager::ThreadLoop()
{
    dynamic_array<AsyncReadCommand*> working{MemLabelId(kMemFile)};
    working.reserve(kInitialQueueCapacity);
    while (!m_Thread.IsQuitSignaled())
    {
        m_WakeSemaphore.WaitForSignal();
        if (m_Thread.IsQuitSignaled())
            break;
        {
            // The lock covers just the move into the local list, so new requests can be queued
            // during slow reads. A later wake may find the list empty and does nothing.
            Mutex::AutoLock lock(m_QueueMutex);
            for (AsyncReadCommand* command : m_Pending)
                working.push_back(command);
            m_Pending.clear();
        }
        // The cancelled flag is read just before each command's turn, so it still works for a
        // command already taken from the queue, but not once its read has begun.
        for (AsyncReadCommand* command : working)
            Complete(*command, command->cancelled != 0 ? AsyncReadCommand::kStatusFailed : ReadCommand(*command));
        working.clear();
    }
}

int32_t AsyncReadManager::ReadCommand(AsyncReadCommand& command)
{
    // Held over the read as well as the lookup, because the returned file belongs to a cache slot
    // that another thread could otherwise close or reuse.
    Mutex::AutoLock lock(m_CacheMutex);
    File* file = OpenCachedFile(command.path);
    if (file == nullptr)
        return AsyncReadCommand::kStatusFailed;
    // A read of size 0 succeeds if the file opens. A short read is a failure: 60 bytes out of 100
    // give kStatusFailed.
    const uint64_t read = command.size == 0 ? 0 : file->Read(command.offset, command.buffer, command.size);
    return read == command.size ? AsyncReadCommand::kStatusDone : AsyncReadCommand::kStatusFailed;
}

// Stamps start at 1, so a lastUse of 0 marks an empty slot and also makes it the first choice for
// reuse. With stamps 7, 3 and 0 the third slot is taken; with 7, 3 and 5 the second, the one
// unused for longest.
File* AsyncReadManager::OpenCachedFile(const EngineString& path)
{
    const int32_t stamp = ++m_UseCounter;
    CachedFile* victim = &m_OpenFiles[0];
    for (CachedFile& cached : m_OpenFiles)
    {
        if (cached.lastUse != 0 && cached.path == path)
        {
            cached.lastUse = stamp;
            return &cached.file;
        }
        if (cached.lastUse < victim->lastUse)
            victim = &cached;
    }
    if (victim->file.IsOpen())
        victim->file.Close();
    if (victim->file.Open(path.c_str(), kFilePermissionRead, 0))
    {
        victim->path = path;
        victim->lastUse = stamp;
        return &victim->file;
    }
    ErrorString(FormatString("Could not open file %s for read", path.c_str()).c_str());
    // The old file is already closed, so the slot is marked empty. The failure is not remembered,
    // and the next request tries to open the path again.
    victim->lastUse = 0;
    victim->path.clear();
    return nullptr;
}

void AsyncReadManager::Complete(AsyncReadCommand& command, int32_t status)
{
    Mutex::AutoLock lock(m_QueueMutex);
    // Once the status is stored an owner that polls may reuse or free the command: only a
    // waiter, which owns it until woken, keeps it alive past that point.
    const bool wake = command.waiting;
    command.waiting = false;
    command.status.store(status, std::memory_order_release);
    if (wake)
        command.semaphore.Signal();
}

void AsyncReadManager::CompleteAllPending()
{
    Mutex::AutoLock lock(m_QueueMutex);
    for (AsyncReadCommand* command : m_Pending)
    {
        const bool wake = command->waiting;
        command->waiting = false;
        command->status.store(AsyncReadCommand::kStatusFailed, std::memory_order_release);
        if (wake)
            command->semaphore.Signal();
    }
    m_Pending.clear();
}

// The command must not be in the queue already: its owner may free it after the first completion
// while a second entry still points to it.
void AsyncReadManager::Request(AsyncReadCommand& command)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        command.status.store(AsyncReadCommand::kStatusInProgress, std::memory_order_release);
        m_Pending.push_back(&command);
    }
    m_WakeSemaphore.Signal();
}

void AsyncReadManager::WaitForCompletion(AsyncReadCommand& command)
{
    if (command.status.load(std::memory_order_acquire) != AsyncReadCommand::kStatusInProgress)
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Tested again under the lock: a completion that ran since the first test saw no waiter
        // and sent no signal, so waiting now would not end.
        if (command.status.load(std::memory_order_acquire) != AsyncReadCommand::kStatusInProgress)
            return;
        command.waiting = true;
    }
    // The completer clears the flag: after the signal the manager may already be gone.
    command.semaphore.WaitForSignal();
}

void AsyncReadManager::SyncRead(AsyncReadCommand& command)
{
    // The cancelled flag is not looked at on this path.
    command.status.store(ReadCommand(command), std::memory_order_release);
}

// Waits for a read in progress, then gives the file up. A later request for the path opens it
// again.
void AsyncReadManager::CloseCachedFile(const char* path)
{
    Mutex::AutoLock lock(m_CacheMutex);
    for (CachedFile& cached : m_OpenFiles)
    {
        if (cached.lastUse == 0 || cached.path != path)
            continue;
        if (cached.file.IsOpen())
            cached.file.Close();
        cached.path.clear();
        cached.lastUse = 0;
    }
}

void CreateAsyncReadManager()
{
    if (g_AsyncReadManager == nullptr)
        g_AsyncReadManager = VORUN_NEW(AsyncReadManager, kMemFile)();
}

void DestroyAsyncReadManager()
{
    if (g_AsyncReadManager == nullptr)
        return;
    DeleteWithLabel(g_AsyncReadManager, kMemFile);
    g_AsyncReadManager = nullptr;
}

AsyncReadManager* GetAsyncReadManager() { return g_AsyncReadManager; }

// Without a manager (before start-up or after clean-up) commands fail at once.
void AsyncReadRequest(AsyncReadCommand& command)
{
    if (g_AsyncReadManager != nullptr)
        g_AsyncReadManager->Request(command);
    else
        command.status.store(AsyncReadCommand::kStatusFailed, std::memory_order_release);
}

void AsyncReadWaitDone(AsyncReadCommand& command)
{
    // Without a manager this returns at once and leaves the status as it is.
    if (g_AsyncReadManager != nullptr)
        g_AsyncReadManager->WaitForCompletion(command);
}

void AsyncReadSyncRead(AsyncReadCommand& command)
{
    if (g_AsyncReadManager != nullptr)
        g_AsyncReadManager->SyncRead(command);
    else
        command.status.store(AsyncReadCommand::kStatusFailed, std::memory_order_release);
}

void AsyncReadCloseFile(const char* path)
{
    if (g_AsyncReadManager != nullptr)
        g_AsyncReadManager->CloseCachedFile(path);
}
