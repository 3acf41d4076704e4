#pragma once
// Small pieces every render loop shares: the draw-state comparisons that tell a loop whether the
// next draw may join the pending batch, and the setters of the seven spherical-harmonics probe
// vectors. They run on the thread of the render job that owns the batcher and pass context.
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class InstancingProps;
class RenderNodeBatcher;
class ShaderPropertySheet;
class Shader;
class SharedMaterialData;
struct BuiltinParamValues;
struct RenderNode;
struct RenderNodeCustomProps;
struct ShaderPassContext;
namespace Qarn
{
class Pass;
}

// Why a draw cannot join the pending batch; 0 when it can.
enum BatchBreakReason : int32_t
{
    kBatchBreakNone = 0,
    kBatchBreakFlags = 1,
    kBatchBreakMaterial = 3,
    kBatchBreakPass = 4,
    kBatchBreakMirroredWinding = 5,
    kBatchBreakOtherFlag = 6,
    kBatchBreakNodeMode = 1,
    kBatchBreakNoInstancingLayout = 12,
    kBatchBreakBlockNotInstanceable = 13,
    kBatchBreakValues = 14,
};

enum DrawKeyFlags : uint32_t
{
    kDrawKeySubShaderMask = 0x7FFF,
    kDrawKeyMirroredWinding = 1u << 15,
    kDrawKeyLODFade = 1u << 16,
    kDrawKeyLODFadeNegative = 1u << 17,
    kDrawKeyOther = 1u << 18,
};

// What consecutive draws are compared by.
struct DrawKey
{
    const SharedMaterialData* material = nullptr;
    const Shader* shader = nullptr;
    const Qarn::Pass* pass = nullptr;
    uint32_t flags = 0;
    uint16_t values[2] = {0xFFFF, 0xFFFF};
};

// The shader is not compared: the material's shared data decides it.
int32_t CompareDrawKeys(const DrawKey& a, const DrawKey& b);

// The key of drawing a node's sub-shader pass: its state, winding and LOD-fade flags.
DrawKey MakeNodeDrawKey(const RenderNode& node, const SharedMaterialData* material, const Shader* shader,
                        const Qarn::Pass* pass, int32_t subShader);

// What an instanced batch remembers of its property blocks.
struct PropertyBlockBatchState
{
    // Bits 0-1: the node mode is checked when either is set.
    uint8_t modeCheck = 0;
    // Bits 1-2 of the mode word of the node that started the batch.
    int32_t mode = 0;
    // The property-block hash of the batch's first node.
    uint32_t hash = 0;
    // Null when the batch is not instanced.
    const InstancingProps* instancing = nullptr;
    // The last block tested against the layout, and whether it fitted.
    const ShaderPropertySheet* testedBlock = nullptr;
    bool testedBlockFits = false;
};

int32_t CheckPropertyBlockCompatible(PropertyBlockBatchState& batchState, const RenderNodeCustomProps& nodeBlock,
                                     int32_t nodeMode);

constexpr int32_t kProbeVectorCount = 7;

// The device's built-in vector index of probe vector i ("vorun_SHAr" ... "vorun_SHC").
int32_t GetProbeVectorBuiltin(int32_t i);

// Sets or clears LIGHTPROBE_SH, writes the vectors into the device block and into the batcher's
// pending properties as colour-aware vectors under their built-in ids; reserveFirst makes room for
// the seven properties before adding them.
void SetProbeVectorsToSheet(RenderNodeBatcher& batcher, ShaderPassContext& passContext,
                            const Vector4f vectors[kProbeVectorCount], bool enabled, bool reserveFirst = false);
// The seven vectors as a sheet carries them: the defaults (kDefaultSHShaderConstants), each
// replaced by the sheet's vector stored under that vector's built-in id; a null sheet gives the
// defaults.
void GetSHShaderConstantsFromSheet(Vector4f out[kProbeVectorCount], const ShaderPropertySheet* sheet);
// The keyword and the device block only.
void SetProbeVectorsToDevice(BuiltinParamValues& block, ShaderPassContext& passContext,
                             const Vector4f vectors[kProbeVectorCount], bool enabled);

// The spherical-harmonics vectors a draw reads, with the LIGHTPROBE_SH keyword's state.
struct ProbeVectors
{
    Vector4f values[kProbeVectorCount];
    bool enabled;

    bool operator==(const ProbeVectors& other) const;
};
// The probe vectors of the next draws: a draw that keeps the applied pass uploads only its per-draw
// properties, so they go there too, the pending batch flushed first; unless the pending batch
// carries them per instance: then they go into the device block only, which its next instance
// reads, and the batch stays pending.
void SetProbeVectorsForDraw(RenderNodeBatcher& batcher, ShaderPassContext& passContext, const ProbeVectors& vectors);

// The probe vectors a loop last gave its batcher; starts at the defaults (all zero but
// "vorun_SHC" = (0, 0, 0, 1)), which the loops skip re-sending.
struct ProbeVectorState
{
    Vector4f vectors[kProbeVectorCount];
    bool holdsDefaults = true;
    RenderNodeBatcher* batcher = nullptr;
    BuiltinParamValues* block = nullptr;
    ShaderPassContext* passContext = nullptr;
    void* extra = nullptr;

    void Init(RenderNodeBatcher* owner, BuiltinParamValues* deviceBlock, ShaderPassContext* context, void* data);
    static void GetDefaults(Vector4f vectors[kProbeVectorCount]);
};
