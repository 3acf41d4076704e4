#pragma once
// The shell's clock, which the run loop waits on: real time, or a scripted clock that jumps to
// each due time at once, so a scripted session runs as fast as the host allows and replays
// exactly. Seconds since the clock was made. Main thread.
#include <atomic>
#include <chrono>
#include <cstdint>

class ShellClock
{
  public:
    virtual ~ShellClock() = default;
    virtual double Now() const = 0;
    // Returns once Now() has reached the time (at once when it has already).
    virtual void WaitUntil(double time) = 0;
};

class RealShellClock final : public ShellClock
{
  public:
    double Now() const override;
    void WaitUntil(double time) override;

  private:
    std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};

class ScriptedShellClock final : public ShellClock
{
  public:
    // The engine's real time (GetTimeSinceStartup) follows this clock while it is installed. Before
    // each jump the background work queued so far settles (Runtime/Utilities/ScriptedClockSettlers.h).
    ScriptedShellClock();
    ~ScriptedShellClock() override;
    ScriptedShellClock(const ScriptedShellClock&) = delete;
    ScriptedShellClock& operator=(const ScriptedShellClock&) = delete;

    double Now() const override;
    void WaitUntil(double time) override;

  private:
    // Whole microseconds, so a tick of 1/fps adds the same amount every time. Written by the main
    // thread, read by the engine's time from any thread.
    std::atomic<int64_t> m_Microseconds{0};
};
