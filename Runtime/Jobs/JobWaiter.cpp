#include "Runtime/Jobs/JobWaiter.h"

#include "Platform/System/PlatformThreadLocal.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
struct alignas(16) JobWaiterRecord
{
    Semaphore semaphore;
};

Platform::ThreadLocalKey g_WaiterKey;

void FreeCallingThreadRecord()
{
    JobWaiterRecord* record = static_cast<JobWaiterRecord*>(Platform::GetThreadLocalValue(g_WaiterKey));
    if (!record)
        return;
    Platform::SetThreadLocalValue(g_WaiterKey, nullptr);
    record->~JobWaiterRecord();
    VORUN_FREE(kMemThread, record);
}

// Runtime cleanup, main thread: forget every thread's record by renewing the key. The main
// thread's record is freed first; it is the only thread that sleeps, so the only one with one.
void RenewWaiterKey(void*)
{
    FreeCallingThreadRecord();
    Platform::DeleteThreadLocalKey(g_WaiterKey);
    Platform::CreateThreadLocalKey(g_WaiterKey);
}

// Created during static initialisation, deleted at process exit.
struct WaiterKeyLifetime
{
    WaiterKeyLifetime() { Platform::CreateThreadLocalKey(g_WaiterKey); }
    ~WaiterKeyLifetime() { Platform::DeleteThreadLocalKey(g_WaiterKey); }
};
WaiterKeyLifetime g_WaiterKeyLifetime;
RegisterRuntimeInitializeAndCleanup g_RenewWaiterKey(nullptr, RenewWaiterKey, -1000000);
} // namespace

Semaphore& GetJobWaiterSemaphore()
{
    JobWaiterRecord* record = static_cast<JobWaiterRecord*>(Platform::GetThreadLocalValue(g_WaiterKey));
    if (!record)
    {
        void* storage = VORUN_MALLOC_ALIGNED(kMemThread, sizeof(JobWaiterRecord), alignof(JobWaiterRecord));
        record = new (storage) JobWaiterRecord();
        Platform::SetThreadLocalValue(g_WaiterKey, record);
    }
    return record->semaphore;
}
