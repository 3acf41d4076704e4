#pragma once
// Velocity over the particles' lifetime: a linear velocity per axis added to the animated
// velocity each pass, in local or world space, and a speed modifier on each particle's whole
// velocity, and an orbit: a turn about an offset centre and a radial push, added per unit of
// time.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/Modules/VelocityKernels.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;

// The orbit's frames in the kernels' columns, from the module-space pair: in world simulation the
// system's own axes and centre (forward the world-to-local matrix, back the local-to-world
// rotation and scale); otherwise the identity.
OrbitalTransforms BuildOrbitalTransforms(bool simulatesInWorld, const Matrix4x4f& localToWorld,
                                         const Matrix4x4f& worldToLocal);

class VelocityModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kLinearSalt = kParticleRandom_Linear;
    static constexpr uint32_t kSpeedModifierSalt = kParticleRandom_SpeedModifier;

    explicit VelocityModule(MemLabelId label);
    static const char* GetTypeString() { return "VelocityModule"; }

    // The defaults of a new component: disabled, no velocity, a speed modifier of 1.
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Whether x, y and z are in one mode, as Update needs.
    bool AxesShareMode() const { return x.GetMode() == y.GetMode() && x.GetMode() == z.GetMode(); }
    // The speed modifiers of [first, end) when the store keeps them, the linear velocity
    // (moduleToSimulation × v) added to their animated velocity, then the orbital velocity over
    // the four time steps of a group (lane k for the particles first + k, first + k + 4, ...)
    // when an orbital or radial speed is set. With x, y and z in different modes it logs an error
    // and does nothing.
    void Update(const Matrix3x3f& moduleToSimulation, const OrbitalTransforms& orbit, ParticleStore& store,
                size_t first, size_t end, const float timeStep[4]) const;
    // New particles of [first, end): moved by the linear velocity's integral since birth, their
    // animated velocity given the velocity at their age.
    void InitializeNewParticles(const Matrix3x3f& moduleToSimulation, ParticleStore& store, size_t first,
                                size_t end) const;

    // The displacement x, y and z can add over a lifetime of t seconds, in the system's local
    // axes: world-space velocities are turned and scaled by worldToLocal (its translation left
    // out). The orbital, offset, radial and speed-modifier curves take no part.
    void CalculateProceduralBounds(MinMaxAABB& box, const Matrix4x4f& worldToLocal, float t) const;

  private:
    void ApplyLinear(const Matrix3x3f& moduleToSimulation, ParticleStore& store, size_t first, size_t end) const;

  public:
    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    // The orbital, offset and radial curves live under the particles' own label.
    MinMaxCurve orbitalX;
    MinMaxCurve orbitalY;
    MinMaxCurve orbitalZ;
    MinMaxCurve orbitalOffsetX;
    MinMaxCurve orbitalOffsetY;
    MinMaxCurve orbitalOffsetZ;
    MinMaxCurve radial;
    MinMaxCurve speedModifier;
    bool inWorldSpace = false;
};

template <typename TransferFunction> void VelocityModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    TransferCurve(transfer, "x", x);
    TransferCurve(transfer, "y", y);
    TransferCurve(transfer, "z", z);
    TransferCurve(transfer, "orbitalX", orbitalX);
    TransferCurve(transfer, "orbitalY", orbitalY);
    TransferCurve(transfer, "orbitalZ", orbitalZ);
    TransferCurve(transfer, "orbitalOffsetX", orbitalOffsetX);
    TransferCurve(transfer, "orbitalOffsetY", orbitalOffsetY);
    TransferCurve(transfer, "orbitalOffsetZ", orbitalOffsetZ);
    TransferCurve(transfer, "radial", radial);
    TransferCurve(transfer, "speedModifier", speedModifier);
    transfer.Transfer("inWorldSpace", inWorldSpace);
    transfer.Align();
}

class VelocityModulePropertyBindings final : public ModuleCurvePropertyBindings
{
  public:
    VelocityModulePropertyBindings();

  private:
    ModuleCurveProperties GetHead(ParticleSystem& system) const override;
};
