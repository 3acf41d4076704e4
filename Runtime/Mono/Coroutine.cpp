/*
 * Runs script coroutines on the main thread. Step calls the enumerator's MoveNext, ScheduleNext
 * reads its Current, and WaitFor turns the yielded object into a delayed call, a link to another
 * coroutine or a callback on an asynchronous operation; Resume leads back to Step. A wait holds a
 * reference on the waiting record, dropped by the wake-up's clean-up, the awaited coroutine's end
 * or Stop. A separate managed flag keeps the record allocated after its count reaches zero, until
 * the managed side lets go.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Primitives/CurrentThread.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// The dynamic-rate pass, not before the next frame.
constexpr int32_t kNextFrameMode = kRunDynamicFrameRate | kWaitForNextFrame;
constexpr int32_t kEndOfFrameMode = 32;
constexpr float kEndOfFrameDelay = -1.0f;

// Releases handed over by the finaliser thread, carried out on the main thread.
std::mutex g_QueuedReleasesMutex;
std::vector<Coroutine*> g_QueuedReleases;
// Changed only under the mutex, but read without it, so the main thread can skip the lock when
// nothing is queued.
std::atomic<bool> g_HasQueuedReleases{false};

int32_t OwnerInstanceID(const Coroutine& coroutine)
{
    return coroutine.m_Owner != nullptr ? coroutine.m_Owner->GetInstanceID() : 0;
}

// Schedules with a reference the caller already took for the wake-up.
void ScheduleWithHeldReference(Coroutine& coroutine, int32_t mode, float delay)
{
    GetDelayedCallManager().CallDelayed(&Coroutine::Resume, OwnerInstanceID(coroutine), &coroutine,
                                        &Coroutine::ReleaseWakeUp, delay, 0.0f, mode);
}

// The added reference keeps the record alive for the pending call; ReleaseWakeUp, passed as the
// clean-up, drops it.
void ScheduleWakeUp(Coroutine& coroutine, int32_t mode, float delay)
{
    coroutine.Retain();
    ScheduleWithHeldReference(coroutine, mode, delay);
}

// The float that follows the object header; 0 for a class too small to hold it.
float ReadWaitSeconds(ScriptingObjectPtr wait)
{
    if (ScriptingClassGetInstanceSize(ScriptingObjectGetClass(wait)) <
        static_cast<int32_t>(kTorvicObjectHeaderSize + sizeof(float)))
        return 0.0f;
    float seconds;
    std::memcpy(&seconds, reinterpret_cast<const unsigned char*>(wait) + kTorvicObjectHeaderSize, sizeof(seconds));
    return seconds;
}

void WaitForCoroutineObject(Coroutine& coroutine, Coroutine& awaited)
{
    // A finished record can still be reached through its managed object. Its waiter goes on at
    // once, within this call, and no reference is taken.
    if (awaited.m_Done)
    {
        Coroutine::Resume(coroutine.m_Owner, &coroutine);
        return;
    }
    if (awaited.m_Waiter == nullptr)
    {
        // Belongs to the link between the two. Step drops it when the awaited coroutine finishes,
        // Release when that one dies unfinished, and Stop when the waiter is stopped.
        coroutine.Retain();
        awaited.m_Waiter = &coroutine;
        coroutine.m_Awaited = &awaited;
        return;
    }
    PostLogMessage("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait "
                   "for another coroutine!",
                   kLogModeLog, OwnerInstanceID(coroutine), "", __LINE__);
}

void WaitForOperation(Coroutine& coroutine, AsyncOperation& operation)
{
    // Taken up front because every path below hands it to one holder: a delayed call or the
    // operation's callback.
    coroutine.Retain();
    if (operation.IsDone())
    {
        ScheduleWithHeldReference(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    if (operation.HasCoroutineCallback())
    {
        ErrorStringObject("This asynchronous operation is already being yielded from another coroutine. An "
                          "asynchronous operation can only be yielded once.",
                          OwnerInstanceID(coroutine));
        ScheduleWithHeldReference(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    operation.SetCoroutineCallback(&Coroutine::Resume, coroutine.m_Owner, &coroutine, &Coroutine::ReleaseWakeUp);
    // Taken before the previous one is dropped, so the same operation is never destroyed here.
    operation.AddRef();
    if (coroutine.m_AwaitedOperation != nullptr)
        coroutine.m_AwaitedOperation->Release();
    coroutine.m_AwaitedOperation = &operation;
}

// The nested coroutine of a yielded enumerator; the reference taken here is the one the outer
// coroutine waits with, or the wake-up's when the inner one finished at once.
void WaitForEnumerator(Coroutine& coroutine, ScriptingObjectPtr enumerator)
{
    coroutine.Retain();
    Coroutine* inner = nullptr;
    if (!coroutine.m_Owner->StartCoroutineFromEnumerator(enumerator, nullptr, &inner))
    {
        // No wake-up will drop the reference taken above, so the flag tells Stop that it is still
        // held.
        coroutine.m_HoldsFailedNestedStart = true;
        return;
    }
    // The inner coroutine has already ended, so there is nothing to link to and the outer one goes
    // on next frame.
    if (inner == nullptr)
    {
        ScheduleWithHeldReference(coroutine, kNextFrameMode, 0.0f);
        return;
    }
    // Marks both as one unit: stopping the outer one also cancels the inner one's wake-ups, and
    // the match functions find the inner one by its waiter.
    inner->m_Nested = true;
    coroutine.m_Nested = true;
    inner->m_Waiter = &coroutine;
    coroutine.m_Awaited = inner;
}

// Main thread; the record is still allocated because the managed flag kept it.
void ReleaseManagedReferenceOnMainThread(Coroutine& coroutine)
{
    if (coroutine.m_IsReferencedFromManaged == 0)
        return;
    // Still in use: only the flag goes, and the last Release deletes the record. At zero, Release
    // has already cleaned up and left just the deletion to this function.
    if (coroutine.m_RefCount > 0)
    {
        coroutine.m_IsReferencedFromManaged = 0;
        return;
    }
    if (coroutine.IsInList())
        ErrorString("coroutine->IsInList()");
    delete &coroutine;
}
} // namespace

// Inserts directly behind the head, so the newest coroutine comes first.
void Coroutine::LinkAfter(CoroutineListHead& head)
{
    m_ListNode.previous = &head;
    m_ListNode.next = head.next;
    head.next->previous = &m_ListNode;
    head.next = &m_ListNode;
}

void Coroutine::Unlink()
{
    // Stop and Release both unlink, so a record that is already out of the list must pass through
    // unchanged.
    if (!IsInList())
        return;
    m_ListNode.previous->next = m_ListNode.next;
    m_ListNode.next->previous = m_ListNode.previous;
    m_ListNode.next = nullptr;
    m_ListNode.previous = nullptr;
}

// Returns false when no reference but the step's own was left, in which case the caller must not
// use the record again. On the first such return, raisedException is not written.
bool Coroutine::Step(Coroutine& coroutine, bool* raisedException)
{
    VORUN_ASSERT_MAIN_THREAD();
    // MoveNext runs script code that may stop this coroutine and drop its other references.
    coroutine.Retain();
    ScriptingExceptionPtr exception = nullptr;
    const bool moved = MoveNext(coroutine, &exception);
    // Read before Release, which may delete the record. A coroutine held once by its wake-up
    // counts 2 here; if the script dropped that reference it counts 1, and the release below was
    // the last.
    const int32_t countDuringStep = coroutine.m_RefCount;
    Release(coroutine);
    if (countDuringStep == 1)
        return false;
    if (raisedException != nullptr)
        *raisedException = exception != nullptr;
    // After an exception nothing is scheduled. A waiter stays linked until the last reference goes
    // and Release lets it go.
    if (exception != nullptr)
        return true;
    if (moved)
    {
        // The owner is null if the coroutine was stopped during MoveNext; it then gets no further
        // wake-up.
        if (coroutine.m_Owner != nullptr)
            ScheduleNext(coroutine);
        return true;
    }

    // The waiter's step below runs script code too, so the record is held across it.
    coroutine.Retain();
    const int32_t countAfterFinish = coroutine.m_RefCount;
    if (Coroutine* waiter = coroutine.m_Waiter)
    {
        // Both links are cut before the waiter steps, because that step may start a new wait and
        // set m_Awaited again.
        waiter->m_Awaited = nullptr;
        coroutine.m_Waiter = nullptr;
        if (waiter->m_Owner != nullptr)
        {
            // Set before the step, so a waiter that yields this same coroutine again goes on at
            // once instead of linking to a finished one.
            coroutine.m_Done = true;
            Step(*waiter, nullptr);
        }
        // Drops the reference the waiter took when it was linked.
        Release(*waiter);
    }
    Release(coroutine);
    return countAfterFinish > 1;
}

// The managed helper reports through the address of the local result. An exception counts as not
// moved, whatever was written there.
bool Coroutine::MoveNext(Coroutine& coroutine, ScriptingExceptionPtr* exception)
{
    ScriptingInvocation invocation(GetCoreScriptingClasses()->SetupCoroutine_InvokeMoveNext);
    invocation.logContext = OwnerInstanceID(coroutine);
    bool result = false;
    invocation.arguments.AddObject(coroutine.m_Enumerator.Resolve());
    invocation.arguments.AddIntPtr(&result);
    invocation.Invoke(exception);
    return result && *exception == nullptr;
}

void Coroutine::ScheduleNext(Coroutine& coroutine)
{
    ScriptingObjectPtr enumerator = coroutine.m_Enumerator.Resolve();
    ScriptingInvocation invocation(coroutine.m_Current);
    // A method of a value type needs the data inside the box as its target, one of a class the
    // object itself.
    if (ScriptingClassIsValueType(ScriptingMethodGetClass(coroutine.m_Current)))
        invocation.structTarget = ScriptingObjectUnbox(enumerator);
    else
        invocation.object = enumerator;
    invocation.logContext = OwnerInstanceID(coroutine);
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr current = invocation.Invoke(&exception);
    // Current is script code too: it may have stopped the coroutine.
    if (exception != nullptr || coroutine.m_Owner == nullptr)
        return;
    if (current != nullptr)
        WaitFor(coroutine, current);
    else
        ScheduleWakeUp(coroutine, kNextFrameMode, 0.0f);
}

// The first matching type decides. A WaitForSeconds of 2 becomes a delayed call after 2 seconds;
// an unknown object waits for the next frame, just as a yielded null does.
void Coroutine::WaitFor(Coroutine& coroutine, ScriptingObjectPtr yielded)
{
    VORUN_ASSERT_MAIN_THREAD();
    const CoreScriptingClasses& core = *GetCoreScriptingClasses();
    ScriptingClassPtr klass = ScriptingObjectGetClass(yielded);
    if (ScriptingClassDerivesFrom(klass, core.WaitForSeconds))
    {
        const float seconds = ReadWaitSeconds(yielded);
        // Only logged: the wake-up is still scheduled with the NaN delay.
        if (std::isnan(seconds))
            ErrorStringObject("float.NaN has been passed into WaitForSeconds which will result in an infinite wait "
                              "time.",
                              OwnerInstanceID(coroutine));
        ScheduleWakeUp(coroutine, kNextFrameMode, seconds);
        return;
    }
    if (ScriptingClassDerivesFrom(klass, core.WaitForFixedUpdate))
    {
        ScheduleWakeUp(coroutine, kRunFixedFrameRate, 0.0f);
        return;
    }
    if (ScriptingClassDerivesFrom(klass, core.WaitForEndOfFrame))
    {
        ScheduleWakeUp(coroutine, kEndOfFrameMode, kEndOfFrameDelay);
        return;
    }
    if (ScriptingClassIsSubclassOf(klass, GetCommonScriptingClasses().IEnumerator))
    {
        WaitForEnumerator(coroutine, yielded);
        return;
    }
    // A managed coroutine object made by script code carries no record: it is waited out as an
    // unknown object.
    if (ScriptingClassDerivesFrom(klass, core.Coroutine))
    {
        if (auto* awaited = static_cast<Coroutine*>(ScriptingObjectGetCachedPtr(yielded)))
        {
            WaitForCoroutineObject(coroutine, *awaited);
            return;
        }
    }
    if (ScriptingClassDerivesFrom(klass, core.AsyncOperation))
    {
        if (auto* operation = static_cast<AsyncOperation*>(ScriptingObjectGetCachedPtr(yielded)))
        {
            WaitForOperation(coroutine, *operation);
            return;
        }
    }
    ScheduleWakeUp(coroutine, kNextFrameMode, 0.0f);
}

int32_t Coroutine::Resume(Object* object, void* userData)
{
    VORUN_ASSERT_MAIN_THREAD();
    ProcessQueuedManagedReleases();
    Coroutine& coroutine = *static_cast<Coroutine*>(userData);
    // Stop clears the owner, so a wake-up that still arrives for a stopped coroutine is reported
    // and steps nothing.
    if (object != nullptr && coroutine.m_Owner == object)
        return Step(coroutine, nullptr) ? 1 : 0;
    ErrorString("Coroutine continue failure");
    return 1;
}

// Returns true while the record is allocated, through another reference or the managed flag, and
// false once it is deleted.
bool Coroutine::Release(Coroutine& coroutine)
{
    VORUN_ASSERT_MAIN_THREAD();
    if (--coroutine.m_RefCount > 0)
        return true;
    // The record may live on for its managed object, and a coroutine that yields it later must not
    // wait.
    coroutine.m_Done = true;
    coroutine.m_HoldsFailedNestedStart = false;
    if (Coroutine* waiter = coroutine.m_Waiter)
    {
        // The waiter may outlive this record: it must not keep pointing at it.
        waiter->m_Awaited = nullptr;
        coroutine.m_Waiter = nullptr;
        // May delete the waiter and go on along a chain of waiters, so both links are cut
        // beforehand.
        Release(*waiter);
    }
    if (Coroutine* awaited = coroutine.m_Awaited)
    {
        // The reference for this link was counted on the waiting record, so the awaited one has
        // none to give back.
        awaited->m_Waiter = nullptr;
        coroutine.m_Awaited = nullptr;
    }
    coroutine.Unlink();
    if (AsyncOperation* operation = coroutine.m_AwaitedOperation)
    {
        // Detached without its clean-up: that clean-up is this release.
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        coroutine.m_AwaitedOperation = nullptr;
        operation->Release();
    }
    if (coroutine.m_Enumerator.HasTarget())
        coroutine.m_Enumerator.Release();
    // The clean-up is complete; ReleaseManagedReference deletes the record later.
    if (coroutine.m_IsReferencedFromManaged != 0)
        return true;
    delete &coroutine;
    return false;
}

void Coroutine::ReleaseWakeUp(void* userData) { Release(*static_cast<Coroutine*>(userData)); }

// Gives back the reference of a wait that has no delayed call of its own. A pending delayed call
// keeps its reference until its clean-up runs.
void Coroutine::Stop(Coroutine& coroutine)
{
    VORUN_ASSERT_MAIN_THREAD();
    coroutine.Unlink();
    // Step, ScheduleNext and Resume take a null owner as the sign that the coroutine was stopped.
    coroutine.m_Owner = nullptr;
    if (Coroutine* awaited = coroutine.m_Awaited)
    {
        awaited->m_Waiter = nullptr;
        coroutine.m_Awaited = nullptr;
        // A nested inner coroutine exists only for this one, so its wake-ups are cancelled too.
        // One that was merely yielded as a coroutine object keeps running.
        if (coroutine.m_Nested && awaited->m_Nested && awaited->m_Owner != nullptr)
            GetDelayedCallManager().CancelCallDelayed(awaited->m_Owner->GetInstanceID(), &Coroutine::Resume,
                                                      &CoroutineMatchesRecord, awaited);
        Release(coroutine);
        return;
    }
    // Only while the operation still holds this coroutine's callback: once it has run, the
    // operation kept here holds no reference of the coroutine.
    if (coroutine.m_AwaitedOperation != nullptr && coroutine.m_AwaitedOperation->HasCoroutineCallback())
    {
        Release(coroutine);
        return;
    }
    if (coroutine.m_HoldsFailedNestedStart)
    {
        // Cleared first, so the reference cannot be given back twice.
        coroutine.m_HoldsFailedNestedStart = false;
        Release(coroutine);
    }
}

void Coroutine::ReleaseManagedReference(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    if (CurrentThread::IsMainThread())
    {
        ProcessQueuedManagedReleases();
        ReleaseManagedReferenceOnMainThread(*coroutine);
        return;
    }
    // Counts and links belong to the main thread, so other threads only queue the pointer. It
    // stays valid because the managed flag remains set until the queue is processed.
    std::lock_guard<std::mutex> lock(g_QueuedReleasesMutex);
    g_QueuedReleases.push_back(coroutine);
    g_HasQueuedReleases.store(true, std::memory_order_release);
}

void Coroutine::ProcessQueuedManagedReleases()
{
    VORUN_ASSERT_MAIN_THREAD();
    if (!g_HasQueuedReleases.load(std::memory_order_acquire))
        return;
    std::vector<Coroutine*> taken;
    {
        std::lock_guard<std::mutex> lock(g_QueuedReleasesMutex);
        // Emptied and flagged empty under one lock, so a later push sets the flag again and is not
        // lost. The releases themselves run without the lock.
        taken.swap(g_QueuedReleases);
        g_HasQueuedReleases.store(false, std::memory_order_relaxed);
    }
    for (Coroutine* coroutine : taken)
        ReleaseManagedReferenceOnMainThread(*coroutine);
}

// A coroutine with no method matches no name.
bool CoroutineHasMethodName(void* userData, void* name)
{
    const Coroutine& coroutine = *static_cast<const Coroutine*>(userData);
    return coroutine.m_Method != nullptr &&
           std::strcmp(ScriptingMethodGetName(coroutine.m_Method), static_cast<const char*>(name)) == 0;
}

bool CoroutineMatchesEnumerator(void* userData, void* enumerator)
{
    const Coroutine& coroutine = *static_cast<const Coroutine*>(userData);
    if (coroutine.m_Enumerator.Resolve() == enumerator)
        return true;
    // A nested coroutine also answers to the enumerator of its direct waiter, so a search for the
    // outer one finds the inner one's calls.
    return coroutine.m_Nested && coroutine.m_Waiter != nullptr &&
           coroutine.m_Waiter->m_Enumerator.Resolve() == enumerator;
}

// Compares addresses, with the same one-level reach from a nested coroutine to its waiter.
bool CoroutineMatchesRecord(void* userData, void* record)
{
    const Coroutine* coroutine = static_cast<const Coroutine*>(userData);
    return coroutine == record || (coroutine->m_Nested && coroutine->m_Waiter == record);
}
