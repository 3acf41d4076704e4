#pragma once
// The main module: start values of new particles, gravity and the particle limit.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleInheritedProperties.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <type_traits>

class ParticleStore;
struct ParticlePlaybackState;
struct ParticleSystemMainSettings;

// One batch of emitted particles: particle i is baseAge + step (offset + i) seconds old at the end
// of the pass while i < rateCount, baseAge old otherwise.
struct ParticleEmissionBatch
{
    float time = 0.0f; // within the cycle, seconds
    float baseAge = 0.0f;
    float offset = 0.0f;
    float step = 0.0f;
    size_t count = 0;
    uint64_t rateCount = 0;
};

class InitialModule : public ParticleSystemModule
{
  public:
    explicit InitialModule(MemLabelId label);
    static const char* GetTypeString() { return "InitialModule"; }

    // The defaults of a new component.
    void ResetToDefaults();

    // The start values of one emission batch's particles, appended at count four at a time from
    // the module's random lanes: at the emitter's origin, leaving along its z axis (the start
    // speed scales it later), aged as the batch says, with their lifetime, size, rotation, colour
    // and random seed. A group of four that would be dead at birth is not appended. The store is
    // sized for the whole batch; count grows by the particles appended.
    void SpawnParticles(const ParticleSystemMainSettings& settings, ParticleStore& store, const Matrix4x4f& emitter,
                        const ParticleEmissionBatch& batch, size_t& count);
    // Lane k takes the system's seed + 367 k.
    void ReseedRandom(const ParticleSystemMainSettings& settings);
    // The per-pass work on [first, end): gravity scaled by the modifier at the system's normalised
    // time, the animated velocity cleared and, with rotating modules, the angular velocity.
    void Update(const ParticleSystemMainSettings& settings, const ParticlePlaybackState& state, ParticleStore& store,
                size_t first, size_t end, const float timeStep[4], bool rotating) const;
    // The gravity the modifier scales: none while the modifier's scalar is 0, the physics scene's
    // while a physics module runs, else the standard 9.81 downwards, with a warning once per run.
    Vector3f GetGravity() const;
    // Whether this run has warned that gravity falls back to the standard value.
    static std::atomic<bool> s_GravityFallbackWarned;
    // The overrides of the next SpawnParticles calls; the neutral record restores them.
    void SetEmitOverrides(const ParticleInheritedProperties& overrides) { emitOverrides = overrides; }

    // Every kind clamps each field right after it; checked reads convert the older layouts.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    // Every field into its range; the curves' polynomial forms are rebuilt where a scalar moved.
    void Clamp();

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startSizeY;
    MinMaxCurve startSizeZ;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation; // about z
    MinMaxCurve gravityModifier;
    float randomizeRotationDirection = 0.0f;
    int32_t maxNumParticles = 1000;
    bool size3D = false;
    bool rotation3D = false;
    // Read from older layouts only; the component moves it into the inherit-velocity module.
    float inheritVelocity = 0.0f;
    Rand4 m_Random;
    // Neutral except while a sub-emitter request emits.
    ParticleInheritedProperties emitOverrides;
};

// The main module's table, which also serves three main settings: "looping", "simulationSpeed"
// and "startDelay".
class InitialModulePropertyBindings final : public ModulePropertyTable
{
  public:
    InitialModulePropertyBindings();

  private:
    float ReadValue(ParticleSystem& system, uint32_t index) const override;
    void WriteValue(ParticleSystem& system, uint32_t index, float value) const override;
};

template <typename TransferFunction> void InitialModule::Transfer(TransferFunction& transfer)
{
    using ParticleModuleTransferDetail::TransferCurveThen;
    transfer.SetVersion(3);
    // The main module is always on: written as on, and a stored "off" is read and dropped.
    enabled = true;
    ParticleSystemModule::Transfer(transfer);
    enabled = true;
    TransferCurveThen(transfer, "startLifetime", startLifetime,
                      [](MinMaxCurve& c)
                      {
                          c.UpdatePolynomialFlag();
                          c.ClampScalars(0.0001f, std::numeric_limits<float>::infinity());
                      });
    TransferSignedCurve(transfer, "startSpeed", startSpeed);
    transfer.Transfer("startColor", startColor);
    TransferSizeCurve(transfer, "startSize", startSize);
    TransferSizeCurve(transfer, "startSizeY", startSizeY);
    TransferSizeCurve(transfer, "startSizeZ", startSizeZ);
    TransferCurve(transfer, "startRotationX", startRotationX);
    TransferCurve(transfer, "startRotationY", startRotationY);
    TransferCurve(transfer, "startRotation", startRotation);
    TransferUnitFloat(transfer, "randomizeRotationDirection", randomizeRotationDirection);
    TransferNonNegativeInt(transfer, "maxNumParticles", maxNumParticles);
    transfer.Transfer("size3D", size3D);
    transfer.Transfer("rotation3D", rotation3D);
    transfer.Align();

    if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
    {
        // Version 1 kept the inherited velocity here; the component moves it into its module.
        if (transfer.StoredVersionAtMost(1))
            transfer.Transfer("inheritVelocity", inheritVelocity);
    }
    // Up to version 2 gravity was one float, taken as it is.
    if (!TransferCurveOrOldFloat(transfer, 2, "gravityModifier", gravityModifier))
        ClampMinMaxCurveSigned(gravityModifier);
}
