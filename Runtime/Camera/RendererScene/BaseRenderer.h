#pragma once
// The render-side base of every renderer: what culling and the render loops need of it without
// touching its component (transform, bounds, sub-mesh range, sorting, lightmaps and flags), and
// the helpers that write the base part of a render node from it. Main thread; filled nodes are
// read by render jobs.
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <atomic>
#include <cstdint>

class ShaderPropertySheet;
class Transform;

// Renderer flags word.
enum RendererFlagBits : uint32_t
{
    kRendererTypeMask = 0x3F,
    kRendererShadowCastingShift = 6,
    kRendererShadowCastingMask = 3u << kRendererShadowCastingShift,
    kRendererReceiveShadows = 1u << 8,
    kRendererMotionVectorsShift = 10,
    kRendererMotionVectorsMask = 3u << kRendererMotionVectorsShift,
    kRendererVisible = 1u << 12,
    kRendererReflectionProbeShift = 13,
    kRendererReflectionProbeMask = 3u << kRendererReflectionProbeShift,
    kRendererLightProbeShift = 15,
    kRendererLightProbeMask = 7u << kRendererLightProbeShift,
    kRendererDynamicOccludee = 1u << 18,
};

// Renderer kinds (flag bits 0-5).
enum RendererTypeIndex : uint32_t
{
    kRendererTypeDefault = 0,
    kRendererTypeMesh = 1,
    kRendererTypeSkinnedMesh = 2,
    kRendererTypeParticle = 8,
    kRendererTypeCanvasBatch = 12,
    kRendererTypeCount = 13,
};

constexpr uint32_t kSortingGroupNone = 0xFFFFF;
constexpr uint32_t kDefaultSortingKey = 0x80008000u;

// Light-probe usage modes (flag bits 15-17).
enum LightProbeUsage : uint32_t
{
    kLightProbeUsageOff = 0,
    kLightProbeUsageBlendProbes = 1,
    kLightProbeUsageProxyVolume = 2,
    kLightProbeUsageCustom = 3,
};

// The light-probe lookup result a renderer hands to its node.
struct LightProbeNodeData
{
    // -1: the scene has no light probes.
    int32_t tetrahedronIndex = -1;
    float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// What a transform update of the renderer reads and writes, in a record of its own: the records
// come from one pool in the order renderers are made, so an update over many renderers walks
// adjacent memory instead of the renderer objects. Any thread may make and destroy renderers.
struct alignas(64) RendererWorldData
{
    Matrix4x4f worldMatrix;
    Matrix4x4f previousWorldMatrix;
    AABB worldBounds;
    AABB localBounds;
    int32_t transformType;
    // The renderer update manager's frame stamp; -1 when the renderer entered the scene.
    int32_t updateStamp;
};
static_assert(sizeof(RendererWorldData) == 192);

// Asks for a record's lines for writing, so an update loop can fetch them a few renderers ahead.
[[gnu::always_inline]] inline void PrefetchWorldData(const RendererWorldData& data)
{
    const char* line = reinterpret_cast<const char*>(&data);
    __builtin_prefetch(line, 1);
    __builtin_prefetch(line + 64, 1);
    __builtin_prefetch(line + 128, 1);
}

class BaseRenderer
{
  public:
    explicit BaseRenderer(uint32_t typeIndex);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // Writes one node into the queue; its index, or -1 when nothing is drawn.
    virtual int32_t FillRenderNode(RenderNodeQueue& queue) = 0;
    // Main thread: while a camera renders, the before-render callbacks of the renderer's type run
    // for this renderer alone, with that camera's render data.
    virtual void NotifyWillRender();
    virtual int32_t GetNodeUserValue() const { return 0; }
    virtual int32_t GetMaterialCount() const = 0;
    // The material's instance id (0 for an empty slot).
    virtual InstanceID GetMaterial(int32_t index) const = 0;
    // The mesh of a static batch, 0 for renderers without one.
    virtual InstanceID GetStaticBatchMeshID() const { return kInstanceIDNone; }
    // The scene entry's layer value.
    virtual int32_t GetLayer() const { return 0; }
    // The transform whose position stands in for the renderer's when probes are sampled for it;
    // 0 for none.
    virtual InstanceID GetProbeAnchor() const { return kInstanceIDNone; }
    // Called by the renderer scene when a camera first sees the renderer and when no camera sees
    // it any more.
    virtual void RendererBecameVisible() {}
    virtual void RendererBecameInvisible() {}
    // Called on the main thread for a visible renderer whose game object wants
    // "OnWillRenderObject", with the renderer scene locked.
    virtual void RendererWillRender() {}

    uint32_t GetSortingGroupID() const { return m_SortingGroupWord >> 12; }
    void SetSortingGroupID(uint32_t id) { m_SortingGroupWord = (id << 12) | (m_SortingGroupWord & 0xFFF); }
    uint32_t GetSortingGroupOrder() const { return m_SortingGroupWord & 0xFFF; }
    void SetSortingGroupOrder(uint32_t order) { m_SortingGroupWord = (m_SortingGroupWord & ~0xFFFu) | (order & 0xFFF); }
    // Sorting key in the low half, sorting-group word in the high half.
    uint64_t GetSortingData() const { return (uint64_t(m_SortingGroupWord) << 32) | m_SortingKey; }
    void SetSortingData(uint64_t value)
    {
        m_SortingKey = static_cast<uint32_t>(value);
        m_SortingGroupWord = static_cast<uint32_t>(value >> 32);
    }

    uint32_t GetRendererType() const { return m_RendererFlags & kRendererTypeMask; }
    // The camera library, above this one, does what NotifyWillRender asks of the current camera.
    using WillRenderNotifier = void (*)(BaseRenderer& renderer);
    static void SetWillRenderNotifier(WillRenderNotifier notifier);
    uint32_t GetFlags() const { return m_RendererFlags; }
    uint32_t GetSortingKey() const { return m_SortingKey; }
    int32_t GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(int32_t handle) { m_SceneHandle = handle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldData->worldMatrix; }
    const Matrix4x4f& GetPreviousWorldMatrix() const { return m_WorldData->previousWorldMatrix; }
    const AABB& GetWorldBoundsUnchecked() const { return m_WorldData->worldBounds; }
    const AABB& GetLocalBoundsUnchecked() const { return m_WorldData->localBounds; }
    int32_t GetTransformType() const { return m_WorldData->transformType; }
    // The record the renderer's transform update writes; it lives as long as the renderer.
    const RendererWorldData& GetWorldData() const { return *m_WorldData; }
    RendererWorldData& GetWorldData() { return *m_WorldData; }
    // Asks for the line an update or a node fill reads first of the renderer itself: its record's
    // address, the static batch range and the scene handle.
    [[gnu::always_inline]] void PrefetchUpdateFields() const { __builtin_prefetch(&m_SceneHandle); }
    uint16_t GetStaticBatchFirstSubMesh() const { return m_StaticBatchFirstSubMesh; }
    uint16_t GetStaticBatchSubMeshCount() const { return m_StaticBatchSubMeshCount; }
    // 0xFFFF: no baked lightmap.
    uint16_t GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(uint16_t index) { m_LightmapIndex = index; }
    // 0xFFFF: no realtime lightmap.
    uint16_t GetRealtimeLightmapIndex() const { return m_LightmapIndexDynamic; }
    // "m_LightmapTilingOffsetDynamic": scale x, y and offset x, y in the realtime lightmap.
    const Vector4f& GetRealtimeLightmapScaleOffset() const { return m_LightmapTilingOffsetDynamic; }
    // Whether the realtime lightmap comes from the realtime GI runtime; no renderer of this
    // system is lit that way.
    virtual bool IsRealtimeLightmapped() const { return false; }
    void SetLocalBounds(const AABB& bounds) { m_WorldData->localBounds = bounds; }
    // The light-probe cell the renderer was last found in (-1 none): the next search starts
    // there; for light-probe usage 3 the cell that the caller named. The render loops keep it
    // from their jobs, so it is a relaxed atomic: any recent value is a good start.
    int32_t GetLightProbeCell() const { return m_LightProbeCell.load(std::memory_order_relaxed); }
    void KeepLightProbeCell(int32_t cell) const { m_LightProbeCell.store(cell, std::memory_order_relaxed); }

    // The update callbacks of the renderer kinds write these.
    void SetWorldData(const Matrix4x4f& world, int32_t transformType, const AABB& worldBounds)
    {
        m_WorldData->worldMatrix = world;
        m_WorldData->transformType = transformType;
        m_WorldData->worldBounds = worldBounds;
    }
    void SetPreviousWorldMatrix(const Matrix4x4f& matrix) { m_WorldData->previousWorldMatrix = matrix; }

    // Writes the base part of the node: matrices, bounds, the renderer data from the transform
    // type to the scene index, the LOD fade and the renderer; zeroes the rest of the base part.
    static void FillRenderNodeBase(const BaseRenderer& renderer, RenderNode& node, float lodFade);
    // Count 0 stores nothing, 1 one sheet inline, more one record per material from the frame
    // data. Every stored sheet gets a reference, which the node drops on release.
    static void FillCustomProperties(const ShaderPropertySheet* const* sheets, uint32_t count,
                                     RenderNodeFrameAllocator& frame, RenderNode& node);
    // One slot per material: its shared data and custom queue, or the default material's with -1
    // when the slot is empty or unloaded. Each slot holds a reference, dropped on release.
    static bool FillMaterials(const BaseRenderer& renderer, RenderNodeFrameAllocator& frame, RenderNode& node);
    // The same on a job thread, where nothing is loaded or built: false, with no slot stored, when
    // a slot names a material that is not loaded or whose shared data is not built and current.
    static bool FillMaterialsThreaded(const BaseRenderer& renderer, RenderNodeFrameAllocator& frame, RenderNode& node);
    // Probe bounds and search indices from the anchor cache (`anchor` null: no anchor), the
    // proxy-volume index and the tetrahedron by the usage mode (mode 2 without a proxy volume
    // becomes mode 1).
    static void FillLightProbes(const Transform* anchor, uint16_t proxyIndex, const LightProbeNodeData& probes,
                                RenderNode& node);
    // Drops the references the base part holds (its property sheets and material slots).
    static void ReleaseRenderNodeReferences(RenderNode& node);
    // Clears the reflection- and light-probe usage and the probe-search indices.
    static void ClearLightProbeUsage(RenderNode& node);

  protected:
    mutable std::atomic<int32_t> m_LightProbeCell{-1};
    // What an update reads of the renderer itself lies together: its record, the static batch
    // range and the scene handle.
    RendererWorldData* const m_WorldData;
    uint16_t m_StaticBatchFirstSubMesh = 0;
    uint16_t m_StaticBatchSubMeshCount = 0;
    int32_t m_SceneHandle = -1;
    uint32_t m_SortingKey = kDefaultSortingKey;
    uint32_t m_SortingGroupWord = kSortingGroupNone << 12;
    Vector4f m_LightmapTilingOffset{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4f m_LightmapTilingOffsetDynamic{1.0f, 1.0f, 0.0f, 0.0f};
    uint16_t m_LightmapIndex = 0xFFFF;
    uint16_t m_LightmapIndexDynamic = 0xFFFF;
    uint32_t m_RendererFlags = 0;
    uint32_t m_RenderingLayerMask = 0xFFFFFFFF;
};
