#pragma once
// The particle system component: it owns the main settings, the playback state, the module
// block and the particle store. The store is reference counted because geometry jobs may still
// draw it after the component is gone; the module block goes with the store at its last
// reference. Main thread.
#include "Modules/ParticleSystem/ParticlePlaybackState.h"
#include "Modules/ParticleSystem/ParticleStore.h"
#include "Modules/ParticleSystem/ParticleSystemMainSettings.h"
#include "Modules/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/BaseClasses/Component.h"

#include <cstdint>

class TypeRegistry;

class ParticleSystem : public Vorun::Component
{
    DECLARE_OBJECT_CLASS(ParticleSystem)
  public:
    static constexpr PersistentTypeID kClassID = 198;
    static constexpr int32_t kStoredVersion = 5;

    explicit ParticleSystem(MemLabelId label);
    ~ParticleSystem() override;
    DECLARE_TRANSFER_FIELDS();

    // prewarm only while looping; a prewarmed system starts without delay.
    void CheckConsistency() override;

    // Whether the system still shows anything at time now (seconds of game time) after it was culled
    // or stopped emitting: a finished cycle or the end of emission plus the longest start lifetime.
    bool IsAliveAt(double now) const;
    // No particles, no trigger lists or bits, no cull or stop time.
    void Clear();

    // Drops one reference to a store; the last frees it together with its module block.
    static void ReleaseParticles(ParticleStore* store, ParticleSystemModules* modules, MemLabelId label);

    ParticleStore& GetParticles() { return *m_Particles; }
    ParticleSystemMainSettings& GetMainSettings() { return *m_MainSettings; }
    ParticlePlaybackState& GetState() { return *m_State; }
    ParticleSystemModules& GetModules() { return *m_Modules; }
    int32_t GetUpdateListIndex() const { return m_UpdateListIndex; }

  private:
    template <typename Transfer> friend void TransferParticleSystemLayout(ParticleSystem& system, Transfer& transfer);

    ParticleStore* m_Particles;
    ParticleSystemMainSettings* m_MainSettings;
    ParticlePlaybackState* m_State;
    ParticleSystemModules* m_Modules;
    int32_t m_CollisionQuality = 0;
    int32_t m_CollisionQueryInterval = 0;
    int32_t m_CollisionQueryCountdown = 0;
    int32_t m_CollisionQueryBudget = 0;
    int32_t m_UpdateListIndex = -1;
    bool m_HasPendingJob = false;
};

void RegisterParticleSystemClass(TypeRegistry& registry);
