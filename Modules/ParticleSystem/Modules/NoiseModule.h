#pragma once
// Turbulence: each particle's animated velocity (and optionally rotation and size) is pushed by
// the curl-noise vector at its position, scaled by strength curves over its age. Settings are
// written on the main thread after the system's jobs completed; the noise jobs only read them.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;
struct ParticleSystemMainSettings;

class NoiseModule : public ParticleSystemModule
{
  public:
    static constexpr uint32_t kStrengthSalt = 1054653076u;
    static constexpr uint32_t kPositionSalt = 3078415258u;
    static constexpr uint32_t kRotationSalt = 2838228427u;
    static constexpr uint32_t kSizeSalt = 946354863u;
    static constexpr int32_t kMaxParticlesPerJob = 500;

    explicit NoiseModule(MemLabelId label);
    static const char* GetTypeString() { return "NoiseModule"; }

    void ResetToDefaults();
    void ResetScrollOffset() { scrollOffset = 0.0f; }

    // Every kind leaves the fields in their ranges; scrollOffset is not stored.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Noise for [first, end); the four time steps are those of one group. firstPass advances the
    // scroll (once per simulation step). Returns after every noise job of the call finished.
    void Update(const ParticleSystemMainSettings& settings, ParticleStore& store, size_t first, size_t end,
                const float timeStep[4], bool firstPass, float systemTime);
    // Scales the sizes by the last noise; earlierSizes: the size arrays already hold this pass's
    // sizes. Skipped while the store lacks the last noise or the size arrays.
    void UpdateSize(ParticleStore& store, bool earlierSizes, size_t first, size_t end) const;

    MinMaxCurve strength;
    MinMaxCurve strengthY;
    MinMaxCurve strengthZ;
    float frequency = 0.5f;
    bool separateAxes = false;
    bool damping = true;
    int32_t octaves = 1;
    float octaveMultiplier = 0.5f;
    float octaveScale = 2.0f;
    int32_t quality = 2;
    MinMaxCurve scrollSpeed;
    MinMaxCurve remap;
    MinMaxCurve remapY;
    MinMaxCurve remapZ;
    bool remapEnabled = false;
    MinMaxCurve positionAmount;
    MinMaxCurve rotationAmount;
    MinMaxCurve sizeAmount;
    float scrollOffset = 0.0f; // run-time only
};

// Index 0 the switch; the strength, scroll and remap curves' scalars clamped to ±100000, the
// amounts' unclamped; frequency, damping and the octave factors.
class NoiseModulePropertyBindings final : public ModulePropertyTable
{
  public:
    NoiseModulePropertyBindings();

  private:
    float ReadValue(ParticleSystem& system, uint32_t index) const override;
    void WriteValue(ParticleSystem& system, uint32_t index, float value) const override;
};

template <typename TransferFunction> void NoiseModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    TransferSignedCurve(transfer, "strength", strength);
    TransferSignedCurve(transfer, "strengthY", strengthY);
    TransferSignedCurve(transfer, "strengthZ", strengthZ);
    transfer.Transfer("separateAxes", separateAxes);
    transfer.Align();
    TransferDurationFloat(transfer, "frequency", frequency);
    transfer.Transfer("damping", damping);
    transfer.Align();
    TransferIntOneToFour(transfer, "octaves", octaves);
    TransferUnitFloat(transfer, "octaveMultiplier", octaveMultiplier);
    ParticleModuleTransferDetail::TransferValueThen(transfer, "octaveScale", octaveScale, 1.0f, 4.0f);
    TransferIntZeroToTwo(transfer, "quality", quality);
    TransferSignedCurve(transfer, "scrollSpeed", scrollSpeed);
    TransferSignedCurve(transfer, "remap", remap);
    TransferSignedCurve(transfer, "remapY", remapY);
    TransferSignedCurve(transfer, "remapZ", remapZ);
    transfer.Transfer("remapEnabled", remapEnabled);
    transfer.Align();
    TransferCurve(transfer, "positionAmount", positionAmount);
    TransferCurve(transfer, "rotationAmount", rotationAmount);
    TransferCurve(transfer, "sizeAmount", sizeAmount);
}
