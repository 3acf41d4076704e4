#pragma once
// Rotation over the particles' lifetime: an angular velocity in radians per second taken at each
// particle's normalised age, about z or, with separateAxes, about each axis. Each pass the
// angular velocity is cleared and rebuilt; the step turns the particles by it.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;

class RotationModule : public ParticleSystemModule
{
  public:
    // The per-particle random constant of the magnitude; the direction's is the main module's.
    static constexpr uint32_t kMagnitudeSalt = 1793934638u;

    explicit RotationModule(MemLabelId label) : x(label), y(label), curve(label) { ResetToDefaults(); }
    static const char* GetTypeString() { return "RotationModule"; }

    // The defaults of a new component: π/4 per second about z.
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Adds the angular velocity of [first, end); a particle turns backwards when its direction
    // value is at most directionChance. Nothing without angular velocity streams.
    void Update(ParticleStore& store, size_t first, size_t end, float directionChance) const;
    // Turns the new particles of [first, end) by the angle of their age so far.
    void InitializeNewParticles(ParticleStore& store, size_t first, size_t end, float directionChance) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve; // about z
    bool separateAxes = false;
};

template <typename TransferFunction> void RotationModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    TransferCurve(transfer, "x", x);
    TransferCurve(transfer, "y", y);
    TransferCurve(transfer, "curve", curve);
    transfer.Transfer("separateAxes", separateAxes);
    transfer.Align();
}

class RotationModulePropertyBindings final : public ModuleCurvePropertyBindings
{
  public:
    RotationModulePropertyBindings();

  private:
    ModuleCurveProperties GetHead(ParticleSystem& system) const override;
};
