#include "Runtime/GI/Enlighten/GIWorkerProperties.h"

bool GIWorkerProperties::Send(Enlighten::MultithreadCpuUpdateManager& manager, bool forced, float bounceScale,
                              float indirectOutputScale, float temporalCoherenceThreshold)
{
    Enlighten::UpdateManagerWorkerProperties& p = m_Properties;
    const bool unchanged = p.m_BounceScale == bounceScale && p.m_IndirectOutputScale == indirectOutputScale &&
                           p.m_TemporalCoherenceThreshold == temporalCoherenceThreshold;
    if (!forced && unchanged && (p.m_Flags & kResendFlag) == 0 && p.m_MaxSolvesInFlight == 2)
        return false;
    p.m_Value16 = 0.2f;
    p.m_Flags &= uint8_t(~kResendFlag);
    p.m_BounceScale = bounceScale;
    p.m_IndirectOutputScale = indirectOutputScale;
    p.m_TemporalCoherenceThreshold = temporalCoherenceThreshold;
    p.m_MaxSolvesInFlight = 2;
    manager.QueueWorkerProperties(p);
    manager.QueueUpdateCounterForAll(-1);
    return true;
}
