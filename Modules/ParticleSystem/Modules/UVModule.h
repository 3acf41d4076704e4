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
class Renderer;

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

// One frame of the sprite list the renderer reads: the sprite's rectangle in texture coordinates,
// 0.5 - its pivot, and its size over the first sprite's width.
struct ParticleSpriteFrame
{
    float minU = 0.0f;
    float minV = 0.0f;
    float maxU = 0.0f;
    float maxV = 0.0f;
    float pivotOffsetX = 0.0f;
    float pivotOffsetY = 0.0f;
    float sizeX = 1.0f;
    float sizeY = 1.0f;
};
static_assert(sizeof(ParticleSpriteFrame) == 8 * sizeof(float), "the renderer reads 8 floats a frame");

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

    explicit UVModule(MemLabelId label) : frameOverTime(label), startFrame(label), sprites(label), spriteFrames(label)
    {
        ResetToDefaults();
    }
    static const char* GetTypeString() { return "UVModule"; }

    // The defaults of a new component; the sprite list keeps exactly one entry (its first, or a
    // null one).
    void ResetToDefaults();

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);

    // rowIndex into [0, tilesY - 1].
    void CheckConsistency();

    // out[i] = the frame position of particle i, for every entry of the count rounded up to a
    // multiple of 4 (out has that room). One kernel per call, by the layout and the two curves'
    // modes. Geometry job.
    void Update(const ParticleStore& store, float* out) const;

    // In sprite mode, the frame list of the sprites that resolve, with a texture of a non-zero
    // size and a non-empty rectangle, and the first one's texture as the renderer's "_MainTex";
    // all frames show the first sprite when they use more than one texture. Otherwise, or with no
    // such sprite, the property block the module set is removed. Main thread, each time the
    // renderer prepares the system for drawing; done by the updater the particle renderer
    // installs, and nothing without one.
    void UpdateSpriteFrames(Renderer& renderer);
    using SpriteFrameUpdater = void (*)(UVModule& module, Renderer& renderer);
    static void SetSpriteFrameUpdater(SpriteFrameUpdater updater);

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
    // Drawing state, not stored: the frames of sprite mode, and whether the module put a texture
    // into the renderer's property block.
    dynamic_array<ParticleSpriteFrame> spriteFrames;
    bool textureBound = false;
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
