#include "Modules/ParticleSystem/EmissionModule.h"

EmissionModule::EmissionModule(MemLabelId label)
    : rateOverTime(label),
      rateOverDistance(label), m_Bursts{ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
                                        ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
                                        ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label),
                                        ParticleSystemEmissionBurst(label), ParticleSystemEmissionBurst(label)}
{
    Reset();
}

void EmissionModule::Reset()
{
    enabled = true;
    rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
    rateOverDistance.Reset(kMinMaxCurveConstant, 0.0f);
    m_BurstCount = 0;
    for (ParticleSystemEmissionBurst& burst : m_Bursts)
    {
        burst.time = 0.0f;
        burst.countCurve.Reset(kMinMaxCurveConstant, 30.0f);
        burst.cycleCount = 1;
        burst.repeatInterval = 0.01f;
    }
}
