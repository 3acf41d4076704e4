/*
 * Gathers consecutive draws that share an applied pass and hands them on as one batch, or one by
 * one where batching is ruled out. ApplyPass sets the pass and records what it permits, Add draws
 * or queues an item under it, and Flush draws the queue. The pending list is an array of 64-bit
 * cells: an item takes one cell and, with instancing, is followed by its per-instance vectors.
 * Flush before applying another pass and before the batcher goes away, because neither step draws
 * what is still pending.
 */
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"

#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/GfxDevice/BuiltinParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/MaterialPassApplication.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/GpuPrograms/ShaderProgram.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstring>

namespace
{
// Room for 128 plain items, or for 8 instances with probe vectors: one item cell plus 7 vectors of
// two cells makes 15 each.
constexpr size_t kReservedCells = 128;
constexpr int32_t kDisableBatchingAlways = 1;
constexpr int32_t kDisableBatchingWhenLODFading = 2;

// Copies the bytes, since reading the item through a uint64_t pointer would break the aliasing
// rules.
uint64_t ToCell(const BatchItem& item)
{
    uint64_t cell;
    std::memcpy(&cell, &item, sizeof(cell));
    return cell;
}

// ToCell and the cast in Flush both rely on an item filling exactly one cell.
static_assert(sizeof(BatchItem) == sizeof(uint64_t));

// The item's sub-mesh is its material index; a material without an entry has no block.
const RenderNodeCustomProps& CustomPropsOfItem(const RenderNode& node, const BatchItem& item)
{
    // Falls back to a shared empty entry, so callers can read hash and sheet without a null check
    // on the entry; the sheet itself may still be null.
    const RenderNodeCustomProps* props = node.FindCustomProps(item.subMeshIndex);
    return props != nullptr ? *props : kNoRenderNodeCustomProps;
}

// Tests bits first to last, both included: 2 and 4 give ((1 << 3) - 1) << 2, binary 11100. The
// span must stay below 32 bits, or the shift is undefined.
bool HasAnyBuiltin(uint32_t mask, int32_t first, int32_t last)
{
    const uint32_t bits = ((1u << (last - first + 1)) - 1u) << first;
    return (mask & bits) != 0;
}

// Device-block positions of the per-instance values copied into the pending list.
struct InstanceBuiltins
{
    int32_t probesOcclusion = BuiltinVectorIndex("vorun_ProbesOcclusion");
    int32_t lightmapST = BuiltinVectorIndex("vorun_LightmapST");
    int32_t dynamicLightmapST = BuiltinVectorIndex("vorun_DynamicLightmapST");
};

const InstanceBuiltins& GetInstanceBuiltins()
{
    // The lookups by name run once, on the first call; later calls reuse the positions.
    static const InstanceBuiltins builtins;
    return builtins;
}

// Adds two cells in every case, zeros when the built-in has no position, so that all instances of
// a batch keep the same stride.
void AppendVector(dynamic_array<uint64_t>& cells, const BuiltinParamValues& block, int32_t index)
{
    uint64_t value[2] = {};
    if (index >= 0)
        std::memcpy(value, &block.vectors[index], sizeof(value));
    cells.push_back(value[0]);
    cells.push_back(value[1]);
}
} // namespace

// Instancing needs both the caller's wish and the device's support. The device is kept as a
// pointer and must outlive the batcher.
RenderNodeBatcher::RenderNodeBatcher(GfxDevice& device, void* ownerData, RenderNodeQueue& queue,
                                     bool dynamicBatchingAllowed, bool wantInstancing)
    : m_Device(&device), m_DeviceBlock(&m_Device->GetBuiltinParamValuesForWrite()),
      m_PendingItems(MemLabelId(kMemTempAlloc)), m_DynamicBatchingAllowed(dynamicBatchingAllowed),
      m_InstancingSupported(wantInstancing && GetGraphicsCaps().HasInstancing()), m_OwnerData(ownerData), m_Queue(queue)
{
    m_PendingItems.reserve(kReservedCells);
}

RenderNodeBatcher::RenderNodeBatcher(void* ownerData, RenderNodeQueue& queue, bool dynamicBatchingAllowed,
                                     bool wantInstancing)
    : RenderNodeBatcher(GetGfxDevice(), ownerData, queue, dynamicBatchingAllowed, wantInstancing)
{
}

// For use inside a device job: the job supplies the device, and its address becomes the owner
// data.
RenderNodeBatcher::RenderNodeBatcher(GfxDeviceAsyncCommandArg& job, RenderNodeQueue& queue, bool dynamicBatchingAllowed,
                                     bool wantInstancing)
    : RenderNodeBatcher(*job.device, &job, queue, dynamicBatchingAllowed, wantInstancing)
{
}

// Asserts instead of flushing, so the caller has to flush while the pass is still applied.
RenderNodeBatcher::~RenderNodeBatcher()
{
    VORUN_ASSERT(m_PendingItems.empty(), "a render job ended with draws pending");
}

// Clears the remembered programs along with the layout. The two must go together: programs that
// still matched would make ApplyPass skip rebuilding a layout that is now empty.
void RenderNodeBatcher::ForgetPrograms()
{
    for (Qarn::SubProgram*& program : m_Programs)
        program = nullptr;
    m_InstancingLayout.Reset();
}

// Works in a fixed order: permissions, keywords, the pass itself, then the instancing layout of
// the programs it chose. Returns -1 if the pass could not be applied, and Add then drops its
// draws. It overwrites the state that pending items are drawn with and does not flush.
int32_t RenderNodeBatcher::ApplyPass(ShaderPassContext& passContext, const SharedMaterialData& material, Shader* shader,
                                     Qarn::Pass& pass, int32_t passIndex, int32_t nodeBatchKey, bool multiPass,
                                     bool probeFlag, const void* /*lightmapData*/, void* /*extra*/)
{
    m_BatchFlags = 0;
    if (m_InstancingSupported && (material.flags & SharedMaterialData::kInstancingEnabled) != 0)
    {
        m_BatchFlags |= pass.m_HasInstancingVariant ? kBatcherInstancing : 0u;
        m_BatchFlags |= pass.m_HasProceduralInstancingVariant ? kBatcherProceduralInstancing : 0u;
    }
    // Bit 1 of the key lands on bit kBatcherNodePermissionsShift, and the mask cuts off what falls
    // outside the field.
    m_BatchFlags |= (uint32_t(nodeBatchKey) << (kBatcherNodePermissionsShift - 1)) & kBatcherNodePermissionsMask;

    ShaderKeywordSet& keywords = passContext.keywords;
    // Both keywords may be left over from the last pass. Clearing them first means at most one is
    // on afterwards, with ordinary instancing preferred to procedural.
    keywords.Disable(kShaderKeywordInstancingOn);
    keywords.Disable(kShaderKeywordProceduralInstancingOn);
    if ((nodeBatchKey & kRenderNodeAllowsInstancing) != 0 && (m_BatchFlags & kBatcherInstancing) != 0)
        keywords.Enable(kShaderKeywordInstancingOn);
    else if ((nodeBatchKey & kRenderNodeAllowsProceduralInstancing) != 0 &&
             (m_BatchFlags & kBatcherProceduralInstancing) != 0)
        keywords.Enable(kShaderKeywordProceduralInstancingOn);

    Qarn::SubProgram* programs[Qarn::kPassStageCount] = {};
    // The keywords must be final by now, as they take part in choosing the programs returned here.
    m_AppliedPass = ApplyPassWithMaterialKeywords(material, passContext, shader, pass, passIndex, programs);
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const uint32_t disableBatching = runtime != nullptr ? uint32_t(runtime->m_DisableBatching) & 3u : 0u;
    // The result -1 has bit 0 set too, so failure is ruled out before that bit is read as
    // batchable.
    m_PassFlags = (m_AppliedPass != -1 && (m_AppliedPass & 1) != 0 ? kBatcherPassBatchable : 0u) |
                  (multiPass ? kBatcherPassMultiPass : 0u) | (disableBatching << kBatcherPassDisableBatchingShift);

    if (m_AppliedPass != -1 && keywords.IsEnabled(kShaderKeywordInstancingOn))
    {
        // Building the layout is skipped while all stages keep their programs, as when only the
        // material changes.
        if (!std::equal(std::begin(programs), std::end(programs), std::begin(m_Programs)))
        {
            const GpuProgramParameters* parameters[kShaderTypeCount] = {};
            for (int32_t stage = 0; stage < kShaderTypeCount && stage < Qarn::kPassStageCount; ++stage)
                parameters[stage] = programs[stage] != nullptr ? &programs[stage]->GetParameters() : nullptr;
            m_InstancingLayout.InitFromProgramParameters(parameters);
            std::copy(std::begin(programs), std::end(programs), std::begin(m_Programs));
        }
        // Set for every pass, even with an unchanged layout, because the material may differ. The
        // layout gets the address of the material's own sheet.
        m_InstancingLayout.SetDefaultSheet(&material.properties);
    }
    else
        ForgetPrograms();

    const uint32_t builtins = GetInstancedBuiltins();
    // Marks passes whose instances carry probe vectors but no occlusion, so that the batch draw
    // function learns that occlusion is not part of the instance data.
    if (probeFlag && HasAnyBuiltin(builtins, kInstancingBuiltinSHAr, kInstancingBuiltinSHC) &&
        (builtins & (1u << kInstancingBuiltinProbesOcclusion)) == 0)
        m_BatchFlags |= kBatcherProbeOcclusionOutside;
    return m_AppliedPass;
}

// Commits, sends and then clears the per-draw values, so they count for one draw only. The device
// takes a copy, which is why the sheet can be cleared at once.
void RenderNodeBatcher::ApplyPendingProperties()
{
    if (m_PendingProperties.IsEmpty() && !m_PendingProperties.HasDynamicEntries())
        return;
    m_PendingProperties.CommitPending();
    m_Device->SetShaderPropertiesCopied(m_PendingProperties);
    m_PendingProperties.Clear(true);
}

// Draws the item now or queues it under the applied pass. The caller writes the node's built-in
// values to the device block beforehand, since instancing copies them from there during this call.
void RenderNodeBatcher::Add(const BatchItem& item, bool forceImmediate)
{
    if (m_AppliedPass == -1)
    {
        // Nothing will be drawn, but the values set for this draw still have to go, or they would
        // reach the next one.
        m_PendingProperties.CommitPending();
        m_PendingProperties.Clear(true);
        return;
    }
    ApplyPendingProperties();

    const RenderNode& node = m_Queue.GetNode(item.nodeIndex);
    const RenderNodeCustomProps& props = CustomPropsOfItem(node, item);
    // A batch is drawn through the callback of its first node, so all its nodes must share the
    // callbacks and the mode word.
    if (node.drawCallback != m_BatchKey.draw || node.batchDrawCallback != m_BatchKey.batchDraw ||
        node.nodeModeWord != m_BatchKey.modeWord)
    {
        Flush();
        m_BatchKey = BatchKey{node.drawCallback, node.batchDrawCallback, node.nodeModeWord};
    }

    const bool instancing = IsInstancing();
    bool immediate = forceImmediate;
    if (!instancing)
    {
        const uint32_t disableBatching =
            (m_PassFlags & kBatcherPassDisableBatchingMask) >> kBatcherPassDisableBatchingShift;
        // Without instancing, any one of these sends the item out alone. With the LOD-fading
        // setting, a node at lodFade 0.5 is drawn at once while one at 0 may still be queued.
        immediate = immediate || (m_PassFlags & kBatcherPassBatchable) == 0 ||
                    (node.nodeModeWord & kRenderNodeAllowsDynamicBatching) == 0 ||
                    disableBatching == kDisableBatchingAlways ||
                    (disableBatching == kDisableBatchingWhenLODFading && node.lodFade != 0.0f);
    }
    if (immediate && !instancing)
    {
        // Earlier items go out first, which keeps the draws in order.
        Flush();
        m_FirstPropertyHash = props.hash;
        // The custom draw function is used only if the caller forced the draw, not when the pass
        // or node merely cannot batch.
        DrawItems(&item, 1, m_AppliedPass, forceImmediate);
        return;
    }
    // An instance drawn at once still needs its per-instance data: it goes out as a batch of one.
    if (immediate)
        Flush();

    // Read before the push below, after which the list is never empty.
    const bool first = m_PendingItems.empty();
    if (first)
        m_FirstPropertyHash = props.hash;
    m_PendingItems.push_back(ToCell(item));
    if (!instancing)
        return;

    if (first)
    {
        // The first item's block decides for the whole batch. A missing or empty sheet counts as
        // fitting.
        m_FirstBlockEmpty = props.sheet == nullptr || props.sheet->IsEmpty();
        const bool inInstances = m_FirstBlockEmpty || m_InstancingLayout.IsPropertySheetCompatible(*props.sheet);
        // Set or cleared each time, because several batches can follow one ApplyPass and the bit
        // may be left from the last.
        m_BatchFlags = inInstances ? (m_BatchFlags | kBatcherFirstBlockInInstances)
                                   : (m_BatchFlags & ~kBatcherFirstBlockInInstances);
        // A block that does not fit the instance data is set on the device once, for all instances
        // of the batch.
        if (!inInstances)
            m_Device->SetShaderPropertiesShared(*props.sheet);
    }
    // Has to follow the item's own cell directly, since the vectors are found by their place after
    // it.
    AppendInstanceData();
    if (immediate)
        Flush();
}

// Copies the current device-block values behind the item, in a fixed order: probe vectors,
// occlusion, lightmap vectors. The mask is that of the layout, so all instances under one pass get
// the same cells; probes with occlusion make 1 + 14 + 2 = 17.
void RenderNodeBatcher::AppendInstanceData()
{
    const uint32_t builtins = m_InstancingLayout.GetBuiltinMask();
    const BuiltinParamValues& block = *m_DeviceBlock;
    if (HasAnyBuiltin(builtins, kInstancingBuiltinSHAr, kInstancingBuiltinSHC))
    {
        for (int32_t i = 0; i < kProbeVectorCount; ++i)
            AppendVector(m_PendingItems, block, GetProbeVectorBuiltin(i));
    }
    const InstanceBuiltins& positions = GetInstanceBuiltins();
    if ((builtins & (1u << kInstancingBuiltinProbesOcclusion)) != 0)
        AppendVector(m_PendingItems, block, positions.probesOcclusion);
    // Either lightmap built-in brings in both vectors, so the pair always takes four cells.
    if (HasAnyBuiltin(builtins, kInstancingBuiltinLightmapST, kInstancingBuiltinDynamicLightmapST))
    {
        AppendVector(m_PendingItems, block, positions.lightmapST);
        AppendVector(m_PendingItems, block, positions.dynamicLightmapST);
    }
}

void RenderNodeBatcher::Flush()
{
    if (m_PendingItems.empty())
        return;
    // The list is emptied before drawing: a batch draw function may call back into the batcher.
    dynamic_array<uint64_t> cells{MemLabelId(kMemTempAlloc)};
    cells.swap(m_PendingItems);
    // With instancing the count is that of all cells, vectors included, and not the number of
    // instances.
    DrawItems(reinterpret_cast<const BatchItem*>(cells.data()), uint32_t(cells.size()), m_AppliedPass, false);
    cells.clear();
    // Gives the cleared storage back to the member, so the next batch can fill it without
    // allocating again.
    cells.swap(m_PendingItems);
}

// Takes one of three routes: a lone plain item through its node's own callback, anything else
// through the first node's batch callback, or a loop over single draws if there is none.
void RenderNodeBatcher::DrawItems(const BatchItem* items, uint32_t count, int32_t passResult, bool useCustomDraw)
{
    if (count == 0)
        return;
    const bool instancing = IsInstancing();
    const RenderNode& first = m_Queue.GetNode(items[0].nodeIndex);
    // A lone instance does not come this way, because its data sits in the cells that only the
    // batch callback receives.
    if (count == 1 && !instancing)
    {
        m_Device->SetWorldMatrixAndType(first.worldMatrix, first.transformType);
        if (useCustomDraw && first.customDrawCallback != nullptr)
            first.customDrawCallback(m_Queue, items[0].nodeIndex, uint32_t(passResult), int32_t(items[0].subMeshIndex),
                                     nullptr, 0);
        else if (first.drawCallback != nullptr)
            first.drawCallback(m_Queue, items[0].nodeIndex, uint32_t(passResult), int32_t(items[0].subMeshIndex));
        return;
    }
    const bool multiPass = (m_PassFlags & kBatcherPassMultiPass) != 0;
    // A multi-pass draw turns off dynamic batching even where the batcher allows it. A null layout
    // tells the callback that the batch is not instanced.
    const RenderNodeBatchInfo info{uint8_t(m_DynamicBatchingAllowed && !multiPass),
                                   uint8_t((m_BatchFlags & kBatcherFlagBit2) != 0), uint8_t(!multiPass),
                                   uint8_t((m_BatchFlags & kBatcherProbeOcclusionOutside) != 0),
                                   instancing ? &m_InstancingLayout : nullptr};
    if (first.batchDrawCallback != nullptr)
    {
        // The info lives on this stack frame, so the callback must not keep its address.
        first.batchDrawCallback(m_Queue, RenderNodeBatch{items, count, &info}, uint32_t(passResult));
        return;
    }
    // A node without a batch draw function draws its items one by one.
    if (instancing)
        return;
    // Reached only without instancing, when every cell is an item and the list can be walked one
    // by one.
    for (uint32_t i = 0; i < count; ++i)
    {
        const RenderNode& node = m_Queue.GetNode(items[i].nodeIndex);
        // Set anew for each item, as every node has its own matrix.
        m_Device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        if (node.drawCallback != nullptr)
            node.drawCallback(m_Queue, items[i].nodeIndex, uint32_t(passResult), int32_t(items[i].subMeshIndex));
    }
}

// Draws one node with a pass of its own, outside any batch and with both instancing keywords off.
// The members written by ApplyPass still describe the earlier pass afterwards, so apply a pass
// again before the next Add.
void RenderNodeBatcher::DrawSingle(ShaderPassContext& passContext, const SharedMaterialData& material, Shader* shader,
                                   Qarn::Pass& pass, int32_t passIndex, uint32_t nodeIndex, uint32_t subMesh,
                                   const void* lightmapData, uint32_t flags)
{
    // Pending draws belong to the pass applied before.
    Flush();
    passContext.keywords.Disable(kShaderKeywordInstancingOn);
    passContext.keywords.Disable(kShaderKeywordProceduralInstancingOn);
    // The pass below is applied without recording its programs, so what was remembered no longer
    // describes the device.
    ForgetPrograms();
    const int32_t result = ApplyPassWithMaterialKeywords(material, passContext, shader, pass, passIndex);
    // Runs before the result is tested, so the pending values are used up even if the pass failed.
    ApplyPendingProperties();
    if (result == -1)
        return;
    const RenderNode& node = m_Queue.GetNode(nodeIndex);
    // Handled here and not in DrawItems, which would pass on neither the lightmap data nor the
    // flags.
    if ((flags & kDrawSingleCustomDrawMask) != 0 && node.customDrawCallback != nullptr)
    {
        m_Device->SetWorldMatrixAndType(node.worldMatrix, node.transformType);
        node.customDrawCallback(m_Queue, nodeIndex, uint32_t(result), int32_t(subMesh), lightmapData, flags);
        return;
    }
    const BatchItem item{nodeIndex, subMesh};
    DrawItems(&item, 1, result, false);
}
