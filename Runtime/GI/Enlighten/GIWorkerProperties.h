#pragma once
// The worker properties the runtime sends the GI kit, and when: forced when the update manager
// is made, and otherwise each frame only when the lightmap settings' bounce scale, indirect
// output scale or temporal coherence threshold changed or a resend was asked for. Each send is
// followed by an update counter of -1 for every object. Main thread.
#include "Platform/Enlighten/EnlightenUpdateManager.h"

class GIWorkerProperties
{
  public:
    static constexpr uint8_t kResendFlag = 0x40;

    // The values before the first send.
    static Enlighten::UpdateManagerWorkerProperties PreSend();

    const Enlighten::UpdateManagerWorkerProperties& Get() const { return m_Properties; }
    void Reset() { m_Properties = PreSend(); }
    void RequestResend() { m_Properties.m_Flags |= kResendFlag; }

    // The three values come from the lightmap settings (1.0 each without them). Whether the
    // properties were sent.
    bool Send(Enlighten::MultithreadCpuUpdateManager& manager, bool forced, float bounceScale,
              float indirectOutputScale, float temporalCoherenceThreshold);

  private:
    Enlighten::UpdateManagerWorkerProperties m_Properties = PreSend();
};
