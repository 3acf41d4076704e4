/*
 * Keeps the shared list of managed job type records and empties it before the managed domain
 * unloads. A static registration object hooks ReleaseManagedJobTypeRecords into the global
 * callback list at runtime start-up and unhooks it at cleanup. Each function reaches the list
 * through Registry() and guards it with its reader-writer lock, so records can be added from
 * several threads.
 */
#include "Runtime/Jobs/ManagedJobTypeRegistry.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <mutex>
#include <new>
#include <shared_mutex>

namespace
{
struct ManagedJobTypeRegistry
{
    std::shared_mutex lock;
    dynamic_array<ManagedJobTypeRecord*> records;
};

// Never destroyed, so the array is not freed under a memory manager that has shut down.
ManagedJobTypeRegistry& Registry()
{
    // Raw static storage with placement new: only the pointer is a static object, so no destructor
    // for the registry is run at exit.
    alignas(ManagedJobTypeRegistry) static unsigned char s_Storage[sizeof(ManagedJobTypeRegistry)];
    static ManagedJobTypeRegistry* const s_Registry = new (s_Storage) ManagedJobTypeRegistry();
    return *s_Registry;
}

void HookBeforeDomainUnload(void*)
{
    GlobalCallbacks::Get().beforeDomainUnload.Register(&ReleaseManagedJobTypeRecords);
}

void UnhookBeforeDomainUnload(void*)
{
    GlobalCallbacks::Get().beforeDomainUnload.Unregister(&ReleaseManagedJobTypeRecords);
}

RegisterRuntimeInitializeAndCleanup g_ManagedJobTypeRegistration(&HookBeforeDomainUnload, &UnhookBeforeDomainUnload, 0);
} // namespace

ManagedJobTypeRecord* CreateManagedJobTypeRecord()
{
    ManagedJobTypeRecord* record = VORUN_NEW(ManagedJobTypeRecord, kMemNativeArray)();
    ManagedJobTypeRegistry& registry = Registry();
    std::unique_lock writer(registry.lock);
    registry.records.push_back(record);
    return record;
}

size_t GetManagedJobTypeRecordCount()
{
    ManagedJobTypeRegistry& registry = Registry();
    std::shared_lock reader(registry.lock);
    return registry.records.size();
}

void ReleaseManagedJobTypeRecords()
{
    ManagedJobTypeRegistry& registry = Registry();
    {
        // This shared lock must end with its block: std::shared_mutex cannot be upgraded, and
        // taking the writer lock below while still holding it would deadlock.
        std::shared_lock reader(registry.lock);
        if (registry.records.empty())
            return;
    }
    // No registry lock is held during the kick, so code that it runs on this thread can still take
    // the lock.
    if (JobBatchDispatcher* batch = GetJobBatchDispatcher())
        batch->KickJobs();
    std::unique_lock writer(registry.lock);
    for (ManagedJobTypeRecord* record : registry.records)
    {
        for (ScriptingGCHandle& handle : record->handles)
            handle.Release();
        VORUN_DELETE(record, kMemNativeArray);
    }
    // Drops the pointers just deleted; a second call then returns at the empty check.
    registry.records.clear();
}
