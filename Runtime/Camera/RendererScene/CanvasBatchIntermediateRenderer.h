#pragma once
// One batch of a UI canvas, submitted for one frame (or one camera's render) as an intermediate
// renderer. Its geometry is the canvas's shared mesh buffers; each sub-batch draws one index range
// with its own property sheet. Objects come from the "CanvasBatchIntermediateRenderer" pool and
// go back to it when their list deletes them. Main thread; the node's draw runs where the render
// loop draws.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Camera/RendererScene/AssetUser.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class GfxBuffer;
class MemoryPool;

// A canvas's vertex and index buffers, shared by its batches. The last reference deletes both
// device buffers and frees the record under its label.
struct CanvasMeshBuffers
{
    MemLabelId label;
    std::atomic<int32_t> refCount;
    GfxBuffer* vertexBuffer;
    GfxBuffer* indexBuffer;

    // One reference held by the caller.
    static CanvasMeshBuffers* Create(MemLabelId label, GfxBuffer* vertexBuffer, GfxBuffer* indexBuffer);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
};

struct CanvasSubBatch
{
    GfxDrawRange drawRange;
    const ShaderPropertySheet* sheet;
};

// The node's custom data (from the queue's frame data).
struct CanvasBatchNodeData
{
    GfxBuffer* vertexBuffer;
    GfxBuffer* indexBuffer;
    int32_t vertexChannelMask;
    int32_t subBatchCount;
    CanvasSubBatch* subBatches;
};

class CanvasBatchIntermediateRenderer final : public IntermediateRenderer, public AssetUser
{
  public:
    // The batch in the list of the camera with that instance id (created when absent) or, for
    // kInstanceIDNone, the renderer scene's list. Null when the list refuses it (its error is logged): the batch then
    // goes back to the pool at once.
    static CanvasBatchIntermediateRenderer* Create(AssetUserList& canvas, CanvasMeshBuffers& meshBuffers,
                                                   int32_t vertexChannelMask, const Matrix4x4f& matrix,
                                                   uint16_t nodeValue, const AABB& localBounds, InstanceID material,
                                                   int32_t layer, InstanceID camera, bool clipRect);
    ~CanvasBatchIntermediateRenderer() override;
    // Blocks go back to the pool.
    static void operator delete(void* block);

    // Appends a sub-batch and takes one reference of the sheet (null: none).
    void AddSubBatch(const GfxDrawRange& range, const ShaderPropertySheet* sheet);
    // Drops every sub-batch's sheet and the mesh buffers, then empties the sub-batches.
    void ReleaseSubBatches();
    void AssetGoesAway() override { ReleaseSubBatches(); }

    // -1 without sub-batches; the material's clip keyword follows the batch's flag while the
    // node's material data is taken, then is put back.
    int32_t FillRenderNode(RenderNodeQueue& queue) override;

    size_t GetSubBatchCount() const { return m_SubBatches.size(); }
    const CanvasMeshBuffers* GetMeshBuffers() const { return m_MeshBuffers; }

    // The pool, null before start-up and after shutdown.
    static MemoryPool* GetPool();

  private:
    CanvasBatchIntermediateRenderer();

    CanvasMeshBuffers* m_MeshBuffers = nullptr;
    int32_t m_VertexChannelMask = 0;
    uint16_t m_NodeValue = 0;
    bool m_ClipRect = false;
    dynamic_array<CanvasSubBatch> m_SubBatches;
};
