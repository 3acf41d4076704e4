#pragma once
// The main thread's run loop: repeating timers (the display link), delayed performs, the main
// dispatch queue (the process's, which it drains) and one input source (the scripted events). Each turn runs the queued
// blocks and the performs that are due, delivers due input, then waits on the clock for the next timer, perform or
// input and runs what is due then. Main thread only.
#include "Platform/UIKit/ShellClock.h"

#include <cstdint>
#include <functional>
#include <vector>

class RunLoop
{
  public:
    using Task = std::function<void()>;
    using TimerId = uint32_t;

    struct InputSource
    {
        // The time of the next waiting input, or a negative value when none is left.
        std::function<double()> nextInputTime;
        // Delivers every input due at `now`.
        std::function<void(double now)> deliverDueInput;
    };

    explicit RunLoop(ShellClock& clock) : m_Clock(clock) {}
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    ShellClock& GetClock() const { return m_Clock; }

    // First fires one interval from now; a timer fires at most once per turn and skips the ticks
    // it missed.
    TimerId AddTimer(double interval, Task fire);
    void SetTimerInterval(TimerId timer, double interval);
    void RemoveTimer(TimerId timer);
    // A delay of 0 runs the task on the next turn, after the current one has returned.
    void PerformAfterDelay(double delay, Task task);
    void DispatchAsync(Task task);
    void SetInputSource(InputSource source) { m_Input = std::move(source); }

    // Delivers the input that is already due, without waiting.
    void AcceptPendingInput();
    // False when Stop was called or nothing is left to wait for.
    bool RunOneTurn();
    void Run();
    // Runs turns, nested in the caller's, until the clock reaches the date or the loop stops.
    void RunUntilDate(double date);
    void Stop() { m_Stopped = true; }
    bool IsStopped() const { return m_Stopped; }

  private:
    struct Timer
    {
        TimerId id;
        double interval;
        double nextFire;
        Task fire;
    };
    struct Perform
    {
        double due;
        uint64_t order;
        Task task;
    };

    void RunMainQueue();
    void RunDuePerforms();
    void DeliverDueInput();
    double NextWakeTime() const;

    ShellClock& m_Clock;
    std::vector<Timer> m_Timers;
    std::vector<TimerId> m_DueTimers;
    std::vector<Perform> m_Performs;
    InputSource m_Input;
    TimerId m_NextTimerId = 1;
    uint64_t m_NextPerformOrder = 0;
    bool m_Stopped = false;
};
