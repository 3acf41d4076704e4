#pragma once
// The base of the operations the preload manager runs: Perform on the loading thread, then on
// the main thread IntegrateTimeSliced a few milliseconds per frame and IntegrateMainThread once.
// The state moves 0 (queued) -> 1 (performed, set by the loading thread after everything Perform
// wrote is published) -> 2 (done, main thread). Times are mach time stamps (MachTime.h).
#include "Runtime/Misc/AsyncOperations/AsyncOperation.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>

class PreloadManagerOperation : public AsyncOperation
{
  public:
    enum State : int32_t
    {
        kQueued = 0,
        kPerformed = 1,
        kDone = 2,
    };

    bool IsDone() override { return GetState() == kDone; }
    float GetProgress() override { return m_Progress.load(std::memory_order_relaxed); }
    int32_t GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int32_t priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // Main thread, once the operation is done: the durations of its steps in milliseconds.
    virtual void ReportTimings(double performMs, double mainThreadMs, double timeSlicedMs, double totalMs) {}
    // Loading thread.
    virtual void Perform() = 0;
    // Main thread, also while Perform still runs; true when nothing is left for later frames.
    virtual bool IntegrateTimeSliced(int32_t budgetMs) { return true; }
    // Main thread, once, after Perform and the time-sliced integration.
    virtual void IntegrateMainThread() = 0;
    virtual bool MustCompleteNextFrame() { return false; }
    // False: the loading thread waits after Perform until this operation's final step has run.
    virtual bool CanLoadAheadOfIntegration() { return true; }
    virtual EngineString GetDebugName() { return EngineString(); }

    State GetState() const { return static_cast<State>(m_State.load(std::memory_order_acquire)); }
    // Release: what the caller wrote before is visible to the thread that sees the new state.
    void SetState(State state) { m_State.store(state, std::memory_order_release); }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }

    uint64_t GetPerformStartTime() const { return m_PerformStartTime; }
    uint64_t GetPerformDuration() const { return m_PerformDuration; }
    uint64_t GetTimeSlicedDuration() const { return m_TimeSlicedDuration; }
    // Loading thread, before the state becomes 1.
    void SetPerformTimes(uint64_t start, uint64_t duration)
    {
        m_PerformStartTime = start;
        m_PerformDuration = duration;
    }
    // Main thread.
    void AddTimeSlicedDuration(uint64_t duration) { m_TimeSlicedDuration += duration; }

  protected:
    explicit PreloadManagerOperation(MemLabelId label) : AsyncOperation(label) {}

  private:
    std::atomic<int32_t> m_State{kQueued};
    uint64_t m_PerformStartTime = 0;
    uint64_t m_PerformDuration = 0;
    uint64_t m_TimeSlicedDuration = 0;
    std::atomic<int32_t> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
};
