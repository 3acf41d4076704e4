#pragma once
// How much of the emitter's velocity the particles take: the velocity the emitter had at each
// particle's birth, or its current velocity on every pass, scaled by a curve over the particle's
// lifetime. Acts only while the system simulates in world space; in local space the particles
// move with the emitter anyway.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct ParticlePlaybackState;
struct ParticleSystemMainSettings;

class InheritVelocityModule : public ParticleSystemModule
{
  public:
    // 0: the emitter velocity at birth, 1: the current emitter velocity.
    static constexpr int32_t kModeInitial = 0;
    static constexpr int32_t kModeCurrent = 1;
    // The constant of the per-particle random share.
    static constexpr uint32_t kRandomSalt = 3401255u;

    explicit InheritVelocityModule(MemLabelId label) : m_Curve(label) { ResetToDefaults(); }
    static const char* GetTypeString() { return "InheritVelocityModule"; }

    // The defaults of a new component.
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Whether new particles keep the emitter velocity of their birth for a curve share later.
    bool NeedsBirthVelocity() const;
    // At emission, in world space: a constant share of the emitter velocity goes into the
    // velocity of the new particles of [first, end) once; with a curve the emitter velocity is
    // kept in their birth-velocity stream.
    void InitializeNewParticles(const ParticleSystemMainSettings& settings, ParticleStore& store, size_t first,
                                size_t end, const Vector3f& emitterVelocity) const;
    // Adds the share of the emitter velocity to the animated velocity of [first, end).
    void Update(const ParticleSystemMainSettings& settings, const ParticlePlaybackState& state, ParticleStore& store,
                size_t first, size_t end) const;

    MinMaxCurve m_Curve;
    int32_t m_Mode = kModeInitial;
};

template <typename TransferFunction> void InheritVelocityModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    ParticleModuleTransferDetail::TransferValueThen(transfer, "m_Mode", m_Mode, kModeInitial, kModeCurrent);
    TransferSignedCurve(transfer, "m_Curve", m_Curve);
}

class InheritVelocityModulePropertyBindings final : public ModuleCurvePropertyBindings
{
  public:
    InheritVelocityModulePropertyBindings();

  private:
    ModuleCurveProperties GetHead(ParticleSystem& system) const override;
    void AfterWrite(ParticleSystem& system) const override;
};
