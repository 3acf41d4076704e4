#pragma once
// Two extra four-float values per particle for the renderer's vertex streams, recomputed on every
// pass from each particle's age and seed: per stream nothing, a vector of 1 to 4 curves, or a
// colour from a gradient. Writes only the custom data streams, which the component creates while
// a stream's mode is not disabled.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

class ParticleStore;

enum CustomDataMode : int32_t
{
    kCustomDataModeDisabled = 0,
    kCustomDataModeVector = 1,
    kCustomDataModeColor = 2,
};

class CustomDataModule : public ParticleSystemModule
{
  public:
    static constexpr int kStreamCount = 2;
    static constexpr int kComponentCount = 4;
    // Component j of vector stream s draws with kVectorSalt + 4s + j, colour stream s with
    // kColorSalt − s.
    static constexpr uint32_t kVectorSalt = 0x73A7F7BBu;
    static constexpr uint32_t kColorSalt = 0x73A7F7BAu;

    explicit CustomDataModule(MemLabelId label);
    static const char* GetTypeString() { return "CustomDataModule"; }

    // The defaults of a new component: both streams disabled, four constant-0 components, white.
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // Writes the streams of the particles of [first, end) that the modes ask for.
    void Update(ParticleStore& store, size_t first, size_t end) const;

    int32_t mode[kStreamCount];
    int32_t vectorComponentCount[kStreamCount];
    MinMaxCurve vector[kStreamCount][kComponentCount];
    MinMaxGradient color[kStreamCount];
};

template <typename TransferFunction> void CustomDataModule::Transfer(TransferFunction& transfer)
{
    static const char* const kModeKeys[kStreamCount] = {"mode0", "mode1"};
    static const char* const kCountKeys[kStreamCount] = {"vectorComponentCount0", "vectorComponentCount1"};
    static const char* const kColorKeys[kStreamCount] = {"color0", "color1"};
    static const char* const kVectorKeys[kStreamCount][kComponentCount] = {
        {"vector0_0", "vector0_1", "vector0_2", "vector0_3"}, {"vector1_0", "vector1_1", "vector1_2", "vector1_3"}};
    ParticleSystemModule::Transfer(transfer);
    for (int s = 0; s < kStreamCount; ++s)
    {
        TransferIntZeroToTwo(transfer, kModeKeys[s], mode[s]);
        TransferIntOneToFour(transfer, kCountKeys[s], vectorComponentCount[s]);
        transfer.Transfer(kColorKeys[s], color[s]);
        for (int j = 0; j < kComponentCount; ++j)
            TransferCurve(transfer, kVectorKeys[s][j], vector[s][j]);
    }
}

// Index 0 the switch, 1 + 8s + 2j and 2 + 8s + 2j the scalars of vector[s][j], then from 17 the
// colours' minColor and maxColor channels, stream 0 first; nothing is clamped.
class CustomDataModulePropertyBindings final : public ModuleCurvePropertyBindings
{
  public:
    CustomDataModulePropertyBindings();

  private:
    ModuleCurveProperties GetHead(ParticleSystem& system) const override;
    float GetTailValue(ParticleSystem& system, uint32_t index) const override;
    void SetTailValue(ParticleSystem& system, uint32_t index, float value) const override;
};
