#pragma once
// Runs asynchronous loads one at a time: each queued operation is performed on the loading
// thread "VorunPreload", highest priority first, then finished on the main thread in the order
// the thread took them, within a per-frame budget that follows the thread's priority. The
// manager holds one reference on every queued operation.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Misc/PreloadManager/MachTime.h"
#include "Runtime/Primitives/Mutex.h"
#include "Runtime/Scripting/GCHandle/ScriptingTypes.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class PreloadManagerOperation;

// Where the manager reads the time and how it waits between steps of a synchronous completion.
struct PreloadTiming
{
    MachClock now = &GetMachTime;
    void (*sleep)(double seconds) = &Thread::Sleep;
};

class PreloadManager
{
  public:
    // UpdatePreloadingSingleStep flags.
    enum StepFlags : int32_t
    {
        kStepStopping = 1 << 0,
        kStepCompletingAll = 1 << 1,
    };
    static constexpr size_t kThreadStackSize = 128 * 1024;
    static constexpr size_t kThreadTempAllocatorSize = 256 * 1024;
    static constexpr int32_t kInitialThreadPriority = 1;
    static constexpr int32_t kHighThreadPriority = 4;
    static constexpr int32_t kNoBudgetLimit = 0x7FFFFFFF;

    explicit PreloadManager(const PreloadTiming& timing = PreloadTiming());
    // Stops and releases what is still queued.
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Any thread.
    void AddToQueue(PreloadManagerOperation& operation);
    bool IsLoadingOrQueued();

    // Main thread, once per frame.
    void UpdatePreloading();
    // Main thread: finishes the front operation when it can; true when it did.
    bool UpdatePreloadingSingleStep(int32_t flags, int32_t budgetMs);
    // Main thread: performs and finishes everything queued, at high thread priority.
    void CompleteAllOperations();
    // Main thread: finishes what the thread performed, ends the thread and releases the
    // operations never performed without completing them.
    void Stop();

    // Performs the waiting operation of the highest priority (the first among equals) on the
    // calling thread, which integrates it later itself.
    void PerformNext();
    // Main thread, before a scripted clock moves: returns once the loading thread has performed
    // what it can of the queue before the main thread integrates (at once while it is not
    // running). Gives up after kSettleLimitSeconds of real time, so that a load waiting on the
    // main thread in some other way cannot stop the clock for good.
    void WaitUntilPerformed();
    static constexpr double kSettleLimitSeconds = 10.0;

    void SetThreadPriority(int32_t priority) { m_Thread.SetPriority(priority); }
    int32_t GetThreadPriority() const { return m_Thread.GetPriority(); }
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    // Milliseconds of main-thread integration per frame.
    static int32_t GetBudgetForPriority(int32_t priority);
    // Runs once at the start of every step (the asynchronous texture upload's step, which the
    // objects being integrated may wait for); null for none. Start-up installs it.
    using StepCallback = void (*)();
    static void SetStepCallback(StepCallback callback);
    static StepCallback GetStepCallback();

  private:
    void StartLoadingThreadIfNeeded();
    static void* ThreadLoop(void* manager);
    // The loading thread waits after an operation that cannot load ahead until it is integrated.
    void PerformNextOperation(bool onLoadingThread);
    bool HasIntegratingOperation();
    bool IsLoadingThreadSettled();
    void FinishOperation(PreloadManagerOperation& operation);

    Thread m_Thread;
    Semaphore m_WorkSemaphore;
    Semaphore m_IntegrationSemaphore;
    Mutex m_QueueMutex;
    dynamic_array<PreloadManagerOperation*> m_Waiting;
    // Performed or being performed, in the order the thread took them.
    dynamic_array<PreloadManagerOperation*> m_Integrating;
    // The operation the loading thread waits on until the main thread integrates it.
    PreloadManagerOperation* m_AwaitedIntegration = nullptr;
    // Told each time the loading thread has performed an operation.
    std::mutex m_PerformedMutex;
    std::condition_variable m_Performed;
    PreloadTiming m_Timing;
    // Captured when the thread starts; the thread attaches itself to it.
    ScriptingDomainPtr m_ScriptingDomain = nullptr;
};

// Created on first call; the thread starts when the first frame finds work.
PreloadManager& GetPreloadManager();
// Null until the first GetPreloadManager and after DestroyPreloadManager.
PreloadManager* GetPreloadManagerPtr();
// Player clean-up: stops the manager and destroys it.
void DestroyPreloadManager();
