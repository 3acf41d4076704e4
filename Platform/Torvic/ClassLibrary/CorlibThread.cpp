/*
 * Gives each native thread its own managed Thread object, made when that thread first asks for it.
 * A thread-local slot holds a collector handle to the object, and the slot's destructor frees the
 * handle at thread exit; ids come from one counter shared by all threads.
 */
#include "Platform/Torvic/ClassLibrary/CorlibThread.h"

#include "Platform/Torvic/TorvicApi.h"

#include <atomic>

namespace Managed::System::Threading
{
namespace
{
std::atomic<int32_t> g_NextManagedThreadId{1};

// Frees the thread's handle when the thread ends.
struct CurrentThreadSlot
{
    // Zero means that this thread has not asked for its object yet.
    uint32_t handle = 0;
    ~CurrentThreadSlot()
    {
        if (handle != 0)
            torvic_gchandle_free(handle);
    }
};
thread_local CurrentThreadSlot t_CurrentThread;
} // namespace

Thread* Thread::get_CurrentThread()
{
    if (t_CurrentThread.handle == 0)
    {
        auto* thread = reinterpret_cast<Thread*>(torvic_object_new(TorvicClassOf<Thread>()));
        if (thread == nullptr)
            TorvicThrow(TorvicClassOf<OutOfMemoryException>(), nullptr);
        // Relaxed order is enough: the ids need only be distinct, and no other data is published
        // through the counter.
        thread->managed_id = g_NextManagedThreadId.fetch_add(1, std::memory_order_relaxed);
        t_CurrentThread.handle = torvic_gchandle_new(thread, false);
    }
    return reinterpret_cast<Thread*>(torvic_gchandle_get_target(t_CurrentThread.handle));
}

TORVIC_CLASS(kTorvicCorlib, Thread, Object, "System.Threading", "Thread", kTorvicTypePublic | kTorvicTypeSealed)
{
    Field("managed_id", &Thread::managed_id, kTorvicFieldPrivate);
    Method<&Thread::get_CurrentThread>("get_CurrentThread", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&Thread::get_ManagedThreadId>("get_ManagedThreadId", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
} // namespace Managed::System::Threading
