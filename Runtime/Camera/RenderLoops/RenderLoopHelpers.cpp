/*
 * Decides whether the next draw may join the pending batch, and hands spherical-harmonics probe
 * vectors to draws. MakeNodeDrawKey packs a node's state into a key, CompareDrawKeys reports the
 * first difference between two keys, and CheckPropertyBlockCompatible judges property blocks,
 * remembering its last layout test in the batch state. SetProbeVectorsForDraw picks one of two
 * ways for the vectors: the device block alone if the batch carries them per instance, otherwise a
 * flush followed by block and pending properties.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"

#include "Runtime/Camera/RenderLoops/PerDrawShaderState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
// The order is that of every array of probe vectors here: name i belongs to vectors[i].
constexpr const char* kProbeVectorNames[kProbeVectorCount] = {"vorun_SHAr", "vorun_SHAg", "vorun_SHAb", "vorun_SHBr",
                                                              "vorun_SHBg", "vorun_SHBb", "vorun_SHC"};

struct ProbeVectorBuiltins
{
    int32_t index[kProbeVectorCount];

    ProbeVectorBuiltins()
    {
        for (int32_t i = 0; i < kProbeVectorCount; ++i)
            index[i] = BuiltinVectorIndex(kProbeVectorNames[i]);
    }
};

const ProbeVectorBuiltins& GetProbeVectorBuiltins()
{
    static const ProbeVectorBuiltins builtins;
    return builtins;
}

void SetProbeKeyword(ShaderPassContext& passContext, bool enabled)
{
    if (enabled)
        passContext.keywords.Enable(kShaderKeywordLightprobeSH);
    else
        passContext.keywords.Disable(kShaderKeywordLightprobeSH);
}
} // namespace

DrawKey MakeNodeDrawKey(const RenderNode& node, const SharedMaterialData* material, const Shader* shader,
                        const Qarn::Pass* pass, int32_t subShader)
{
    DrawKey key;
    key.material = material;
    key.shader = shader;
    key.pass = pass;
    // The mask keeps the sub-shader out of the flag bits above it: -1 becomes 0x7FFF and sets no
    // other flag.
    key.flags = uint32_t(subShader) & kDrawKeySubShaderMask;
    if ((node.transformType & kRenderNodeOddNegativeScale) != 0)
        key.flags |= kDrawKeyMirroredWinding;
    // Only the presence and sign of a fade are recorded, not its amount: 0.25 and 0.5 give the
    // same flags, while -0.5 sets both fade bits. The values array keeps its 0xFFFF defaults.
    if (node.lodFade != 0.0f)
        key.flags |= kDrawKeyLODFade;
    if (node.lodFade < 0.0f)
        key.flags |= kDrawKeyLODFadeNegative;
    return key;
}

// The order of the tests decides which reason is reported when several things differ.
int32_t CompareDrawKeys(const DrawKey& a, const DrawKey& b)
{
    if (a.material != b.material)
        return kBatchBreakMaterial;
    if (a.pass != b.pass)
        return kBatchBreakPass;
    // Leaves only the bits that differ: 0x8001 against 0x0001 gives 0x8000, a change of winding. A
    // difference in sub-shader or LOD fade alone ends in the general kBatchBreakFlags.
    const uint32_t flagDifference = a.flags ^ b.flags;
    if (flagDifference != 0)
    {
        if ((flagDifference & kDrawKeyMirroredWinding) != 0)
            return kBatchBreakMirroredWinding;
        if ((flagDifference & kDrawKeyOther) != 0)
            return kBatchBreakOtherFlag;
        return kBatchBreakFlags;
    }
    if (a.values[0] != b.values[0] || a.values[1] != b.values[1])
        return kBatchBreakValues;
    return kBatchBreakNone;
}

int32_t CheckPropertyBlockCompatible(PropertyBlockBatchState& batchState, const RenderNodeCustomProps& nodeBlock,
                                     int32_t nodeMode)
{
    // Bits 1-2 of the node's mode are compared: a mode of 6 gives (6 >> 1) & 3 = 3. With both low
    // bits of modeCheck clear, the mode is ignored.
    if ((batchState.modeCheck & 3) != 0 && ((nodeMode >> 1) & 3) != batchState.mode)
        return kBatchBreakNodeMode;
    // Equal hashes are taken as equal blocks, so such a node joins even without instancing. From
    // here on the blocks differ, and only an instancing layout can still bring them together.
    if (nodeBlock.hash == batchState.hash)
        return kBatchBreakNone;
    if (batchState.instancing == nullptr)
        return kBatchBreakNoInstancingLayout;
    // A node without a block has nothing that could fail to fit the layout.
    if (nodeBlock.sheet == nullptr)
        return kBatchBreakNone;
    // The answer is kept for the last block tested, by its address, so a run of nodes sharing one
    // block tests it once. It holds only while that block and the layout stay the same.
    if (nodeBlock.sheet != batchState.testedBlock)
    {
        batchState.testedBlock = nodeBlock.sheet;
        batchState.testedBlockFits = batchState.instancing->IsPropertySheetCompatible(*nodeBlock.sheet);
    }
    return batchState.testedBlockFits ? kBatchBreakNone : kBatchBreakBlockNotInstanceable;
}

// i must lie in 0..6, as it is not checked. Callers have to allow for a negative result.
int32_t GetProbeVectorBuiltin(int32_t i) { return GetProbeVectorBuiltins().index[i]; }

void GetSHShaderConstantsFromSheet(Vector4f out[kProbeVectorCount], const ShaderPropertySheet* sheet)
{
    std::copy(kDefaultSHShaderConstants, kDefaultSHShaderConstants + kProbeVectorCount, out);
    if (sheet == nullptr)
        return;
    // Relies on the seven built-ins having consecutive indices in the order of the names: a
    // vector's slot is its index minus the first, so first + 6 lands in out[6].
    const int32_t first = GetProbeVectorBuiltin(0);
    for (int32_t index = sheet->GetTypeBound(kShaderPropVector); index < sheet->GetTypeBound(kShaderPropVector + 1);
         ++index)
    {
        const int32_t name = sheet->GetNameId(index);
        // The tag is checked before it is stripped; otherwise an ordinary property could pass for
        // a probe vector by its low bits.
        if (name == -1 || (name & FastPropertyName::kTagMask) != FastPropertyName::kBuiltinVectorTag)
            continue;
        const int32_t builtin = name & ~FastPropertyName::kTagMask;
        if (builtin >= first && builtin < first + kProbeVectorCount)
            std::memcpy(&out[builtin - first], sheet->GetValueBytes(index), sizeof(Vector4f));
    }
}

void SetProbeVectorsToDevice(BuiltinParamValues& block, ShaderPassContext& passContext,
                             const Vector4f vectors[kProbeVectorCount], bool enabled)
{
    // The vectors are written whether or not the keyword is on, so the block does not keep those
    // of an earlier draw.
    SetProbeKeyword(passContext, enabled);
    const ProbeVectorBuiltins& builtins = GetProbeVectorBuiltins();
    for (int32_t i = 0; i < kProbeVectorCount; ++i)
    {
        if (builtins.index[i] >= 0)
            block.vectors[builtins.index[i]] = vectors[i];
    }
    block.changed = 1;
}

void SetProbeVectorsToSheet(RenderNodeBatcher& batcher, ShaderPassContext& passContext,
                            const Vector4f vectors[kProbeVectorCount], bool enabled, bool reserveFirst)
{
    // Does not flush: a caller with draws queued under other vectors has to do that first.
    SetProbeVectorsToDevice(batcher.GetDeviceBlock(), passContext, vectors, enabled);
    const ProbeVectorBuiltins& builtins = GetProbeVectorBuiltins();
    DynamicPropertySheet& sheet = batcher.GetPendingProperties();
    if (reserveFirst)
    {
        // Makes room on top of what the sheet already holds, for the names and for 7 * 16 = 112
        // bytes of values, so the loop below need not grow the storage step by step.
        sheet.ReserveProperties(size_t(sheet.GetPropertyCount()) + kProbeVectorCount);
        sheet.ReserveValueBytes(sheet.GetAllValueBytes().size() + kProbeVectorCount * sizeof(Vector4f));
    }
    for (int32_t i = 0; i < kProbeVectorCount; ++i)
    {
        if (builtins.index[i] < 0)
            continue;
        sheet.SetVector(BuiltinPropertyName(FastPropertyName::kBuiltinVectorTag, builtins.index[i]), vectors[i]);
    }
}

bool ProbeVectors::operator==(const ProbeVectors& other) const
{
    // Compares bits, not numbers: 0.0 and -0.0 count as different, and a NaN equals one with the
    // same bits.
    return enabled == other.enabled && std::memcmp(values, other.values, sizeof(values)) == 0;
}

void SetProbeVectorsForDraw(RenderNodeBatcher& batcher, ShaderPassContext& passContext, const ProbeVectors& vectors)
{
    if (SuppliedPerInstance(batcher, kInstancingBuiltinSHAr, kInstancingBuiltinSHC))
        SetProbeVectorsToDevice(batcher.GetDeviceBlock(), passContext, vectors.values, vectors.enabled);
    else
    {
        // Draws already queued keep the vectors they were added with.
        batcher.Flush();
        SetProbeVectorsToSheet(batcher, passContext, vectors.values, vectors.enabled, false);
    }
}

void ProbeVectorState::GetDefaults(Vector4f out[kProbeVectorCount])
{
    for (int32_t i = 0; i < kProbeVectorCount; ++i)
        out[i] = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    out[kProbeVectorCount - 1].w = 1.0f;
}

void ProbeVectorState::Init(RenderNodeBatcher* owner, BuiltinParamValues* deviceBlock, ShaderPassContext* context,
                            void* data)
{
    GetDefaults(vectors);
    holdsDefaults = true;
    batcher = owner;
    block = deviceBlock;
    passContext = context;
    extra = data;
    // Without a block or context only the fields are set. With both, the keyword goes off and the
    // block receives the defaults, matching holdsDefaults; the batcher's pending properties stay
    // untouched.
    if (passContext != nullptr && block != nullptr)
        SetProbeVectorsToDevice(*block, *passContext, vectors, false);
}
