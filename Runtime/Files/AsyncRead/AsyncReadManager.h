#pragma once
// Reads byte ranges of files on one background thread, "AsyncReadManager", keeping up to 10
// files open between requests. Commands are owned by their callers, who keep them alive until
// they complete; they are served strictly in request order.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/FileUtilities/File.h"
#include <atomic>
#include <cstdint>

struct AsyncReadCommand
{
    enum Status : int32_t
    {
        kStatusDone = 0,
        kStatusInProgress = 1,
        kStatusFailed = 2,
        // Never handed to the manager.
        kStatusNotRequested = 3,
    };

    EngineString path;
    void* buffer = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    // Written under the manager's queue mutex; read without it only as a first test.
    std::atomic<int32_t> status{kStatusNotRequested};
    // Nonzero: completes as failed without reading.
    int32_t cancelled = 0;
    void* userData = nullptr;
    // Set by the waiting thread, cleared by the completion; under the queue mutex.
    std::atomic<bool> waiting{false};
    // Signalled on completion while a thread waits for this command.
    Semaphore semaphore;
};

class AsyncReadManager
{
  public:
    static constexpr int kCachedFileCount = 10;

    AsyncReadManager();
    // Stops the worker; commands still queued complete as failed so their waiters wake. No
    // thread may call into the manager once destruction has begun.
    ~AsyncReadManager();
    AsyncReadManager(const AsyncReadManager&) = delete;
    AsyncReadManager& operator=(const AsyncReadManager&) = delete;

    void Request(AsyncReadCommand& command);
    void WaitForCompletion(AsyncReadCommand& command);
    // Reads on the calling thread; the queue is not touched.
    void SyncRead(AsyncReadCommand& command);
    void CloseCachedFile(const char* path);

  private:
    struct CachedFile
    {
        File file;
        EngineString path;
        int32_t lastUse = 0;
    };

    static void* ThreadEntry(void* self);
    void ThreadLoop();
    // Reads under the cache mutex and answers the status the command completes with.
    int32_t ReadCommand(AsyncReadCommand& command);
    File* OpenCachedFile(const EngineString& path);
    void Complete(AsyncReadCommand& command, int32_t status);
    void CompleteAllPending();

    Mutex m_QueueMutex;
    dynamic_array<AsyncReadCommand*> m_Pending;
    Thread m_Thread;
    Semaphore m_WakeSemaphore;
    Mutex m_CacheMutex;
    CachedFile m_OpenFiles[kCachedFileCount];
    int32_t m_UseCounter = 0;
};

// The one manager of the process: created at player start-up, destroyed at clean-up.
void CreateAsyncReadManager();
void DestroyAsyncReadManager();
AsyncReadManager* GetAsyncReadManager();

void AsyncReadRequest(AsyncReadCommand& command);
void AsyncReadWaitDone(AsyncReadCommand& command);
void AsyncReadSyncRead(AsyncReadCommand& command);
void AsyncReadCloseFile(const char* path);
