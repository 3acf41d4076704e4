#pragma once
// Trails behind particles or ribbons between them.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstdint>

class TrailModule : public ParticleSystemModule
{
  public:
    // Trails behind each particle, or ribbons through the particles.
    static constexpr int32_t kTrailModeParticles = 0;
    static constexpr int32_t kTrailModeRibbon = 1;

    explicit TrailModule(MemLabelId label)
        : lifetime(label), widthOverTrail(label), colorOverLifetime(label), colorOverTrail(label)
    {
        Reset();
    }
    static const char* GetTypeString() { return "TrailModule"; }

    // The defaults of a new component.
    void Reset()
    {
        enabled = false;
        mode = kTrailModeParticles;
        splitSubEmitterRibbons = false;
    }

    MinMaxCurve lifetime;
    MinMaxCurve widthOverTrail;
    MinMaxGradient colorOverLifetime;
    MinMaxGradient colorOverTrail;
    int32_t mode = kTrailModeParticles;
    // Ribbons of sub-emitter particles are split by parent.
    bool splitSubEmitterRibbons = false;
};
