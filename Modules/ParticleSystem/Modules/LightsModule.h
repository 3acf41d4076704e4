#pragma once
// Real-time lights attached to a share of the particles: which new particles carry a light
// (evenly every 1 / ratio-th one, or each with probability ratio), and the settings by which each
// copy of the template light follows its particle's colour, size and age. The generator and the
// accumulator are written by emission in the system's update job, or on the main thread after
// its jobs completed.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;

class LightsModule : public ParticleSystemModule
{
  public:
    // The constants of the per-particle random values of the two curves.
    static constexpr uint32_t kRangeSalt = 0xAAA0982Au;     // −1432315862
    static constexpr uint32_t kIntensitySalt = 0x5B5B290Au; // 1532700938

    explicit LightsModule(MemLabelId label) : rangeCurve(label), intensityCurve(label) { ResetToDefaults(); }
    static const char* GetTypeString() { return "LightsModule"; }

    // The defaults of a new component and a fresh accumulator; the template light and the
    // generator stay as they are.
    void ResetToDefaults();
    // The generator from the system's seed, the accumulator back to 0.
    void SeedRandom(uint32_t seed);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Sets the light flag of the first n particles from first on the module's rule, in order, and
    // clears it for the rest up to end. The store carries light flags.
    void AssignLights(ParticleStore& store, size_t first, size_t end, size_t n);

    // The factor by which a particle's size scales its light's range: the x size, or with 3D
    // sizes √(x·y), or the cube root of x·y·z when the renderer draws meshes.
    static float SizeRangeFactor(float x, float y, float z, bool sizes3D, bool cubeRoot);

    InstanceID light = kInstanceIDNone;
    float ratio = 0.0f;
    bool randomDistribution = true;
    // The light takes the particle's colour, its range the particle's size and its intensity
    // the particle's alpha.
    bool color = true;
    bool range = true;
    bool intensity = true;
    MinMaxCurve rangeCurve;
    MinMaxCurve intensityCurve;
    int32_t maxLights = 20;
    Rand m_Random;
    float m_RatioAccumulator = 0.0f;
};

template <typename TransferFunction> void LightsModule::Transfer(TransferFunction& transfer)
{
    ParticleSystemModule::Transfer(transfer);
    TransferUnitFloat(transfer, "ratio", ratio);
    transfer.TransferObjectReference("light", "PPtr<Light>", light);
    transfer.Transfer("randomDistribution", randomDistribution);
    transfer.Transfer("color", color);
    transfer.Transfer("range", range);
    transfer.Transfer("intensity", intensity);
    TransferNonNegativeCurve(transfer, "rangeCurve", rangeCurve);
    TransferNonNegativeCurve(transfer, "intensityCurve", intensityCurve);
    TransferNonNegativeInt(transfer, "maxLights", maxLights);
}

class LightsModulePropertyBindings final : public ModulePropertyTable
{
  public:
    LightsModulePropertyBindings();

  private:
    float ReadValue(ParticleSystem& system, uint32_t index) const override;
    void WriteValue(ParticleSystem& system, uint32_t index, float value) const override;
};
