#pragma once
// The game loop's clocks as the engine's time keeping publishes them. The time manager (context
// slot 7) implements this interface and installs itself; until it is created, and in tests, a
// ManualTimeSource stands in. Main thread.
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

// Never fails: with nothing installed, a source whose clocks and frame count stay at zero.
TimeSource& GetTimeSource();
// Null puts the zero source back. The installer keeps its source alive while it is installed.
void SetTimeSource(TimeSource* source);
