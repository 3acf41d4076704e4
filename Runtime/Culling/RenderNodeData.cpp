#include "Runtime/Culling/RenderNodeData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Culling/CullResults.h"

RenderNodeData::RenderNodeData(MemLabelId inLabel)
    : label(inLabel), queue(MemLabelId(kMemRenderer)), secondQueue(MemLabelId(kMemRenderer))
{
}

void RenderNodeData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The per-node light jobs read the nodes: they complete before the nodes go.
    const CullingLightStage& stage = GetCullingLightStage();
    if (stage.releaseNodeLighting != nullptr)
        stage.releaseNodeLighting(*this);
    queue.ReleaseNodes();
    const MemLabelId memoryLabel = label;
    this->~RenderNodeData();
    FreeWithLabel(this, memoryLabel);
}
