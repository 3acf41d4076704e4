#pragma once
// The display link: calls its target once per screen refresh at the preferred frame rate (the
// screen's maximum when 0 or above it), from a timer of the main run loop it was added to. A
// paused link keeps its timer but skips the calls. Main thread.
#include "Platform/UIKit/RunLoop.h"

#include <cstdint>
#include <functional>

class CADisplayLink
{
  public:
    using Callback = std::function<void(CADisplayLink& link)>;

    CADisplayLink(Callback callback, int32_t maximumFramesPerSecond);
    ~CADisplayLink();
    CADisplayLink(const CADisplayLink&) = delete;
    CADisplayLink& operator=(const CADisplayLink&) = delete;

    void AddToRunLoop(RunLoop& runLoop);
    // Removes the link from its run loop; it never calls its target again.
    void Invalidate();
    bool IsValid() const { return m_RunLoop != nullptr; }

    void SetPreferredFramesPerSecond(int32_t framesPerSecond);
    int32_t GetPreferredFramesPerSecond() const { return m_PreferredFramesPerSecond; }
    // The rate the link fires at.
    int32_t GetFramesPerSecond() const;
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    // The clock's time of the current call.
    double GetTimestamp() const { return m_Timestamp; }

  private:
    void Fire();

    Callback m_Callback;
    RunLoop* m_RunLoop = nullptr;
    RunLoop::TimerId m_Timer = 0;
    int32_t m_MaximumFramesPerSecond;
    int32_t m_PreferredFramesPerSecond = 0;
    bool m_Paused = false;
    double m_Timestamp = 0.0;
};
