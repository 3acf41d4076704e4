#pragma once
// The particle module: its interface object, published through GetIParticleSystem from the
// module registry's start-up to its clean-up, its table of required classes and its
// registration. Main thread.
#include "Runtime/Misc/ModuleRegistry/ModuleRegistry.h"
#include "Runtime/Utilities/IParticleSystem.h"

class ParticlesModule : public IParticleSystem
{
  public:
    void CompleteAllPendingJobs() override;
};

// The particle system and its renderer each require a transform (the renderer three times over).
const ModuleClassPairTable& ParticleModuleRequiredClasses();
// The hook the module registers in the registry's second list: it does nothing.
void ParticleModuleNoOpCallback();

// Registers the module's internal call and adds its class table, its start-up callback, the
// empty hook and its clean-up callback to the module registry.
void RegisterParticleModule();
