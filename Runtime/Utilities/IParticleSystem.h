#pragma once
// The particle module's interface (GetIParticleSystem, InterfaceSlots.h), so that code outside the
// module never includes particle classes. Main thread.

class IParticleSystem
{
  public:
    IParticleSystem() = default;
    IParticleSystem(const IParticleSystem&) = delete;
    IParticleSystem& operator=(const IParticleSystem&) = delete;
    virtual ~IParticleSystem() = default;

    // Completes the pending update jobs of every particle system (not their geometry jobs); the
    // renderer update calls it before it reads particles.
    virtual void CompleteAllPendingJobs() = 0;
};
