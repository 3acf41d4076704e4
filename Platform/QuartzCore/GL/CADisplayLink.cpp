/*
 * Turns a repeating run loop timer into frame callbacks. The timer captures this object, so the
 * destructor removes it, and the run loop must outlive a link still added to it.
 */
#include "Platform/QuartzCore/GL/CADisplayLink.h"

CADisplayLink::CADisplayLink(Callback callback, int32_t maximumFramesPerSecond)
    : m_Callback(std::move(callback)),
      m_MaximumFramesPerSecond(maximumFramesPerSecond > 0 ? maximumFramesPerSecond : 60)
{
}

CADisplayLink::~CADisplayLink() { Invalidate(); }

int32_t CADisplayLink::GetFramesPerSecond() const
{
    // With a maximum of 60, a preference of 30 gives 30, while 0 or 90 gives 60.
    if (m_PreferredFramesPerSecond <= 0 || m_PreferredFramesPerSecond > m_MaximumFramesPerSecond)
        return m_MaximumFramesPerSecond;
    return m_PreferredFramesPerSecond;
}

void CADisplayLink::AddToRunLoop(RunLoop& runLoop)
{
    if (m_RunLoop != nullptr)
        return;
    m_RunLoop = &runLoop;
    m_Timer = runLoop.AddTimer(1.0 / GetFramesPerSecond(), [this] { Fire(); });
}

void CADisplayLink::Invalidate()
{
    if (m_RunLoop == nullptr)
        return;
    m_RunLoop->RemoveTimer(m_Timer);
    m_RunLoop = nullptr;
}

void CADisplayLink::SetPreferredFramesPerSecond(int32_t framesPerSecond)
{
    m_PreferredFramesPerSecond = framesPerSecond;
    if (m_RunLoop != nullptr)
        m_RunLoop->SetTimerInterval(m_Timer, 1.0 / GetFramesPerSecond());
}

void CADisplayLink::Fire()
{
    if (m_Paused)
        return;
    // Set before the call so the target can read it; paused ticks leave it unchanged.
    m_Timestamp = m_RunLoop->GetClock().Now();
    m_Callback(*this);
}
