// Monitor locks. The record of an object is made on first use and published in the object
// header's monitor slot with a compare-exchange; the header of a pointer-free object is not
// scanned by the collector, so records are ordinary memory that lives as long as the process,
// chained from one static list.
#include "Platform/Torvic/TorvicInternal.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{
struct MonitorRecord
{
    std::recursive_timed_mutex mutex;
    // Written by the holder only; read by others to tell that they are not the holder.
    std::atomic<std::thread::id> owner{};
    // Guarded by mutex.
    int32_t depth = 0;
    MonitorRecord* next = nullptr;
};

std::atomic<MonitorRecord*> g_Records{nullptr};

MonitorRecord* RecordOf(TorvicObject* object)
{
    std::atomic_ref<void*> slot(object->monitor);
    if (void* existing = slot.load(std::memory_order_acquire))
        return static_cast<MonitorRecord*>(existing);
    auto* record = new MonitorRecord();
    void* expected = nullptr;
    if (!slot.compare_exchange_strong(expected, record, std::memory_order_acq_rel, std::memory_order_acquire))
    {
        delete record;
        return static_cast<MonitorRecord*>(expected);
    }
    record->next = g_Records.load(std::memory_order_relaxed);
    while (!g_Records.compare_exchange_weak(record->next, record, std::memory_order_release, std::memory_order_relaxed))
    {
    }
    return record;
}

void Entered(MonitorRecord* record)
{
    if (record->depth++ == 0)
        record->owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}
} // namespace

void torvic_monitor_enter(TorvicObject* object)
{
    MonitorRecord* record = RecordOf(object);
    record->mutex.lock();
    Entered(record);
}

bool torvic_monitor_try_enter(TorvicObject* object, int32_t timeoutMilliseconds)
{
    MonitorRecord* record = RecordOf(object);
    bool entered = false;
    if (timeoutMilliseconds < 0)
    {
        record->mutex.lock();
        entered = true;
    }
    else if (timeoutMilliseconds == 0)
        entered = record->mutex.try_lock();
    else
        entered = record->mutex.try_lock_for(std::chrono::milliseconds(timeoutMilliseconds));
    if (entered)
        Entered(record);
    return entered;
}

bool torvic_monitor_exit(TorvicObject* object)
{
    MonitorRecord* record = RecordOf(object);
    if (record->owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return false;
    if (--record->depth == 0)
        record->owner.store(std::thread::id(), std::memory_order_relaxed);
    record->mutex.unlock();
    return true;
}

bool torvic_monitor_is_entered(TorvicObject* object)
{
    return RecordOf(object)->owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}
