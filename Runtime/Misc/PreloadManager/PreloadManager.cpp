/*
 * Runs queued loads in two stages: a loading thread performs the waiting operation of highest
 * priority, and the main thread integrates the front of the second queue in time slices, then
 * finishes it. An operation moves from m_Waiting to m_Integrating before its Perform starts, and
 * m_QueueMutex guards both queues and m_AwaitedIntegration. Unless an operation may load ahead,
 * the loading thread parks after performing it until FinishOperation signals. UpdatePreloading,
 * CompleteAllOperations and Stop all advance the work through the same single step.
 */
#include "Runtime/Misc/PreloadManager/PreloadManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Misc/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/ScriptedClockSettlers.h"

#include <chrono>
#include <optional>

namespace
{
PreloadManager* g_PreloadManager = nullptr;

double ElapsedMilliseconds(MachClock now, uint64_t since) { return MachTimeToMilliseconds(now() - since); }

void SettlePreloading()
{
    if (g_PreloadManager != nullptr)
        g_PreloadManager->WaitUntilPerformed();
}
} // namespace

PreloadManager::PreloadManager(const PreloadTiming& timing)
    : m_Waiting(kMemManager), m_Integrating(kMemManager), m_Timing(timing)
{
    m_Thread.SetName("VorunPreload");
    m_Thread.SetTempAllocatorSize(kThreadTempAllocatorSize);
    m_Thread.SetPriority(kInitialThreadPriority);
}

PreloadManager::~PreloadManager() { Stop(); }

// Milliseconds per frame: priority 2 gives 10 and priority 4 gives 50, while -1 or 5 lies outside
// the table and gives 4.
int32_t PreloadManager::GetBudgetForPriority(int32_t priority)
{
    static constexpr int32_t kBudgets[] = {2, 4, 10, 4, 50};
    if (priority < 0 || priority >= static_cast<int32_t>(sizeof(kBudgets) / sizeof(kBudgets[0])))
        return 4;
    return kBudgets[priority];
}

void PreloadManager::AddToQueue(PreloadManagerOperation& operation)
{
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // The queue's own reference, taken before the loading thread can see the operation.
        // FinishOperation gives it up, or Stop if the operation was never performed.
        operation.AddRef();
        m_Waiting.push_back(&operation);
    }
    m_WorkSemaphore.Signal();
}

bool PreloadManager::IsLoadingOrQueued()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_Waiting.empty() || !m_Integrating.empty();
}

bool PreloadManager::HasIntegratingOperation()
{
    Mutex::AutoLock lock(m_QueueMutex);
    return !m_Integrating.empty();
}

void PreloadManager::StartLoadingThreadIfNeeded()
{
    if (m_Thread.IsRunning())
        return;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_Waiting.empty())
            return;
    }
    // Stored before Run, because ThreadLoop reads it as soon as it starts.
    m_ScriptingDomain = ScriptingDomainGet();
    m_Thread.Run(&PreloadManager::ThreadLoop, this, kThreadStackSize);
}

void* PreloadManager::ThreadLoop(void* userData)
{
    PreloadManager& manager = *static_cast<PreloadManager*>(userData);
    // Loads may construct managed objects; without a managed runtime there is nothing to join.
    std::optional<ScopedScriptingThreadAttach> attach;
    if (manager.m_ScriptingDomain != nullptr)
        attach.emplace(manager.m_ScriptingDomain);
    for (;;)
    {
        // Signalled once per queued operation, and each pass performs at most one. If PerformNext
        // already took the work, the pass finds an empty queue and waits again. Stop signals as
        // well, so that a sleeping thread notices the quit request.
        manager.m_WorkSemaphore.WaitForSignal();
        GlobalCallbacks::Get().loadingThreadStep.Invoke(0);
        if (manager.m_Thread.IsQuitSignaled())
            return nullptr;
        manager.PerformNextOperation(true);
        // The loading thread's temporary stack gets back a buffer it lost while the load ran.
        GetMemoryManager().ThreadTempFrameMaintenance();
    }
}

void PreloadManager::PerformNext() { PerformNextOperation(false); }

void PreloadManager::PerformNextOperation(bool onLoadingThread)
{
    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_Waiting.empty())
            return;
        auto highest = m_Waiting.begin();
        // The strict comparison keeps the earliest of equals: with priorities 0, 2, 2 the second
        // entry is taken.
        for (auto it = m_Waiting.begin(); it != m_Waiting.end(); ++it)
            if ((*it)->GetPriority() > (*highest)->GetPriority())
                highest = it;
        operation = *highest;
        m_Waiting.erase(highest);
        // Both queues change under one lock, so IsLoadingOrQueued cannot catch the operation in
        // neither of them.
        m_Integrating.push_back(operation);
    }
    const uint64_t start = m_Timing.now();
    operation->Perform();
    operation->SetPerformTimes(start, m_Timing.now() - start);
    // Only the loading thread waits for the integration: a direct caller is the thread that
    // integrates, and waiting there could never end. Noted before the state changes, since from
    // then on the main thread may finish and free the operation.
    const bool waitForIntegration = onLoadingThread && !operation->CanLoadAheadOfIntegration();
    if (waitForIntegration)
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Has to be recorded before kPerformed becomes visible: FinishOperation signals the
        // semaphore only when it finds this pointer, and without it the loading thread would stay
        // parked.
        m_AwaitedIntegration = operation;
    }
    operation->SetState(PreloadManagerOperation::kPerformed);
    {
        // The empty lock closes a gap: a waiter that has just tested the condition still holds
        // this mutex, so the notification cannot fall between its test and its sleep.
        std::lock_guard<std::mutex> lock(m_PerformedMutex);
    }
    m_Performed.notify_all();
    if (waitForIntegration)
        m_IntegrationSemaphore.WaitForSignal();
}

// Settled means that the loading thread can do no more by itself: it is not running, it is parked
// until an integration ends, or nothing is waiting and nothing in m_Integrating is still being
// performed.
bool PreloadManager::IsLoadingThreadSettled()
{
    if (!m_Thread.IsRunning())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    if (m_AwaitedIntegration != nullptr)
        return true;
    if (!m_Waiting.empty())
        return false;
    for (PreloadManagerOperation* operation : m_Integrating)
        if (operation->GetState() == PreloadManagerOperation::kQueued)
            return false;
    return true;
}

void PreloadManager::WaitUntilPerformed()
{
    std::unique_lock<std::mutex> lock(m_PerformedMutex);
    // Gives up after kSettleLimitSeconds without reporting it. The condition takes m_QueueMutex
    // while m_PerformedMutex is held; PerformNextOperation never holds the two together, so the
    // order cannot deadlock.
    m_Performed.wait_for(lock, std::chrono::duration<double>(kSettleLimitSeconds),
                         [this] { return IsLoadingThreadSettled(); });
}

void PreloadManager::FinishOperation(PreloadManagerOperation& operation)
{
    bool releaseLoadingThread = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // The operation must be the front of the queue. That still holds here, since other threads
        // only append at the back.
        m_Integrating.erase(m_Integrating.begin());
        releaseLoadingThread = m_AwaitedIntegration == &operation;
        if (releaseLoadingThread)
            m_AwaitedIntegration = nullptr;
    }
    const uint64_t start = m_Timing.now();
    operation.IntegrateMainThread();
    const uint64_t mainThread = m_Timing.now() - start;
    // Signalled after IntegrateMainThread, so the next Perform cannot begin while this operation's
    // final integration is running.
    if (releaseLoadingThread)
        m_IntegrationSemaphore.Signal();
    operation.ReportTimings(MachTimeToMilliseconds(operation.GetPerformDuration()), MachTimeToMilliseconds(mainThread),
                            MachTimeToMilliseconds(operation.GetTimeSlicedDuration()),
                            ElapsedMilliseconds(m_Timing.now, operation.GetPerformStartTime()));
    operation.SetState(PreloadManagerOperation::kDone);
    operation.InvokeCompletionEvent();
    // May free the operation, so nothing may touch it after this call.
    operation.Release();
}

namespace
{
PreloadManager::StepCallback g_PreloadStepCallback = nullptr;
} // namespace

void PreloadManager::SetStepCallback(StepCallback callback) { g_PreloadStepCallback = callback; }

PreloadManager::StepCallback PreloadManager::GetStepCallback() { return g_PreloadStepCallback; }

bool PreloadManager::UpdatePreloadingSingleStep(int32_t flags, int32_t budgetMs)
{
    if ((flags & kStepStopping) == 0)
        StartLoadingThreadIfNeeded();
    if (g_PreloadStepCallback != nullptr)
        g_PreloadStepCallback();
    PreloadManagerOperation* operation = nullptr;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        if (m_Integrating.empty())
            return false;
        operation = m_Integrating.front();
    }
    // Read before the time slice: objects the loading thread finishes during the slice are only
    // integrated by a later one, so the operation may finish only if its loading was over first.
    const bool performed = operation->GetState() == PreloadManagerOperation::kPerformed;
    const uint64_t start = m_Timing.now();
    const bool finished = operation->IntegrateTimeSliced(budgetMs);
    operation->AddTimeSlicedDuration(m_Timing.now() - start);
    if (!finished)
        return false;
    const bool forced = (flags & (kStepStopping | kStepCompletingAll)) != 0;
    // Completing everything or stopping overrides a withheld scene activation, but not unfinished
    // loading.
    if (!performed || !(forced || operation->GetAllowSceneActivation()))
        return false;
    FinishOperation(*operation);
    return true;
}

void PreloadManager::UpdatePreloading()
{
    bool completeAll = false;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (const dynamic_array<PreloadManagerOperation*>* queue : {&m_Waiting, &m_Integrating})
            for (PreloadManagerOperation* operation : *queue)
                completeAll = completeAll || operation->MustCompleteNextFrame();
    }
    // Acted on after the lock is gone, because the loading thread needs the same mutex to make
    // progress.
    if (completeAll)
    {
        CompleteAllOperations();
        return;
    }
    const int32_t budget = GetBudgetForPriority(GetThreadPriority());
    const uint64_t start = m_Timing.now();
    int32_t remaining = budget;
    while (UpdatePreloadingSingleStep(0, remaining))
    {
        // Elapsed time is cut to whole milliseconds: with a budget of 10, an operation finished
        // after 3.9 ms leaves 7 for the next one.
        remaining = budget - static_cast<int32_t>(ElapsedMilliseconds(m_Timing.now, start));
        if (remaining <= 0)
            break;
    }
    GlobalCallbacks::Get().preloadingStep.Invoke(false);
}

void PreloadManager::CompleteAllOperations()
{
    const int32_t previous = GetThreadPriority();
    SetThreadPriority(kHighThreadPriority);
    while (IsLoadingOrQueued())
    {
        // Without this flag, an operation whose scene activation is withheld could keep the loop
        // going forever.
        UpdatePreloadingSingleStep(kStepCompletingAll, 16);
        m_Timing.sleep(0.010);
        m_Timing.sleep(0.001);
        GlobalCallbacks::Get().preloadingStep.Invoke(IsLoadingOrQueued());
    }
    SetThreadPriority(previous);
}

void PreloadManager::Stop()
{
    m_Thread.SignalQuit();
    m_WorkSemaphore.Signal();
    // Integration has to go on while the thread winds down, because it may be parked until
    // FinishOperation signals and could not see the quit request before that.
    while (m_Thread.IsRunning() || HasIntegratingOperation())
    {
        UpdatePreloadingSingleStep(kStepStopping, kNoBudgetLimit);
        m_Timing.sleep(0.010);
    }
    m_Thread.WaitForExit();
    Mutex::AutoLock lock(m_QueueMutex);
    // Whatever is left was never performed: the coroutine callback is dropped and the queue's
    // reference released, with no completion event.
    for (PreloadManagerOperation* operation : m_Waiting)
    {
        operation->ClearCoroutineCallback();
        operation->Release();
    }
    m_Waiting.clear();
}

PreloadManager& GetPreloadManager()
{
    if (g_PreloadManager == nullptr)
    {
        g_PreloadManager = VORUN_NEW(PreloadManager, kMemManager)();
        // A scripted session sees each load performed at the same scripted time, however long it took.
        AddScriptedClockSettler(&SettlePreloading);
    }
    return *g_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr() { return g_PreloadManager; }

void DestroyPreloadManager()
{
    if (g_PreloadManager == nullptr)
        return;
    DeleteWithLabel(g_PreloadManager, kMemManager);
    // Cleared after the destructor's Stop has returned, so a GetPreloadManager call made during
    // the last integrations still finds this manager and does not create a second one.
    g_PreloadManager = nullptr;
}
