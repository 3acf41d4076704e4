#pragma once
// Force over the particles' lifetime: an acceleration per axis over normalised age, in the
// system's local space or in world space. The module's generator is written only by Update with
// randomizePerFrame, inside the system's own update (never two at once).
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;

class ForceModule : public ParticleSystemModule
{
  public:
    // The constant of the per-particle random values of x, y and z.
    static constexpr uint32_t kRandomSalt = 0x12460F3Bu;

    explicit ForceModule(MemLabelId label) : x(label), y(label), z(label) { ResetToDefaults(); }
    static const char* GetTypeString() { return "ForceModule"; }

    // The defaults of a new component; the generator is left as it is.
    void ResetToDefaults();
    // Lane i of the generator starts from seed + 367·i.
    void SeedRandom(uint32_t seed) { Rand4::SetSeed(m_Random, seed); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Adds dt × (moduleToSimulation × force) to the velocity of the particles of [first, end), dt
    // the lane's own of the group's four time steps.
    void Update(const Matrix3x3f& moduleToSimulation, ParticleStore& store, size_t first, size_t end,
                const float timeStep[4]);
    // Moves the new particles of [first, end) and sets their velocity as if the force had acted
    // since birth. A particle without end to its lifetime (inverse lifetime 0) is left alone.
    void InitializeNewParticles(const Matrix3x3f& moduleToSimulation, ParticleStore& store, size_t first,
                                size_t end) const;
    // How far the force moves a particle within `lifetime` seconds; in world space taken through
    // `matrix`.
    MinMaxAABB GetDisplacementBounds(const Matrix4x4f& matrix, float lifetime) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
    // A new random force every step rather than one per particle.
    bool randomizePerFrame = false;
    Rand4 m_Random;
};

template <typename TransferFunction> void ForceModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    TransferCurve(transfer, "x", x);
    TransferCurve(transfer, "y", y);
    TransferCurve(transfer, "z", z);
    transfer.Transfer("inWorldSpace", inWorldSpace);
    transfer.Transfer("randomizePerFrame", randomizePerFrame);
    transfer.Align();
}

class ForceModulePropertyBindings final : public ModuleCurvePropertyBindings
{
  public:
    ForceModulePropertyBindings();

  private:
    ModuleCurveProperties GetHead(ParticleSystem& system) const override;
    float GetTailValue(ParticleSystem& system, uint32_t index) const override;
    void SetTailValue(ParticleSystem& system, uint32_t index, float value) const override;
};
