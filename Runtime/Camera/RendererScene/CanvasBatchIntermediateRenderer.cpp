/*
 * Turns one batch of canvas geometry into a render node and draws it. Create takes a block from
 * the pool, fills the batch and hands it to a scene or camera list, which then owns it;
 * AddSubBatch adds the ranges to draw. FillRenderNode copies the sub-batches into the queue's
 * frame data and installs the draw and release callbacks, which work from that copy alone.
 * Property sheets are counted separately for the batch and for each node, so a batch may drop its
 * sheets while a filled node still holds them.
 */
#include "Runtime/Camera/RendererScene/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

#include <new>

namespace
{
constexpr char kClipRectKeyword[] = "VORUN_UI_CLIP_RECT";
// Passed to the list as the entry's sceneCullingMask, with only bit 63 set.
constexpr uint64_t kIntermediateHandleWord = uint64_t(1) << 63;
// The canvas's indices are 16-bit; declarations of canvas geometry live in the device's cache 2.
constexpr uint32_t kCanvasIndexStride = 2;
constexpr int kCanvasDeclarationCache = 2;
constexpr uint32_t kPoolBubbleSize = 64 * 1024;

// Exists only between the two lifetime callbacks below. Create and operator delete use it without
// a check, so batches must be made and deleted within that time.
MemoryPool* g_CanvasBatchPool = nullptr;

RegisterRuntimeInitializeAndCleanup g_CanvasBatchPoolLifetime(
    [](void*)
    {
        g_CanvasBatchPool = VORUN_NEW(MemoryPool, kMemPoolAlloc)(
            kMemPoolAlloc, false, "CanvasBatchIntermediateRenderer", uint32_t(sizeof(CanvasBatchIntermediateRenderer)),
            kPoolBubbleSize, int32_t(alignof(CanvasBatchIntermediateRenderer)));
    },
    [](void*)
    {
        VORUN_DELETE(g_CanvasBatchPool, kMemPoolAlloc);
        g_CanvasBatchPool = nullptr;
    },
    0);

// Gives null for no id, for an id that resolves to nothing and for an object of another type; the
// type check is what permits the static_cast.
Material* ResolveLiveMaterial(InstanceID id)
{
    Object* object = id == kInstanceIDNone ? nullptr : ResolvePPtr(id);
    return object != nullptr && object->Is(Material::GetClassType()) ? static_cast<Material*>(object) : nullptr;
}

// The vertex layout and stride are rebuilt from the channel mask, and one interleaved stream
// serves all sub-batches. They are drawn in the order they were added, each after its own sheet is
// applied.
void DrawCanvasBatchNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t, int32_t)
{
    const auto& data = *static_cast<const CanvasBatchNodeData*>(queue.GetNode(nodeIndex).customData);
    GfxDevice& device = GetGfxDevice();
    VertexChannelLayout layout{};
    const uint32_t stride = BuildDefaultSingleStreamLayout(layout, uint32_t(data.vertexChannelMask), 0);
    const GfxVertexStream stream{data.vertexBuffer, stride, 0};
    for (int32_t i = 0; i < data.subBatchCount; ++i)
    {
        const CanvasSubBatch& subBatch = data.subBatches[i];
        if (subBatch.sheet != nullptr)
            device.SetShaderPropertiesCopied(*subBatch.sheet);
        VertexDeclaration* declaration = device.GetVertexDeclarationFromCache(layout, kCanvasDeclarationCache);
        device.DrawBuffersWithIndexStride(data.indexBuffer, kCanvasIndexStride, &stream, 1, &subBatch.drawRange, 1,
                                          declaration);
    }
}

// Gives back the sheet references that FillRenderNode took for this node. The pointers are cleared
// so that a second call releases nothing; the arrays are frame data of the queue and are not freed
// here.
void ReleaseCanvasBatchNode(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    auto& data = *static_cast<CanvasBatchNodeData*>(queue.GetNode(nodeIndex).customData);
    for (int32_t i = 0; i < data.subBatchCount; ++i)
    {
        if (data.subBatches[i].sheet != nullptr)
            data.subBatches[i].sheet->Release();
        data.subBatches[i].sheet = nullptr;
    }
}
} // namespace

CanvasMeshBuffers* CanvasMeshBuffers::Create(MemLabelId label, GfxBuffer* vertexBuffer, GfxBuffer* indexBuffer)
{
    return VORUN_NEW(CanvasMeshBuffers, label){label, 1, vertexBuffer, indexBuffer};
}

void CanvasMeshBuffers::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder. With two
    // holders the first call sees 2 and returns, the second sees 1 and deletes. The
    // acquire-release order makes the other holders' earlier writes visible before the deletion.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // A canvas may let go of its buffers after the device is gone; nothing is left to delete then.
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        if (vertexBuffer != nullptr)
            device->DeleteBuffer(vertexBuffer);
        if (indexBuffer != nullptr)
            device->DeleteBuffer(indexBuffer);
    }
    // Copied out first, because the label lives inside the record that is being freed.
    const MemLabelId recordLabel = label;
    CanvasMeshBuffers* self = this;
    VORUN_DELETE(self, recordLabel);
}

MemoryPool* CanvasBatchIntermediateRenderer::GetPool() { return g_CanvasBatchPool; }

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer()
    : IntermediateRenderer(kRendererTypeCanvasBatch), m_SubBatches(MemLabelId(kMemDynamicArray))
{
}

// Finds nothing left to drop if AssetGoesAway already ran, since ReleaseSubBatches leaves a null
// buffer pointer and an empty array.
CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer() { ReleaseSubBatches(); }

// Matches the placement new in Create. The virtual destructor makes a delete through a
// BaseRenderer pointer, as the list does it, end up here.
void CanvasBatchIntermediateRenderer::operator delete(void* block) { g_CanvasBatchPool->Deallocate(block); }

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(
    AssetUserList& canvas, CanvasMeshBuffers& meshBuffers, int32_t vertexChannelMask, const Matrix4x4f& matrix,
    uint16_t nodeValue, const AABB& localBounds, InstanceID material, int32_t layer, InstanceID camera, bool clipRect)
{
    void* block = g_CanvasBatchPool->Allocate();
    if (block == nullptr)
        return nullptr;
    auto* batch = new (block) CanvasBatchIntermediateRenderer();
    batch->JoinList(canvas);
    batch->m_NodeValue = nodeValue;
    batch->m_ClipRect = clipRect;
    // The batch takes its own reference; the caller keeps the one it has.
    meshBuffers.AddRef();
    batch->m_MeshBuffers = &meshBuffers;
    batch->m_VertexChannelMask = vertexChannelMask;
    batch->SetMaterial(material);
    batch->SetLayer(layer);
    // The canvas casts and receives no shadows; the batch is visible.
    batch->SetFlagBits(kRendererVisible, kRendererShadowCastingMask | kRendererReceiveShadows | kRendererVisible);
    // Layer, flags and transform must be set before the batch is added, because the list copies
    // the layer, shadow mode and world bounds at that moment.
    batch->SetTransform(matrix, localBounds);
    IntermediateRenderers* list =
        camera != kInstanceIDNone ? &GetPerCameraIntermediateRenderers(camera) : GetSceneIntermediateRenderers();
    if (list == nullptr || !list->Add(*batch, kIntermediateHandleWord))
    {
        // Nobody holds a refused batch: it goes back to the pool with its geometry reference.
        delete batch;
        return nullptr;
    }
    return batch;
}

void CanvasBatchIntermediateRenderer::AddSubBatch(const GfxDrawRange& range, const ShaderPropertySheet* sheet)
{
    if (sheet != nullptr)
        sheet->AddRef();
    m_SubBatches.push_back({range, sheet});
}

// Can be called repeatedly. Afterwards FillRenderNode returns -1, so a batch whose canvas has gone
// may stay in its list without producing nodes.
void CanvasBatchIntermediateRenderer::ReleaseSubBatches()
{
    for (CanvasSubBatch& subBatch : m_SubBatches)
    {
        if (subBatch.sheet != nullptr)
            subBatch.sheet->Release();
    }
    if (m_MeshBuffers != nullptr)
        m_MeshBuffers->Release();
    m_MeshBuffers = nullptr;
    m_SubBatches.clear_dealloc();
}

int32_t CanvasBatchIntermediateRenderer::FillRenderNode(RenderNodeQueue& queue)
{
    if (m_SubBatches.empty() || m_MeshBuffers == nullptr)
        return -1;
    Material* material = ResolveLiveMaterial(GetMaterial(0));
    // The earlier state is remembered because the material is shared. With the keyword off and
    // m_ClipRect set, it is enabled, the node is filled, and it is disabled again; if both already
    // agree, the material is not touched.
    const bool wasEnabled = material != nullptr && material->IsKeywordEnabled(kClipRectKeyword);
    if (material != nullptr && wasEnabled != m_ClipRect)
    {
        if (m_ClipRect)
            material->EnableKeyword(kClipRectKeyword);
        else
            material->DisableKeyword(kClipRectKeyword);
    }
    // The base fill reads the material and also sets customData and the callbacks to null, so this
    // kind's values have to be written after it.
    const int32_t index = IntermediateRenderer::FillRenderNode(queue);
    if (material != nullptr && wasEnabled != m_ClipRect)
    {
        if (wasEnabled)
            material->EnableKeyword(kClipRectKeyword);
        else
            material->DisableKeyword(kClipRectKeyword);
    }

    RenderNode& node = queue.GetNode(uint32_t(index));
    // Both allocations come before any sheet reference is taken. The early return therefore has
    // nothing to give back, and the node keeps its null callbacks.
    auto* data = static_cast<CanvasBatchNodeData*>(
        queue.AllocateFrameData(sizeof(CanvasBatchNodeData), alignof(CanvasBatchNodeData)));
    auto* copies = static_cast<CanvasSubBatch*>(
        queue.AllocateFrameData(sizeof(CanvasSubBatch) * m_SubBatches.size(), alignof(CanvasSubBatch)));
    // No page left: the node draws nothing (the preparation drops it).
    if (data == nullptr || copies == nullptr)
        return index;
    node.canvasBatchValue = m_NodeValue;
    for (size_t i = 0; i < m_SubBatches.size(); ++i)
    {
        // Copying the struct copies only the sheet pointer, so the node needs its own reference,
        // which ReleaseCanvasBatchNode drops.
        copies[i] = m_SubBatches[i];
        if (copies[i].sheet != nullptr)
            copies[i].sheet->AddRef();
    }
    *data = {m_MeshBuffers->vertexBuffer, m_MeshBuffers->indexBuffer, m_VertexChannelMask, int32_t(m_SubBatches.size()),
             copies};
    node.customData = data;
    node.drawCallback = &DrawCanvasBatchNode;
    node.releaseCallback = &ReleaseCanvasBatchNode;
    return index;
}
