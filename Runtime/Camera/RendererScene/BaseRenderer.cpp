/*
 * Keeps each renderer's pooled world-data record and writes the base part of render nodes from it.
 * FillRenderNodeBase comes first, since FillLightProbes works on the bounds and flags it copies
 * into the node; property sheets and material slots are filled separately, with arrays taken from
 * frame memory. Each stored sheet and shared material data carries a reference, which the node's
 * release callback drops. Material filling has a main-thread form and a job form that gives up
 * when something would have to be loaded or built. The record pool, guarded by a lock, and the
 * will-render notifier are shared by all renderers.
 */
#include "Runtime/Camera/RendererScene/BaseRenderer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RendererScene/ProbeAnchorCache.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/SimpleLock.h"

#include <cstdlib>

namespace
{
// Shadow casting 1, receive shadows, bits 10 and 18.
constexpr uint32_t kBaseRendererDefaultFlags = 0x40540;
// Covers the flags from the renderer type up to the dynamic-occludee bit, which the constructor
// sets as one group.
constexpr uint32_t kLow19Bits = (1u << 19) - 1;

constexpr uint32_t kWorldDataBubbleSize = 64 * 1024;

BaseRenderer::WillRenderNotifier g_WillRenderNotifier = nullptr;

// The renderers' world-data records. It lives for the process: renderers are made before the
// runtime starts and after it stops (tests, tools), and loading threads make them too.
struct WorldDataPool
{
    SimpleLock lock;
    MemoryPool pool{MemLabelId(kMemRenderer), false,
                    "RendererWorldData",      uint32_t(sizeof(RendererWorldData)),
                    kWorldDataBubbleSize,     int32_t(alignof(RendererWorldData))};
};

WorldDataPool& GetWorldDataPool()
{
    // Made on first use, which the language makes thread-safe for a local static, and never
    // deleted, so renderers destroyed during process exit can still return their records.
    static WorldDataPool* pool = VORUN_NEW(WorldDataPool, MemLabelId(kMemRenderer))();
    return *pool;
}

RendererWorldData* AllocateWorldData()
{
    WorldDataPool& pool = GetWorldDataPool();
    void* block;
    {
        SimpleLock::AutoLock lock(pool.lock);
        block = pool.pool.Allocate();
    }
    // The pool has reported it; a renderer cannot exist without its record.
    if (block == nullptr)
        std::abort();
    // Built outside the lock, as the block already belongs to this caller. The stamp starts at -1
    // and both matrices at identity.
    return new (block) RendererWorldData{Matrix4x4f::identity, Matrix4x4f::identity, AABB::zero, AABB::zero, 0, -1};
}

void FreeWorldData(RendererWorldData* data)
{
    WorldDataPool& pool = GetWorldDataPool();
    SimpleLock::AutoLock lock(pool.lock);
    pool.pool.Deallocate(data);
}

// Adapts the release to the queue's callback form, which names a node by its index.
void ReleaseRenderNodeBase(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    BaseRenderer::ReleaseRenderNodeReferences(queue.GetNode(nodeIndex));
}

Material* ResolveMaterial(InstanceID id, bool onJob)
{
    // A job only looks up objects that are already registered, while the main thread may resolve
    // the reference. An id that names an object of another class counts as no material.
    Object* object = id == kInstanceIDNone ? nullptr : onJob ? LookUpRegistered(id) : ResolvePPtr(id);
    return object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
}

// A job takes only shared data that is ready; the main thread builds it when needed.
SharedMaterialData* AcquireMaterialData(Material& material, bool onJob)
{
    return onJob ? material.TryAcquireSharedMaterialData() : material.AcquireSharedMaterialData();
}

bool FillMaterialSlots(const BaseRenderer& renderer, RenderNodeFrameAllocator& frame, RenderNode& node, bool onJob);
} // namespace

BaseRenderer::BaseRenderer(uint32_t typeIndex) : m_WorldData(AllocateWorldData())
{
    // The type fills bits 0-5 beside the defaults: type 2 gives 0x40542. Higher bits of typeIndex
    // are masked off so that they cannot disturb other flags.
    m_RendererFlags = (m_RendererFlags & ~kLow19Bits) | kBaseRendererDefaultFlags | (typeIndex & kRendererTypeMask);
}

BaseRenderer::~BaseRenderer() { FreeWorldData(m_WorldData); }

void BaseRenderer::ReleaseRenderNodeReferences(RenderNode& node)
{
    // The flag decides which form is valid, the array or the single inline sheet. customPropsCount
    // is written only for the array, so it must not be read without the flag.
    if ((node.customPropsFlags & kRenderNodeCustomPropsPerMaterial) != 0)
    {
        for (uint32_t i = 0; i < node.customPropsCount; ++i)
        {
            if (node.customPropsPerMaterial[i].sheet != nullptr)
                node.customPropsPerMaterial[i].sheet->Release();
        }
    }
    else if (node.customProps.sheet != nullptr)
    {
        node.customProps.sheet->Release();
    }
    // Only the references are dropped here; the slot array is frame memory and is not freed. A
    // slot may hold null data.
    for (uint32_t i = 0; i < node.materialCount && node.materials != nullptr; ++i)
    {
        if (node.materials[i].sharedMaterialData != nullptr)
            node.materials[i].sharedMaterialData->Release();
    }
}

void BaseRenderer::FillRenderNodeBase(const BaseRenderer& renderer, RenderNode& node, float lodFade)
{
    // These defaults hold until a later step replaces them; FillLightProbes, for one, overwrites
    // the proxy index and the search index.
    node.batchingKey = 0;
    node.canvasBatchValue = 0;
    node.sortingBias = 0.0f;
    node.nodeModeWord = 0;
    node.proxyVolumeIndex = 0xFFFF;
    node.probes.probeSearchIndex[0] = -1;
    const RendererWorldData& world = *renderer.m_WorldData;
    node.worldMatrix = world.worldMatrix;
    node.secondMatrix = world.previousWorldMatrix;
    node.worldBounds = world.worldBounds;
    node.localBounds = world.localBounds;
    node.transformType = world.transformType;
    node.firstSubMesh = renderer.m_StaticBatchFirstSubMesh;
    node.staticBatchSubMeshCount = renderer.m_StaticBatchSubMeshCount;
    node.sortingKey = renderer.m_SortingKey;
    node.sortingGroupWord = renderer.m_SortingGroupWord;
    node.lightmapScaleOffset = renderer.m_LightmapTilingOffset;
    node.realtimeLightmapScaleOffset = renderer.m_LightmapTilingOffsetDynamic;
    node.lightmapIndex = renderer.m_LightmapIndex;
    node.realtimeLightmapIndex = renderer.m_LightmapIndexDynamic;
    node.rendererFlags = renderer.m_RendererFlags;
    node.rendererType = static_cast<uint8_t>(renderer.m_RendererFlags & kRendererTypeMask);
    node.sceneIndex = renderer.m_SceneHandle;
    node.lodFade = lodFade;
    node.nodeUserValue = renderer.GetNodeUserValue();
    node.renderer = &renderer;
    node.layer = renderer.GetLayer();
    // The callback reads the sheet and material fields, which this function does not set.
    // FillCustomProperties and FillMaterials write them even when there is nothing to store.
    node.baseReleaseCallback = &ReleaseRenderNodeBase;
}

void BaseRenderer::FillCustomProperties(const ShaderPropertySheet* const* sheets, uint32_t count,
                                        RenderNodeFrameAllocator& frame, RenderNode& node)
{
    // Empties the node first, so every early return leaves a state that can be released.
    // References already held by the node are not dropped here.
    node.customProps = {nullptr, 0};
    node.customPropsPerMaterial = nullptr;
    node.customPropsFlags &= ~kRenderNodeCustomPropsPerMaterial;
    if (count == 0)
        return;
    if (count == 1)
    {
        if (sheets[0] != nullptr)
        {
            sheets[0]->AddRef();
            // The shift leaves bit 0 of the stored hash clear: a hash of 5 is kept as 10.
            node.customProps = {sheets[0], sheets[0]->GetContentHash() << 1};
        }
        return;
    }
    auto* records = static_cast<RenderNodeCustomProps*>(
        frame.Allocate(sizeof(RenderNodeCustomProps) * count, alignof(RenderNodeCustomProps)));
    // No page left: the node keeps no sheets (the allocator remembers the failure, and the
    // preparation drops the node).
    if (records == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ShaderPropertySheet* sheet = sheets[i];
        // One reference per slot, so a sheet used by two materials is counted twice and later
        // released twice.
        if (sheet != nullptr)
            sheet->AddRef();
        records[i] = {sheet, sheet != nullptr ? sheet->GetContentHash() << 1 : 0};
    }
    node.customPropsPerMaterial = records;
    node.customPropsCount = count;
    node.firstMaterialIndex = 0;
    node.customPropsFlags |= kRenderNodeCustomPropsPerMaterial;
}

bool BaseRenderer::FillMaterials(const BaseRenderer& renderer, RenderNodeFrameAllocator& frame, RenderNode& node)
{
    return FillMaterialSlots(renderer, frame, node, false);
}

bool BaseRenderer::FillMaterialsThreaded(const BaseRenderer& renderer, RenderNodeFrameAllocator& frame,
                                         RenderNode& node)
{
    return FillMaterialSlots(renderer, frame, node, true);
}

namespace
{
bool FillMaterialSlots(const BaseRenderer& renderer, RenderNodeFrameAllocator& frame, RenderNode& node, bool onJob)
{
    const int32_t count = renderer.GetMaterialCount();
    // The node stays without materials until all slots are complete, so releasing it after a
    // failure finds nothing to drop.
    node.materialCount = 0;
    node.materials = nullptr;
    if (count <= 0)
        return true;
    auto* slots = static_cast<RenderNodeMaterial*>(
        frame.Allocate(sizeof(RenderNodeMaterial) * static_cast<size_t>(count), alignof(RenderNodeMaterial)));
    // True although nothing is stored: false is kept for nodes that the main thread must fill, and
    // filling there is not the answer to a full allocator.
    if (slots == nullptr)
        return true;
    for (int32_t i = 0; i < count; ++i)
    {
        const InstanceID id = renderer.GetMaterial(i);
        Material* material = ResolveMaterial(id, onJob);
        // Not loaded (a job cannot tell an unloaded material from a missing one), or its shared
        // data needs building: the main thread fills this node.
        bool needsMainThread = onJob && material == nullptr && id != kInstanceIDNone;
        const int32_t renderQueue = material != nullptr ? material->GetCustomRenderQueue() : -1;
        if (material == nullptr)
            material = Material::GetDefault();
        SharedMaterialData* data =
            material != nullptr && !needsMainThread ? AcquireMaterialData(*material, onJob) : nullptr;
        // The default material is held to the same rule: if its shared data is not ready on a job,
        // the whole node goes to the main thread. On the main thread null data is simply stored.
        needsMainThread |= onJob && material != nullptr && data == nullptr;
        if (needsMainThread)
        {
            // Gives back what the earlier slots acquired: a stop at slot 2 releases slots 0 and 1.
            // Slot 2 itself holds nothing yet.
            for (int32_t j = 0; j < i; ++j)
            {
                if (slots[j].sharedMaterialData != nullptr)
                    slots[j].sharedMaterialData->Release();
            }
            return false;
        }
        slots[i] = {data, renderQueue};
    }
    node.materials = slots;
    node.materialCount = static_cast<uint32_t>(count);
    return true;
}
} // namespace

void BaseRenderer::FillLightProbes(const Transform* anchor, uint16_t proxyIndex, const LightProbeNodeData& probes,
                                   RenderNode& node)
{
    // An anchor holding a reflection probe gives that probe and its importance to search first.
    int32_t probeIndex = -1;
    int32_t probeImportance = -1;
    // Outside the reflection probe manager's life there is no cache and no anchor is tracked.
    if (const ProbeAnchorCache* anchors = GetProbeAnchorCachePtr())
        anchors->GetSampleBounds(anchor, node.worldBounds, node.probes.probeBounds, probeIndex, probeImportance);
    else
        node.probes.probeBounds = node.worldBounds;
    // Without a cache both values are still -1, which means no probe to search first. They are
    // narrowed to 16 bits.
    node.probes.probeSearchIndex[0] = static_cast<int16_t>(probeIndex);
    node.probes.probeSearchIndex[1] = static_cast<int16_t>(probeImportance);
    node.proxyVolumeIndex = proxyIndex;
    uint32_t mode = (node.rendererFlags & kRendererLightProbeMask) >> kRendererLightProbeShift;
    // Without a proxy volume the node falls back to blended probes, turning the mode bits from
    // 0x10000 into 0x8000. Only the node's copy of the flags changes, not the renderer's.
    if (mode == kLightProbeUsageProxyVolume && proxyIndex == 0xFFFF)
    {
        mode = kLightProbeUsageBlendProbes;
        node.rendererFlags = (node.rendererFlags & ~kRendererLightProbeMask) | (mode << kRendererLightProbeShift);
    }
    if (mode == kLightProbeUsageOff)
        return;
    if (mode == kLightProbeUsageCustom)
    {
        // Custom usage passes on the cell that the caller named, but with zero weights and marked
        // as not valid, so no blend is taken from it.
        for (float& weight : node.probes.tetrahedronWeights)
            weight = 0.0f;
        node.probes.tetrahedronIndex = probes.tetrahedronIndex;
        node.probes.tetrahedronValid = 0;
        return;
    }
    node.probes.tetrahedronIndex = probes.tetrahedronIndex;
    if (probes.tetrahedronIndex == -1)
        return;
    for (int i = 0; i < 4; ++i)
        node.probes.tetrahedronWeights[i] = probes.weights[i];
    node.probes.tetrahedronValid = 1;
}

void BaseRenderer::ClearLightProbeUsage(RenderNode& node)
{
    // Sets both usages to 0, which is off for light probes. Call it after FillLightProbes, which
    // would otherwise write the search indices again.
    node.rendererFlags &= ~(kRendererReflectionProbeMask | kRendererLightProbeMask);
    node.probes.probeSearchIndex[0] = -1;
    node.probes.probeSearchIndex[1] = -1;
}

// There is one notifier for all renderers: a new one replaces the last, and null turns
// NotifyWillRender into a no-op.
void BaseRenderer::SetWillRenderNotifier(WillRenderNotifier notifier) { g_WillRenderNotifier = notifier; }

void BaseRenderer::NotifyWillRender()
{
    if (g_WillRenderNotifier != nullptr)
        g_WillRenderNotifier(*this);
}
