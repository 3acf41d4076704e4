/*
 * Runs the main thread's work in turns, each of which drains what is ready, waits until the
 * earliest moment that any timer, perform or input asks for, then serves input and timers. A
 * perform that falls due during that wait runs at the start of the following turn. The stop flag
 * is tested after callbacks have run and is not reset here, so once it is set every later turn
 * returns false at once.
 */
#include "Platform/UIKit/RunLoop.h"

#include "Platform/Dispatch/DispatchQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double kNever = std::numeric_limits<double>::infinity();
}

RunLoop::TimerId RunLoop::AddTimer(double interval, Task fire)
{
    const TimerId id = m_NextTimerId++;
    m_Timers.push_back({id, interval, m_Clock.Now() + interval, std::move(fire)});
    return id;
}

void RunLoop::SetTimerInterval(TimerId timer, double interval)
{
    for (Timer& entry : m_Timers)
        if (entry.id == timer)
        {
            // Moves the pending tick as if the new interval had applied since the last one: with a
            // tick due at 10.5, going from 0.5 to 0.25 makes it due at 10.25.
            entry.nextFire += interval - entry.interval;
            entry.interval = interval;
        }
}

void RunLoop::RemoveTimer(TimerId timer)
{
    std::erase_if(m_Timers, [timer](const Timer& entry) { return entry.id == timer; });
}

void RunLoop::PerformAfterDelay(double delay, Task task)
{
    m_Performs.push_back({m_Clock.Now() + std::max(delay, 0.0), m_NextPerformOrder++, std::move(task)});
}

void RunLoop::DispatchAsync(Task task) { DispatchQueue::Main().Async(std::move(task)); }

void RunLoop::AcceptPendingInput() { DeliverDueInput(); }

// Blocks queued while these run wait for the next turn.
void RunLoop::RunMainQueue() { DispatchQueue::RunMainQueue(); }

void RunLoop::RunDuePerforms()
{
    if (m_Performs.empty())
        return;
    const double now = m_Clock.Now();
    // Due tasks leave the list before any of them runs, so a task may queue another perform
    // without disturbing this loop, and the new one waits for a later turn.
    std::vector<Perform> due;
    for (auto it = m_Performs.begin(); it != m_Performs.end();)
    {
        if (it->due <= now)
        {
            due.push_back(std::move(*it));
            it = m_Performs.erase(it);
        }
        else
            ++it;
    }
    std::sort(due.begin(), due.end(),
              [](const Perform& a, const Perform& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Perform& perform : due)
        perform.task();
}

void RunLoop::DeliverDueInput()
{
    if (!m_Input.nextInputTime)
        return;
    const double next = m_Input.nextInputTime();
    if (next >= 0.0 && next <= m_Clock.Now())
        m_Input.deliverDueInput(m_Clock.Now());
}

double RunLoop::NextWakeTime() const
{
    double wake = kNever;
    for (const Timer& timer : m_Timers)
        wake = std::min(wake, timer.nextFire);
    for (const Perform& perform : m_Performs)
        wake = std::min(wake, perform.due);
    if (m_Input.nextInputTime)
    {
        const double input = m_Input.nextInputTime();
        // A negative time means no input and must not win the minimum.
        if (input >= 0.0)
            wake = std::min(wake, input);
    }
    return wake;
}

bool RunLoop::RunOneTurn()
{
    if (m_Stopped)
        return false;
    RunMainQueue();
    RunDuePerforms();
    DeliverDueInput();
    if (m_Stopped)
        return false;
    // Performs or input may have queued blocks; returning before the wait lets the next turn run
    // them without delay.
    if (DispatchQueue::MainQueueHasBlocks())
        return true;
    const double wake = NextWakeTime();
    if (wake == kNever)
        return false;
    m_Clock.WaitUntil(wake);
    // Input at the same moment as a tick comes first, as the system delivers events before the
    // display link's callback.
    DeliverDueInput();
    if (m_Stopped)
        return false;
    const double now = m_Clock.Now();
    // Kept between turns, so a frame makes no allocation.
    std::vector<TimerId>& due = m_DueTimers;
    due.clear();
    for (const Timer& timer : m_Timers)
        if (timer.nextFire <= now)
            due.push_back(timer.id);
    // Goes by id because a callback may add or remove timers, which moves the entries; one removed
    // meanwhile is not found and is skipped.
    for (TimerId id : due)
    {
        auto it = std::find_if(m_Timers.begin(), m_Timers.end(), [id](const Timer& timer) { return timer.id == id; });
        if (it == m_Timers.end())
            continue;
        // Ticks missed while the host was busy are skipped, not run back to back.
        const double missed = std::floor((now - it->nextFire) / it->interval);
        // Stays on the timer's own grid: due at 10 with interval 1 and now 12.5, missed is 2 and
        // the next tick is 13.
        it->nextFire += (missed + 1.0) * it->interval;
        // A copy, so a callback that removes its own timer does not destroy the function being
        // run.
        Task fire = it->fire;
        fire();
        if (m_Stopped)
            return false;
    }
    return true;
}

void RunLoop::Run()
{
    while (RunOneTurn())
    {
    }
}

void RunLoop::RunUntilDate(double date)
{
    // The wake-up at the date, so a loop with nothing else to do still returns then.
    PerformAfterDelay(date - m_Clock.Now(), [] {});
    // A date already reached runs no turn here, and the empty perform stays queued for a later
    // one.
    while (m_Clock.Now() < date && RunOneTurn())
    {
    }
}
