#pragma once
// The particle module: its interface object, published through GetIParticleSystem from the
// module registry's start-up to its clean-up, and its registration. Main thread.
#include "Runtime/Utilities/IParticleSystem.h"

class ParticlesModule : public IParticleSystem
{
  public:
    void CompleteAllPendingJobs() override;
};

// Registers the module's internal call and adds its class table and its start-up and clean-up
// callbacks to the module registry.
void RegisterParticleSystemModule();
