#pragma once
// The native record of one running coroutine: a managed enumerator that its owning behaviour
// steps through MoveNext, woken by a delayed call, by the coroutine it waits for, or by an
// asynchronous operation's completion. Listed on its owner while it runs.
//
// Threads: main thread only, the plain reference count included. The one exception is
// ReleaseManagedReference, which the managed Coroutine object's finaliser reaches on the
// runtime's finaliser thread; off the main thread it is queued and carried out there.
//
// Ownership: allocated with new and freed when its last reference is dropped, unless a managed
// Coroutine object refers to it; the record then stays, done, until that object's finaliser
// releases it.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/GCHandle/ScriptingGCHandle.h"

#include <cstdint>

class AsyncOperation;
class Object;

// Standard layout, the list node first: a node of the owner's list is the record itself.
struct Coroutine
{
    // Both null while unlinked.
    CoroutineListHead m_ListNode{nullptr, nullptr};
    ScriptingGCHandle m_Enumerator;
    // The method the coroutine came from; null when started from an enumerator object.
    ScriptingMethodPtr m_Method = nullptr;
    ScriptingMethodPtr m_MoveNext = nullptr;
    ScriptingMethodPtr m_Current = nullptr;
    // Null once stopped.
    MonoBehaviour* m_Owner = nullptr;
    int32_t m_RefCount = 0;
    int32_t m_IsReferencedFromManaged = 0;
    bool m_Done = false;
    // The one coroutine waiting for this one to finish.
    Coroutine* m_Waiter = nullptr;
    Coroutine* m_Awaited = nullptr;
    // One reference held on it.
    AsyncOperation* m_AwaitedOperation = nullptr;
    // Set on both coroutines of a pair made when a coroutine yields an enumerator.
    bool m_Nested = false;
    // A nested start failed: the reference taken for it stays until the coroutine is stopped.
    bool m_HoldsFailedNestedStart = false;

    static Coroutine& FromListNode(CoroutineListHead& node) { return reinterpret_cast<Coroutine&>(node); }
    static const Coroutine& FromListNode(const CoroutineListHead& node)
    {
        return reinterpret_cast<const Coroutine&>(node);
    }
    bool IsInList() const { return m_ListNode.next != nullptr; }
    void LinkAfter(CoroutineListHead& head);
    void Unlink();
    void Retain() { ++m_RefCount; }

    // One step: MoveNext, then the wake-up for what it yielded. False when the step dropped the
    // last reference (the coroutine was stopped while it ran, or it finished and nothing else
    // held it).
    static bool Step(Coroutine& coroutine, bool* raisedException);
    static bool MoveNext(Coroutine& coroutine, ScriptingExceptionPtr* exception);
    static void ScheduleNext(Coroutine& coroutine);
    static void WaitFor(Coroutine& coroutine, ScriptingObjectPtr yielded);
    // The wake-up callback of delayed calls and operations; user data is the coroutine.
    static int32_t Resume(Object* object, void* userData);
    // Drops one reference; true while the record survives.
    static bool Release(Coroutine& coroutine);
    // The clean-up of wake-ups: Release of the coroutine in the user data.
    static void ReleaseWakeUp(void* userData);
    static void Stop(Coroutine& coroutine);

    // "VorunEngine.Coroutine::ReleaseCoroutine": the managed object lets go of the record. Any
    // thread; off the main thread the release waits for ProcessQueuedManagedReleases.
    static void ReleaseManagedReference(Coroutine* coroutine);
    // Main thread: carries out the releases queued by other threads.
    static void ProcessQueuedManagedReleases();
};

// Cancellation predicates over a pending wake-up whose user data is a coroutine.
bool CoroutineHasMethodName(void* userData, void* name);
bool CoroutineMatchesEnumerator(void* userData, void* enumerator);
bool CoroutineMatchesRecord(void* userData, void* coroutine);
