// Allocation and collection on the Boehm-Demers-Weiser collector, GC handles, finalisation
// and thread attachment. The collector is conservative and non-moving: pinning is implied by
// holding a strong handle, and stores into objects need no barrier.
#define GC_THREADS
#include <gc/gc.h>
#include <gc/javaxfc.h>

#include "Platform/Torvic/TorvicInternal.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <signal.h>
#include <thread>
#include <vector>

namespace
{
// Handle tables grow by fixed chunks so that the slot addresses registered as weak links never move.
constexpr uint32_t kChunkSize = 1024;
constexpr uint32_t kMaxChunks = 4096;
constexpr uint32_t kKindBits = 1;
constexpr uint32_t kWeakBit = 1;

struct HandleTable
{
    std::mutex mutex;
    // Strong slots live in uncollectable memory so the collector scans them; weak slots live
    // outside the collector's heap (not scanned) and hold hidden pointers.
    void** chunks[kMaxChunks] = {};
    uint32_t chunkCount = 0;
    std::vector<uint32_t> freeSlots;
    // Read without the lock by get_target; slots below it are initialised.
    std::atomic<uint32_t> used{0};
    bool weak = false;

    void** Slot(uint32_t index) { return &chunks[index / kChunkSize][index % kChunkSize]; }

    bool Allocate(uint32_t& index)
    {
        if (!freeSlots.empty())
        {
            index = freeSlots.back();
            freeSlots.pop_back();
            return true;
        }
        if (used.load(std::memory_order_relaxed) == chunkCount * kChunkSize)
        {
            if (chunkCount == kMaxChunks)
                return false;
            const size_t bytes = kChunkSize * sizeof(void*);
            void** chunk = weak ? static_cast<void**>(std::calloc(kChunkSize, sizeof(void*)))
                                : static_cast<void**>(GC_MALLOC_UNCOLLECTABLE(bytes));
            if (chunk == nullptr)
                return false;
            std::memset(chunk, 0, bytes);
            chunks[chunkCount++] = chunk;
        }
        index = used.load(std::memory_order_relaxed);
        used.store(index + 1, std::memory_order_release);
        return true;
    }
};

HandleTable& Strong()
{
    static HandleTable* table = new HandleTable();
    return *table;
}

HandleTable& Weak()
{
    static HandleTable* table = []
    {
        HandleTable* t = new HandleTable();
        t->weak = true;
        return t;
    }();
    return *table;
}

void* ReadWeakSlot(void* slot)
{
    void* hidden = *static_cast<void**>(slot);
    return hidden == nullptr ? nullptr : GC_REVEAL_POINTER(reinterpret_cast<GC_hidden_pointer>(hidden));
}

struct FinalizerThread;
FinalizerThread& Finalizers();

void RunManagedFinalizer(TorvicObject* managed)
{
    for (const TorvicMethod* method : managed->klass->vtable)
        if (method->parameterCount == 0 && std::strcmp(method->name, "Finalize") == 0)
        {
            TorvicObject* exception = nullptr;
            torvic_runtime_invoke_api(method, managed, nullptr, &exception);
            return;
        }
}

// Under TSan a suspend signal that reaches a thread outside a blocking call is run later from the
// sanitizer's own queue; the collector's handler then waits in sigsuspend for the restart signal,
// and the thread has been seen to come back with every signal blocked. A registered thread with
// the collector's signals blocked is never stopped again: the next collection resends its signal
// until it gives up ("Signals delivery fails constantly"). The finaliser thread, which is signalled
// while it runs finalisers, unblocks the two signals after each one and before it waits; a signal
// held meanwhile is delivered then. Without the sanitizer the mask never changes and this does
// nothing.
void UnblockCollectorSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, GC_get_suspend_signal());
    sigaddset(&signals, GC_get_thr_restart_signal());
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

// An object whose finaliser is due, on its way to the finaliser thread. Nodes live in
// uncollectable memory, so the collector scans them and keeps the object until it is finalised.
struct PendingFinalizer
{
    PendingFinalizer* next;
    TorvicObject* object;
};

// Finalisers run on their own attached thread, as .NET's do, never inside an allocation of the
// thread that happened to trigger the collection. The collector's list of due objects is emptied
// by the thread that is told of them (the notifier, or a waiter): that takes the collector's lock
// only on a thread that allocates anyway. The finaliser thread then takes nothing from the
// collector; it only pops this queue. A thread blocked on the collector's lock cannot take the
// suspend signal under TSan (the signal waits until the lock call returns), so a finaliser thread
// that emptied the collector's list itself could hold a collection on another thread forever.
// The thread runs from collector start-up until Stop, which joins it, so it has detached (and
// freed its record) when Stop returns.
struct FinalizerThread
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable drained;
    PendingFinalizer* head = nullptr;
    PendingFinalizer* tail = nullptr;
    // Nodes whose object was finalised, for reuse: the finaliser thread never frees through the
    // collector.
    PendingFinalizer* spare = nullptr;
    uint64_t queued = 0;
    uint64_t finished = 0;
    bool stopping = false;
    bool attached = false;
    std::condition_variable attachedChanged;
    std::thread thread;

    void Start()
    {
        thread = std::thread([this] { Run(); });
    }

    // Called by the collector for each due object, on the thread that empties the collector's list.
    void Queue(TorvicObject* object)
    {
        PendingFinalizer* node = nullptr;
        {
            std::lock_guard lock(mutex);
            node = spare;
            if (node != nullptr)
                spare = node->next;
        }
        // Outside the queue's lock: the allocation may collect.
        if (node == nullptr)
            node = static_cast<PendingFinalizer*>(GC_MALLOC_UNCOLLECTABLE(sizeof(PendingFinalizer)));
        if (node == nullptr)
        {
            // No memory for the hand-over: the finaliser runs here rather than never.
            RunManagedFinalizer(object);
            return;
        }
        node->next = nullptr;
        node->object = object;
        std::lock_guard lock(mutex);
        (tail != nullptr ? tail->next : head) = node;
        tail = node;
        ++queued;
        wake.notify_one();
    }

    // Moves every due object of the collector into the queue. A nested call (an allocation made
    // while queueing) leaves the rest to the outer loop.
    static void TakeFromCollector()
    {
        static thread_local bool taking = false;
        if (taking)
            return;
        taking = true;
        while (GC_should_invoke_finalizers())
            GC_invoke_finalizers();
        taking = false;
    }

    void Run()
    {
        torvic_thread_attach(torvic_domain_get());
        UnblockCollectorSignals();
        std::unique_lock lock(mutex);
        attached = true;
        attachedChanged.notify_all();
        for (;;)
        {
            wake.wait(lock, [this] { return stopping || head != nullptr; });
            if (stopping)
                return;
            PendingFinalizer* node = head;
            head = node->next;
            if (head == nullptr)
                tail = nullptr;
            lock.unlock();
            RunManagedFinalizer(node->object);
            UnblockCollectorSignals();
            lock.lock();
            node->object = nullptr;
            node->next = spare;
            spare = node;
            ++finished;
            drained.notify_all();
        }
    }

    void Stop()
    {
        std::thread running;
        {
            std::lock_guard lock(mutex);
            if (!thread.joinable())
                return;
            running = std::move(thread);
            stopping = true;
            wake.notify_one();
            // Nothing would ever answer a waiter now.
            drained.notify_all();
        }
        running.join();
    }

    // As a domain unload does: every object left with a finaliser runs it, reachable or not, so
    // what objects hold outside the collected heap is released before the process ends.
    void FinalizeAll()
    {
        {
            std::lock_guard lock(mutex);
            if (!thread.joinable() || stopping)
                return;
        }
        GC_finalize_all();
        WaitForPending();
    }

    void WaitUntilAttached()
    {
        std::unique_lock lock(mutex);
        attachedChanged.wait(lock, [this] { return attached; });
    }

    void WaitForPending()
    {
        TakeFromCollector();
        std::unique_lock lock(mutex);
        if (stopping || std::this_thread::get_id() == thread.get_id())
            return;
        const uint64_t target = queued;
        drained.wait(lock, [this, target] { return stopping || finished >= target; });
    }
};

void QueueFinalizer(void* object, void*) { Finalizers().Queue(static_cast<TorvicObject*>(object)); }

FinalizerThread& Finalizers()
{
    static FinalizerThread* finalizers = new FinalizerThread();
    return *finalizers;
}
} // namespace

#if defined(__SANITIZE_THREAD__)
#define TORVIC_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TORVIC_THREAD_SANITIZER 1
#endif
#endif

void TorvicCollectorInitialize()
{
#if defined(TORVIC_THREAD_SANITIZER)
    // TSan holds an asynchronous signal back until the thread leaves the call it is in, and a
    // thread waiting for the collector's lock stays in that call until the collection that sent
    // the suspend signal ends, so the collection resends it until it gives up ("Signals delivery
    // fails constantly", within seconds when two threads allocate on two cores). A signal TSan
    // counts as synchronous reaches the handler at once; SIGSYS is one, and nothing else here
    // raises it. Clang's runtime, 14's and 16's alike, at times hangs on it when it lands inside
    // the runtime's own mutex bookkeeping, before our handler runs, and under it the collection
    // still gives up at times; gcc's does neither, so the TSan tree uses gcc.
    GC_set_suspend_signal(SIGSYS);
#endif
    GC_INIT();
    GC_allow_register_threads();
    GC_set_finalize_on_demand(1);
    GC_set_finalizer_notifier([] { FinalizerThread::TakeFromCollector(); });
    Finalizers().Start();
}

void TorvicWaitForFinalizerThread() { Finalizers().WaitUntilAttached(); }

namespace
{
// The threads torvic_thread_start made: each entry ends with its thread; finished ones are
// joined when the next one starts, the rest at shutdown.
struct StartedThreads
{
    struct Entry
    {
        std::thread thread;
        std::atomic<bool> finished{false};
    };
    std::mutex mutex;
    std::vector<std::unique_ptr<Entry>> entries;

    void Start(void (*body)(void*), void* context)
    {
        std::lock_guard lock(mutex);
        JoinFinished();
        auto entry = std::make_unique<Entry>();
        Entry* running = entry.get();
        TorvicDomain* domain = torvic_domain_get();
        entry->thread = std::thread(
            [running, body, context, domain]
            {
                TorvicThread* attached = torvic_thread_attach(domain);
                body(context);
                torvic_thread_detach(attached);
                running->finished.store(true, std::memory_order_release);
            });
        entries.push_back(std::move(entry));
    }
    void JoinFinished()
    {
        for (auto it = entries.begin(); it != entries.end();)
        {
            if (!(*it)->finished.load(std::memory_order_acquire))
            {
                ++it;
                continue;
            }
            (*it)->thread.join();
            it = entries.erase(it);
        }
    }
    void JoinAll()
    {
        std::vector<std::unique_ptr<Entry>> joining;
        {
            std::lock_guard lock(mutex);
            joining.swap(entries);
        }
        for (auto& entry : joining)
            entry->thread.join();
    }
};

StartedThreads& Started()
{
    static StartedThreads* started = new StartedThreads();
    return *started;
}
} // namespace

void torvic_thread_start(void (*body)(void*), void* context) { Started().Start(body, context); }

void torvic_shutdown()
{
    Started().JoinAll();
    Finalizers().FinalizeAll();
    Finalizers().Stop();
}

TorvicObject* TorvicAllocate(TorvicClass* klass, size_t size)
{
    void* memory = klass->pointerFree ? GC_MALLOC_ATOMIC(size) : GC_MALLOC(size);
    if (memory == nullptr)
        return nullptr;
    if (klass->pointerFree)
        std::memset(memory, 0, size);
    TorvicObject* object = static_cast<TorvicObject*>(memory);
    object->klass = klass;
    if (klass->hasFinalizer)
        GC_REGISTER_FINALIZER_NO_ORDER(object, &QueueFinalizer, nullptr, nullptr, nullptr);
    return object;
}

TorvicObject* TorvicAllocateUncollectable(TorvicClass* klass)
{
    void* memory = GC_MALLOC_UNCOLLECTABLE(static_cast<size_t>(klass->instanceSize));
    if (memory == nullptr)
        return nullptr;
    std::memset(memory, 0, static_cast<size_t>(klass->instanceSize));
    TorvicObject* object = static_cast<TorvicObject*>(memory);
    object->klass = klass;
    return object;
}

void torvic_gc_collect() { GC_gcollect(); }

void torvic_gc_wait_for_pending_finalizers() { Finalizers().WaitForPending(); }

void torvic_gc_suppress_finalize(TorvicObject* object)
{
    if (object != nullptr && object->klass->hasFinalizer)
        GC_REGISTER_FINALIZER_NO_ORDER(object, nullptr, nullptr, nullptr, nullptr);
}

int64_t torvic_gc_get_heap_size() { return static_cast<int64_t>(GC_get_heap_size()); }
int64_t torvic_gc_get_total_bytes() { return static_cast<int64_t>(GC_get_total_bytes()); }

// Handle values: slot index shifted left by one, the low bit set for weak handles, plus one
// so that 0 is never a handle.
uint32_t torvic_gchandle_new(TorvicObject* object, bool)
{
    HandleTable& table = Strong();
    std::lock_guard lock(table.mutex);
    uint32_t index;
    if (!table.Allocate(index))
        return 0;
    *table.Slot(index) = object;
    return ((index << kKindBits) | 0) + 1;
}

uint32_t torvic_gchandle_new_weakref(TorvicObject* object, bool)
{
    HandleTable& table = Weak();
    std::lock_guard lock(table.mutex);
    uint32_t index;
    if (!table.Allocate(index))
        return 0;
    void** slot = table.Slot(index);
    *slot = object == nullptr ? nullptr : reinterpret_cast<void*>(GC_HIDE_POINTER(object));
    if (object != nullptr)
        GC_general_register_disappearing_link(slot, object);
    return ((index << kKindBits) | kWeakBit) + 1;
}

TorvicObject* torvic_gchandle_get_target(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    const uint32_t value = handle - 1;
    const uint32_t index = value >> kKindBits;
    if ((value & kWeakBit) == 0)
    {
        HandleTable& table = Strong();
        if (index >= table.used.load(std::memory_order_acquire))
            return nullptr;
        return static_cast<TorvicObject*>(*table.Slot(index));
    }
    HandleTable& table = Weak();
    if (index >= table.used.load(std::memory_order_acquire))
        return nullptr;
    // Read under the allocation lock so a collection cannot clear the link between the read and
    // the moment the caller holds the object on its stack.
    return static_cast<TorvicObject*>(GC_call_with_alloc_lock(&ReadWeakSlot, table.Slot(index)));
}

void torvic_gchandle_free(uint32_t handle)
{
    if (handle == 0)
        return;
    const uint32_t value = handle - 1;
    const uint32_t index = value >> kKindBits;
    HandleTable& table = (value & kWeakBit) ? Weak() : Strong();
    std::lock_guard lock(table.mutex);
    if (index >= table.used.load(std::memory_order_relaxed))
        return;
    void** slot = table.Slot(index);
    if (table.weak && *slot != nullptr)
        GC_unregister_disappearing_link(slot);
    *slot = nullptr;
    table.freeSlots.push_back(index);
}

struct TorvicThread
{
    TorvicDomain* domain;
    bool registeredWithCollector;
};

namespace
{
thread_local TorvicThread* t_CurrentThread = nullptr;

// A thread that exits attached (attaching never requires a detach) leaves the collector's thread
// table here, before its stack goes away: a collection must not scan or signal a dead thread.
struct DetachAtThreadExit
{
    ~DetachAtThreadExit() { torvic_thread_detach(t_CurrentThread); }
};
thread_local DetachAtThreadExit t_DetachAtExit;
} // namespace

TorvicThread* torvic_thread_current() { return t_CurrentThread; }

TorvicThread* torvic_thread_attach(TorvicDomain* domain)
{
    if (t_CurrentThread != nullptr)
        return t_CurrentThread;
    TorvicThread* thread = new TorvicThread{domain, false};
    if (!GC_thread_is_registered())
    {
        GC_stack_base base;
        if (GC_get_stack_base(&base) == GC_SUCCESS)
            thread->registeredWithCollector = GC_register_my_thread(&base) == GC_SUCCESS;
    }
    t_CurrentThread = thread;
    // Touching the guard constructs it, so its destructor runs when this thread exits.
    (void)&t_DetachAtExit;
    return thread;
}

void torvic_thread_detach(TorvicThread* thread)
{
    if (thread == nullptr || thread != t_CurrentThread)
        return;
    if (thread->registeredWithCollector)
        GC_unregister_my_thread();
    t_CurrentThread = nullptr;
    delete thread;
}
