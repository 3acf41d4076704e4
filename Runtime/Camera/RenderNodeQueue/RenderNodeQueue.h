#pragma once
// The render nodes of one camera or one shadow pass for one frame: flat records of everything a
// render loop needs to draw a visible renderer. Jobs that read the nodes (instance fills and the
// like) attach their fences to the queue, and the queue completes them before its node data goes.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/PageAllocator.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

class InstancingProps;
class ShaderPropertySheet;
class RenderNodeQueue;
class SharedMaterialData;
class BaseRenderer;

// A renderer's property-block sheet for one material, with a hash of its contents: nodes whose
// entries carry the same hash hold sheets of the same layout.
struct RenderNodeCustomProps
{
    const ShaderPropertySheet* sheet;
    uint32_t hash;
};

// What a material without a block of its own draws with.
inline constexpr RenderNodeCustomProps kNoRenderNodeCustomProps{nullptr, 0};

// Draws one node: (queue, node index, wanted vertex channels, sub-mesh or material index).
using RenderNodeDrawCallback = void (*)(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels,
                                        int32_t subMesh);

// One draw of a run of nodes: the node and its sub-mesh, which is also its material index.
struct BatchItem
{
    uint32_t nodeIndex;
    uint32_t subMeshIndex;
};

// What the render loop tells a batch draw function about the run it hands over.
struct RenderNodeBatchInfo
{
    // Batching is allowed and the object is drawn with a single pass.
    uint8_t dynamicBatching;
    uint8_t batchFlagBit2;
    uint8_t singlePass;
    // Probe occlusion is set outside the per-instance data.
    uint8_t probeOcclusionOutside;
    // Null when the run is not drawn instanced.
    const InstancingProps* instancingLayout;
};

// A run of consecutive draws sharing one batch draw function. Instanced runs hand over the render
// loop's instance list instead: `items` points to its 8-byte cells and `itemCount` counts cells.
struct RenderNodeBatch
{
    const BatchItem* items;
    uint32_t itemCount;
    const RenderNodeBatchInfo* info;
};

// Draws a run of nodes: (queue, run, wanted vertex channels of the current pass).
using RenderNodeBatchDrawCallback = void (*)(RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels);

// Drops what one node holds (its renderer's records, its references) when the queue lets go.
using RenderNodeReleaseCallback = void (*)(RenderNodeQueue& queue, uint32_t nodeIndex);

// One material slot of a node: the material's shared data (one reference held) and its custom
// render queue, -1 for the shader's.
struct RenderNodeMaterial
{
    SharedMaterialData* sharedMaterialData;
    int32_t customRenderQueue;
};

// The light-probe part of a node.
struct RenderNodeProbeData
{
    int16_t probeSearchIndex[2];
    // The box used to find the node's probes.
    AABB probeBounds;
    float tetrahedronWeights[4];
    int32_t tetrahedronIndex;
    uint8_t tetrahedronValid;
};

enum RenderNodeTransformFlags : int32_t
{
    kRenderNodeNonUniformScale = 1 << 1,
    kRenderNodeOddNegativeScale = 1 << 2,
};

enum RenderNodeCustomPropsFlags : uint8_t
{
    // The node holds one entry per material (from its first material index) instead of one inline.
    kRenderNodeCustomPropsPerMaterial = 1 << 0,
};

// The renderer data of a sprite renderer's node.
struct SpriteRenderNodeData
{
    float color[4];
    // Flip in x in the low byte, in y in the high byte.
    uint16_t flip;
    // The sprite's mesh, and its mask interaction (0: none).
    struct SharedMeshData* mesh;
    uint32_t maskInteraction;
};

// A renderer's own way of drawing one node in place of its draw callback, asked for by the render
// loops: (queue, node index, wanted vertex channels, sub-mesh, lightmap data, the loop's flags).
using RenderNodeCustomDrawCallback = void (*)(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels,
                                              int32_t subMesh, const void* lightmapData, uint32_t flags);

struct RenderNode
{
    Matrix4x4f worldMatrix;
    void* customData;
    const void* rendererData;
    RenderNodeDrawCallback drawCallback;
    // Draws runs of nodes with the same function; null for renderers that only draw one at a time.
    RenderNodeBatchDrawCallback batchDrawCallback;
    RenderNodeCustomProps customProps;
    const RenderNodeCustomProps* customPropsPerMaterial;
    int32_t transformType;
    int32_t batchingKey;
    float lodFade;
    int32_t rendererInstanceId;
    uint16_t staticBatchSubMeshCount;
    uint16_t firstMaterialIndex;
    // Renderer kind in the low 6 bits.
    uint8_t rendererType;
    uint8_t customPropsFlags;
    // Entries of customPropsPerMaterial.
    uint32_t customPropsCount;

    // The base renderer's part (BaseRenderer::FillRenderNodeBase).
    Matrix4x4f secondMatrix;
    AABB worldBounds;
    AABB localBounds;
    uint16_t firstSubMesh;
    uint8_t lodMask;
    uint32_t sortingKey;
    uint32_t sortingGroupWord;
    Vector4f lightmapScaleOffset;
    Vector4f realtimeLightmapScaleOffset;
    uint16_t lightmapIndex;
    uint16_t realtimeLightmapIndex;
    uint32_t rendererFlags;
    int32_t sceneIndex;
    int32_t nodeUserValue;
    float sortingBias;
    uint16_t proxyVolumeIndex;
    uint16_t canvasBatchValue;
    int32_t nodeModeWord;
    RenderNodeProbeData probes;
    uint32_t materialCount;
    const RenderNodeMaterial* materials;
    const BaseRenderer* renderer;
    // The renderer's game-object layer (per-node light masks).
    int32_t layer;
    // 0 for renderer nodes; 1 for projector nodes (Projector.h).
    uint8_t nodeKind;
    // The renderer kind's own records, then the base part's references.
    RenderNodeReleaseCallback releaseCallback;
    RenderNodeReleaseCallback baseReleaseCallback;
    // Null for renderers that draw only through drawCallback.
    RenderNodeCustomDrawCallback customDrawCallback;

    // The custom properties the node's renderer set for a material.
    const RenderNodeCustomProps& GetCustomProps(uint32_t materialIndex) const
    {
        if ((customPropsFlags & kRenderNodeCustomPropsPerMaterial) != 0)
            return customPropsPerMaterial[materialIndex - firstMaterialIndex];
        return customProps;
    }
    // The same, or null for a material past the node's per-material blocks.
    const RenderNodeCustomProps* FindCustomProps(uint32_t materialIndex) const
    {
        if ((customPropsFlags & kRenderNodeCustomPropsPerMaterial) == 0)
            return &customProps;
        if (materialIndex < firstMaterialIndex || materialIndex - firstMaterialIndex >= customPropsCount)
            return nullptr;
        return &customPropsPerMaterial[materialIndex - firstMaterialIndex];
    }
};

// The sprite renderer installs its draw callback here at start-up; nodes drawn by it are sprite nodes.
void SetSpriteRenderNodeDrawCallback(RenderNodeDrawCallback callback);
bool IsSpriteRenderNodeDrawCallback(RenderNodeDrawCallback callback);

// Side records of nodes from a cursor on a queue's "RenderNodeQueue" pages: the queue's own on
// the main thread, a preparation job's own in that job. Remembers whether an allocation found no
// page left. Belongs to one thread.
struct RenderNodeFrameAllocator
{
    PageAllocationCursor* cursor = nullptr;
    bool failed = false;

    // Aligned to at most 64 bytes; null once the pages are used up.
    void* Allocate(size_t size, size_t alignment)
    {
        void* data = AllocateFromPageCursor(*cursor, size, alignment);
        failed |= data == nullptr;
        return data;
    }
};

class RenderNodeQueue
{
  public:
    explicit RenderNodeQueue(MemLabelId label);
    // Completes the attached fences, then releases the nodes.
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // A zero-initialised node at the end of the queue.
    RenderNode& AddNode();
    const RenderNode& GetNode(uint32_t index) const { return m_Nodes[index]; }
    RenderNode& GetNode(uint32_t index) { return m_Nodes[index]; }
    uint32_t GetNodeCount() const { return static_cast<uint32_t>(m_Nodes.size()); }

    // Per-frame records the nodes point to, from pages of at least 32 KiB that live until
    // ReleaseNodes; aligned to at most 64 bytes. Main thread. Null once the page allocator has no
    // page left; the failure is remembered until TakeFrameDataFailure.
    void* AllocateFrameData(size_t size, size_t alignment) { return GetFrameAllocator().Allocate(size, alignment); }
    // What AllocateFrameData allocates from, for the node fills of the main thread.
    RenderNodeFrameAllocator& GetFrameAllocator();
    // Whether an AllocateFrameData call failed since the last call; clears the mark.
    bool TakeFrameDataFailure()
    {
        const bool failed = m_FrameAllocator.failed;
        m_FrameAllocator.failed = false;
        return failed;
    }
    // The "RenderNodeQueue" page allocator the preparation jobs take their pages from.
    PageAllocator& GetPageAllocator() { return m_FramePages; }

    // For the render-node preparation: the node array sized once for the worst case (exactly,
    // keeping the nodes written), and the count set without touching the slots.
    RenderNode* GetNodeData() { return m_Nodes.data(); }
    void ReserveNodes(uint32_t count) { m_Nodes.reserve(count); }
    void SetNodeCount(uint32_t count) { m_Nodes.resize_uninitialized(count, true); }
    // Runs one node's release callbacks (a node dropped before it is used).
    void ReleaseNode(uint32_t index);
    // Nodes written by the preparation's builders, and nodes appended after them by projectors.
    int32_t GetPreparedCount() const { return m_PreparedCount; }
    void SetPreparedCount(int32_t count) { m_PreparedCount = count; }
    int32_t GetExtraCount() const { return m_ExtraCount; }
    void SetExtraCount(int32_t count) { m_ExtraCount = count; }
    // Each node's release callbacks, then the nodes and their frame data go.
    void ReleaseNodes();

    void AddFence(const JobFence& fence);
    // Completes every attached fence that is set and empties the list.
    void CompleteFences();
    uint32_t GetFenceCount() const { return static_cast<uint32_t>(m_Fences.size()); }

  private:
    dynamic_array<RenderNode> m_Nodes;
    dynamic_array<JobFence> m_Fences;
    PageAllocator m_FramePages;
    PageAllocationCursor m_FrameCursor;
    RenderNodeFrameAllocator m_FrameAllocator{&m_FrameCursor};
    int32_t m_PreparedCount = 0;
    int32_t m_ExtraCount = 0;
};
