// The per-frame canvas step the canvas manager runs for every root canvas.
#include "Modules/UI/Canvas/Canvas.h"
#include "Modules/UI/Canvas/CanvasGroup.h"
#include "Modules/UI/Canvas/CanvasManager.h"
#include "Modules/UI/Canvas/CanvasRenderer.h"

namespace UI
{
// Updates this canvas first and then its nested canvases, depth first.
void Canvas::UpdateBatches(bool layOut)
{
    WaitForBatches();
    if (layOut)
        UpdateCanvasRectTransform(true);
    UpdateMovedRootMatrices();
    const float alpha = GetInheritedAlpha();
    CanvasRenderer::ProcessTransformChanges();
    CollectInstructions();
    GetCanvasManager().FlushDirtyRenderers(*this);
    // Tested after the collecting and flushing above, so a rebuild requested by them is done in
    // this same pass.
    if ((m_RebuildFlags & kRebuildBatches) != 0)
    {
        const float bucket = GetRootCanvas().m_SortingBucketNormalizedSize;
        CanvasBatchSettings settings;
        settings.screenSpace = GetRenderMode() != kWorldSpace;
        settings.bucketSize = bucket == 0.0f ? 0.1f : bucket;
        settings.canvasCellSize = float(GetSortingCellSize());
        settings.channelFlags = uint32_t(m_AdditionalShaderChannelsFlag);
        settings.vertexTotal = m_BatchData.VertexTotal();
        settings.indexTotal = m_BatchData.IndexTotal();
        settings.alpha = alpha;
        const dynamic_array<CanvasInstruction>& instructions = m_BatchData.GetInstructions();
        // At zero alpha the instruction count passed is 0, so the output is built from nothing and
        // earlier batches don't remain.
        m_BatchOutput.Build(instructions.data(), alpha > 0.0f ? uint32_t(instructions.size()) : 0, settings);
        m_RebuildFlags &= uint16_t(~kRebuildBatches);
        MarkBoundsStaleUpChain();
    }
    // Iterates over a copy, so a change to the nested list during a child's update can't upset the
    // loop.
    const dynamic_array<Canvas*> nested(m_NestedCanvases);
    for (Canvas* child : nested)
        child->UpdateBatches(layOut);
}
} // namespace UI
