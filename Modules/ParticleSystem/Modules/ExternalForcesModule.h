#pragma once
// Forces of the scene's wind zones on the particles: a directional zone accelerates along its
// forward axis, a spherical one pulls toward (or pushes from) its centre, fading to nothing at
// its radius; each zone's strength pulses over time. The zones are read on the main thread into
// the step's context before the update runs; the update reads only that snapshot.
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct ParticlePlaybackState;
struct ParticleSystemMainSettings;
struct ParticleUpdateContext;
struct WindZoneListNode;

// One wind zone as the step sees it, in world space.
struct ForceSourceSnapshot
{
    Vector3f position;
    // The zone's third axis, scale included.
    Vector3f forward;
    int32_t mode;
    float radius;
    // The main strength with the pulse applied.
    float strength;
};

class ExternalForcesModule : public ParticleSystemModule
{
  public:
    explicit ExternalForcesModule(MemLabelId) { ResetToDefaults(); }
    static const char* GetTypeString() { return "ExternalForcesModule"; }

    // The defaults of a new component.
    void ResetToDefaults()
    {
        enabled = false;
        multiplier = 1.0f;
    }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer("multiplier", multiplier);
    }

    // Sizes the context's source list to the zones of the list and sets the pulse time from the
    // time manager (0 without one). Main thread.
    static void GatherForceSources(ParticleUpdateContext& context, const WindZoneListNode& zones);
    // Takes each zone's transform, mode, radius and pulsed strength, in list order; a zone without
    // a transform is kept with no strength. Main thread.
    static void FillForceSources(ParticleUpdateContext& context, const WindZoneListNode& zones);
    // The strength of a zone at time t: main × (1 + magnitude × the mean of three cosines).
    static float PulsedStrength(float mainStrength, float pulseMagnitude, float pulseFrequency, float time);

    // Adds dt × strength × multiplier of every source to the velocity of [first, end), dt the
    // lane's own of the group's four time steps.
    void Update(const ParticleUpdateContext& context, const ParticleSystemMainSettings& settings,
                const ParticlePlaybackState& state, ParticleStore& store, size_t first, size_t end,
                const float timeStep[4]) const;

    // velocity += direction × k, k per lane; the direction is not normalised.
    static void ApplyDirectional(ParticleStore& store, size_t first, size_t end, const Vector3f& direction,
                                 const float k[4]);
    // velocity += k × (1 − f²) toward the centre, f the distance over the radius clamped to 1;
    // nothing for a particle at the centre.
    static void ApplySpherical(ParticleStore& store, size_t first, size_t end, const Vector3f& centre, const float k[4],
                               float radius);

    // Scales every source's strength; any value is kept.
    float multiplier = 1.0f;
};

class ExternalForcesModulePropertyBindings final : public ModulePropertyTable
{
  public:
    ExternalForcesModulePropertyBindings();

  private:
    float ReadValue(ParticleSystem& system, uint32_t index) const override;
    void WriteValue(ParticleSystem& system, uint32_t index, float value) const override;
};
