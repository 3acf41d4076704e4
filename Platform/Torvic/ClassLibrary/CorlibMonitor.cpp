#include "Platform/Torvic/ClassLibrary/CorlibMonitor.h"

#include "Platform/Torvic/TorvicApi.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Managed::System::Threading
{
namespace
{
struct ObjectLock
{
    std::recursive_mutex mutex;
    // Written by the holder only; read by any thread that asks whether it holds the lock.
    std::atomic<std::thread::id> owner;
    int32_t depth = 0;
};

// Objects never move, so an object's address names its lock for its life. Locks are made on
// first use and kept: an address the collector reuses finds a lock nobody holds.
std::mutex g_LockTableMutex;
std::unordered_map<const void*, std::unique_ptr<ObjectLock>>& LockTable()
{
    static auto* table = new std::unordered_map<const void*, std::unique_ptr<ObjectLock>>();
    return *table;
}

ObjectLock& LockOf(const Object* obj)
{
    std::lock_guard guard(g_LockTableMutex);
    std::unique_ptr<ObjectLock>& entry = LockTable()[obj];
    if (entry == nullptr)
        entry = std::make_unique<ObjectLock>();
    return *entry;
}
} // namespace

void Monitor::Enter(Object* obj)
{
    if (obj == nullptr)
        torvic_raise_exception(torvic_get_argument_null_exception("obj"));
    ObjectLock& lock = LockOf(obj);
    lock.mutex.lock();
    lock.owner.store(std::this_thread::get_id());
    ++lock.depth;
}

void Monitor::Exit(Object* obj)
{
    if (obj == nullptr)
        torvic_raise_exception(torvic_get_argument_null_exception("obj"));
    ObjectLock& lock = LockOf(obj);
    // Only the holder sees itself as owner; depth is read only by the holder.
    if (lock.owner.load() != std::this_thread::get_id() || lock.depth == 0)
        TorvicThrow(TorvicClassOf<SynchronizationLockException>(),
                    "Object synchronization method was called from an unsynchronized block of code.");
    if (--lock.depth == 0)
        lock.owner.store(std::thread::id());
    lock.mutex.unlock();
}

TORVIC_CLASS(kTorvicCorlib, Monitor, Object, "System.Threading", "Monitor",
             kTorvicTypePublic | kTorvicTypeAbstract | kTorvicTypeSealed)
{
    Method<&Monitor::Enter>("Enter");
    Method<&Monitor::Exit>("Exit");
}

TORVIC_CLASS(kTorvicCorlib, SynchronizationLockException, SystemException, "System.Threading",
             "SynchronizationLockException", kTorvicTypePublic)
{
}
} // namespace Managed::System::Threading
