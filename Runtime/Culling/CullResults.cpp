/*
 * Owns what one culling pass produces and turns it into render data on demand. Jobs write the
 * lists while their fences are open, so freeing and building both depend on those fences being
 * complete. Light work goes through one installed stage shared by all results, whose steps are
 * skipped while null.
 */
#include "Runtime/Culling/CullResults.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/Jobs/JobSystem.h"

#include <new>

namespace
{
CullingLightStage g_CullingLightStage;
}

void SetCullingLightStage(const CullingLightStage& stage) { g_CullingLightStage = stage; }
const CullingLightStage& GetCullingLightStage() { return g_CullingLightStage; }

CullResults::CullResults() = default;

CullResults::~CullResults()
{
    // The jobs may still use the lists and shadow data freed below, so this comes first.
    SyncJobs();
    ReleaseRenderNodeData();
    if (!visibleLights.lights.empty() && g_CullingLightStage.release != nullptr)
        g_CullingLightStage.release(*this);
    for (IndexList& list : visible)
        IndexList::Free(list);
    for (ShadowedLightCulling& light : shadowedLights)
        ReleaseShadowCasterOutputs(light);
    if (shadowCullData != nullptr)
    {
        // The block was built by placement new, so the destructor is called by hand and the memory
        // returned under the label it came from.
        shadowCullData->~ShadowCullData();
        FreeWithLabel(shadowCullData, kMemTempJobAlloc);
    }
}

void CullResults::SyncJobs()
{
    CompleteFence(rendererCullingFence);
    CompleteFence(reflectionProbeCullingFence);
    for (ShadowedLightCulling& light : shadowedLights)
        CompleteFence(light.fence);
}

void CullResults::AllocateVisibleLists()
{
    // One slot per renderer in the source list, enough even when every one is visible.
    for (int32_t j = 0; j < kRendererListCount; ++j)
        IndexList::Allocate(visible[j], sceneCullingParameters.renderers[j].count);
}

ShadowCullData& CullResults::AllocateShadowCullData()
{
    if (shadowCullData == nullptr)
    {
        shadowCullData =
            new (AllocateWithLabel(sizeof(ShadowCullData), 16, kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__))
                ShadowCullData();
    }
    return *shadowCullData;
}

RenderNodeData* CullResults::GetRenderNodeData()
{
    if (m_RenderNodeData != nullptr)
        return m_RenderNodeData;
    // No fence is completed here: the visible lists must be final before this call.
    void* memory = AllocateWithLabel(sizeof(RenderNodeData), 16, kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__);
    RenderNodeData* data = new (memory) RenderNodeData(MemLabelId(kMemTempJobAlloc));
    CulledRendererLists lists;
    for (int32_t j = 0; j < kRendererListCount; ++j)
    {
        lists.sceneNodes[j] = sceneCullingParameters.renderers[j].nodes;
        lists.visible[j] = visible[j];
    }
    lists.lodData = lodData.data();
    lists.lodDataCount = int32_t(lodData.size());
    PrepareRenderNodes(lists, kPrepareAppendProjectorNodes | kPrepareFillLightingData, data->queue, jobQueue);
    // The nodes are finished by now, so the per-node lighting can be built for them.
    if (g_CullingLightStage.fillNodeLighting != nullptr)
        g_CullingLightStage.fillNodeLighting(*this, *data);
    FillRenderDataSnapshots(*data);
    m_RenderNodeData = data;
    return data;
}

void CullResults::ReleaseRenderNodeData()
{
    if (m_RenderNodeData != nullptr)
        m_RenderNodeData->Release();
    m_RenderNodeData = nullptr;
}
