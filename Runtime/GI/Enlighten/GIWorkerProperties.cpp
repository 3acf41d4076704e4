/*
 * Remembers the properties last sent and compares new values with them, so an unchanged frame
 * queues nothing. PreSend supplies the state before any send.
 */
#include "Runtime/GI/Enlighten/GIWorkerProperties.h"

Enlighten::UpdateManagerWorkerProperties GIWorkerProperties::PreSend()
{
    Enlighten::UpdateManagerWorkerProperties p;
    p.m_MaxSolvesInFlight = 1;
    p.m_IndirectOutputScale = 1.0f;
    p.m_BounceScale = 0.9f;
    p.m_TemporalCoherenceThreshold = 1.0f;
    p.m_Value16 = 0.0625f;
    p.m_Value20 = 1.0f;
    p.m_Value24 = 0;
    p.m_Flags = 0x3C;
    return p;
}

bool GIWorkerProperties::Send(Enlighten::MultithreadCpuUpdateManager& manager, bool forced, float bounceScale,
                              float indirectOutputScale, float temporalCoherenceThreshold)
{
    Enlighten::UpdateManagerWorkerProperties& p = m_Properties;
    const bool unchanged = p.m_BounceScale == bounceScale && p.m_IndirectOutputScale == indirectOutputScale &&
                           p.m_TemporalCoherenceThreshold == temporalCoherenceThreshold;
    // One solve in flight marks that nothing was sent yet, so the first call goes out even if its
    // three values equal the PreSend ones.
    if (!forced && unchanged && (p.m_Flags & kResendFlag) == 0 && p.m_MaxSolvesInFlight == 2)
        return false;
    p.m_Value16 = 0.2f;
    // Cleared before queueing, or every later call would send again: 0x7C becomes 0x3C.
    p.m_Flags &= uint8_t(~kResendFlag);
    p.m_BounceScale = bounceScale;
    p.m_IndirectOutputScale = indirectOutputScale;
    p.m_TemporalCoherenceThreshold = temporalCoherenceThreshold;
    p.m_MaxSolvesInFlight = 2;
    manager.QueueWorkerProperties(p);
    manager.QueueUpdateCounterForAll(-1);
    return true;
}
