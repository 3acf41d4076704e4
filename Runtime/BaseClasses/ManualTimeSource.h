#pragma once
// A time source whose clocks are set by its owner: for hosts that run without a time manager.
#include "Runtime/BaseClasses/TimeSource.h"

class ManualTimeSource final : public TimeSource
{
  public:
    double GetFixedClockTime() const override { return fixedClockTime; }
    double GetFrameClockTime() const override { return frameClockTime; }
    double GetVisibleTime() const override { return visibleTime; }
    int32_t GetFrameCount() const override { return frameCount; }

    double fixedClockTime = 0.0;
    double frameClockTime = 0.0;
    double visibleTime = 0.0;
    int32_t frameCount = 0;
};
