#pragma once
// Texture-sheet animation: which frame of a grid of tiles or of a sprite list each particle
// shows. The module never changes stored particle data; at draw time it computes one frame
// position per particle, the progress in [0, 1) through all frames of the sheet, which the
// renderer turns into the frame floor(position × frame count).
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTables.h"
#include "Modules/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Modules/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstddef>
#include <cstdint>
#include <limits>

class ParticleStore;

// One frame of sprite mode.
struct SpriteData
{
    static const char* GetTypeString() { return "SpriteData"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferObjectReference("sprite", "PPtr<Object>", sprite);
    }

    InstanceID sprite = kInstanceIDNone; // any object; only sprites count
};

class UVModule : public ParticleSystemModule
{
  public:
    static constexpr int32_t kModeGrid = 0;
    static constexpr int32_t kModeSprites = 1;
    static constexpr int32_t kAnimationWholeSheet = 0;
    static constexpr int32_t kAnimationSingleRow = 1;
    // The constants of the per-particle random values.
    static constexpr uint32_t kFrameOverTimeSalt = 0x13740583u;
    static constexpr uint32_t kStartFrameSalt = 0x56B3DBB0u;
    static constexpr uint32_t kRowSalt = 0xAF502044u;

    explicit UVModule(MemLabelId label) : frameOverTime(label), startFrame(label), sprites(label) { Reset(); }
    static const char* GetTypeString() { return "UVModule"; }

    // The defaults of a new component; the sprite list keeps exactly one entry (its first, or a
    // null one).
    void Reset();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // rowIndex into [0, tilesY - 1].
    void CheckConsistency();

    // out[i] = the frame position of particle i, for every entry of the count rounded up to a
    // multiple of 4 (out has that room). One kernel per call, by the layout and the two curves'
    // modes. Geometry job.
    void Update(const ParticleStore& store, float* out) const;

    int32_t mode = kModeGrid;
    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = kAnimationWholeSheet;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    // Bit 0 the frame's coordinates, bit 1 the next frame's with the blend fraction.
    int32_t uvChannelMask = -1;
    float flipU = 0.0f;
    float flipV = 0.0f;
    bool randomRow = true;
    dynamic_array<SpriteData> sprites;
};

template <typename TransferFunction> void UVModule::Transfer(TransferFunction& transfer)
{
    using ParticleModuleTransferDetail::TransferCurveThen;
    using ParticleModuleTransferDetail::TransferValueThen;
    ParticleSystemModule::Transfer(transfer);
    TransferValueThen(transfer, "mode", mode, 0, 1);
    TransferCurveThen(transfer, "frameOverTime", frameOverTime, ClampMinMaxCurveBelowOne);
    TransferCurveThen(transfer, "startFrame", startFrame, ClampMinMaxCurveBelowOne);
    TransferPositiveInt(transfer, "tilesX", tilesX);
    TransferPositiveInt(transfer, "tilesY", tilesY);
    TransferValueThen(transfer, "animationType", animationType, 0, 1);
    transfer.Transfer("rowIndex", rowIndex);
    TransferValueThen(transfer, "cycles", cycles, 1.0f, std::numeric_limits<float>::infinity());
    transfer.Transfer("uvChannelMask", uvChannelMask);
    TransferUnitFloat(transfer, "flipU", flipU);
    TransferUnitFloat(transfer, "flipV", flipV);
    transfer.Transfer("randomRow", randomRow);
    transfer.Align();
    transfer.Transfer("sprites", sprites);
    transfer.Align();
}

class UVModulePropertyBindings final : public ModuleCurvePropertyBindings
{
  public:
    UVModulePropertyBindings();

  private:
    ModuleCurveProperties GetHead(ParticleSystem& system) const override;
    void AfterWrite(ParticleSystem& system) const override;
};
