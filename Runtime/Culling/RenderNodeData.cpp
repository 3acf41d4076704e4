/*
 * Runs the installed snapshot steps on new render data and tears the data down when its last
 * reference goes. The stages live in one table indexed by snapshot kind, and a null step is
 * skipped.
 */
#include "Runtime/Culling/RenderNodeData.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Culling/CullResults.h"

namespace
{
RenderDataSnapshotStage g_SnapshotStages[kRenderDataSnapshotCount];
}

void SetRenderDataSnapshotStage(RenderDataSnapshot snapshot, const RenderDataSnapshotStage& stage)
{
    g_SnapshotStages[snapshot] = stage;
}

void FillRenderDataSnapshots(RenderNodeData& data)
{
    for (const RenderDataSnapshotStage& stage : g_SnapshotStages)
    {
        if (stage.fill != nullptr)
            stage.fill(data);
    }
}

RenderNodeData::RenderNodeData(MemLabelId inLabel)
    : label(inLabel), queue(MemLabelId(kMemRenderer)), secondQueue(MemLabelId(kMemRenderer))
{
}

void RenderNodeData::Release()
{
    // fetch_sub returns the count before the decrement, so 1 marks the last holder.
    // Acquire-release ordering makes the other holders' writes visible before the teardown.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // The per-node light jobs read the nodes: they complete before the nodes go.
    const CullingLightStage& stage = GetCullingLightStage();
    if (stage.releaseNodeLighting != nullptr)
        stage.releaseNodeLighting(*this);
    queue.ReleaseNodes();
    for (int32_t i = kRenderDataSnapshotCount - 1; i >= 0; --i)
    {
        if (g_SnapshotStages[i].release != nullptr)
            g_SnapshotStages[i].release(*this);
    }
    // Copied out because the member is gone once the destructor has run.
    const MemLabelId memoryLabel = label;
    this->~RenderNodeData();
    FreeWithLabel(this, memoryLabel);
}
