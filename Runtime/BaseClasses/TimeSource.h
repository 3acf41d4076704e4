#pragma once
// The game loop's clocks as the engine's time keeping publishes them. The time manager (context
// slot 7) implements this interface and is the source while it is in its slot; a source
// installed with SetTimeSource (a ManualTimeSource, in tests and hosts without a time manager)
// takes precedence. Main thread.
#include <cstdint>

class TimeSource
{
  public:
    // Seconds on the fixed-step clock.
    virtual double GetFixedClockTime() const = 0;
    // Seconds on the per-frame clock.
    virtual double GetFrameClockTime() const = 0;
    // The time scripts read: the fixed clock's during a fixed step, the frame clock's otherwise.
    virtual double GetVisibleTime() const = 0;
    virtual int32_t GetFrameCount() const = 0;

  protected:
    ~TimeSource() = default;
};

// Never fails: the installed source, else the time manager, else a source whose clocks and
// frame count stay at zero.
TimeSource& GetTimeSource();
// Null removes the installed source. The installer keeps its source alive while it is installed.
void SetTimeSource(TimeSource* source);
