// The deferred shading loop's G-buffer jobs: each draws its range of the sorted objects with their
// "DEFERRED" passes through its own batcher, writing the G-buffer stencil with each draw.
#include "Runtime/Camera/RenderLoops/DeferredRenderHelpers.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoop.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoopState.h"
#include "Runtime/Camera/RenderLoops/PerDrawShaderState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/LightmapBindings.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cstring>

namespace
{

// Carries what was last written from one draw to the next within a single job, so DrawObject can
// skip repeated values and join draws into batches. Its caches are built on the batcher, so the
// batcher has to be created first and outlive it.
struct GBufferJobState
{
    explicit GBufferJobState(RenderNodeBatcher& batcher)
        : lodFade(batcher), occlusion(batcher), proxyVolume(batcher, nullptr)
    {
        lightmapScaleOffsets.Init(&batcher, &batcher.GetDeviceBlock(), nullptr);
    }

    LODFadeCache lodFade;
    ProbesOcclusionCache occlusion;
    LightProbeProxyVolumeCache proxyVolume;
    LightmapScaleOffsetState lightmapScaleOffsets;
    PropertyBlockBatchState blockState;
    DrawKey lastKey;
    // Starts at -1 so that a first stencil value of 0 or more counts as a change, which gets a
    // pass applied before anything is added to the batcher.
    int32_t lastStencil = -1;
    ProbeVectors lastProbes{};
    // lastProbes starts zeroed, and a first object whose vectors really are zero would compare
    // equal to it. This flag forces that first write.
    bool probesWritten = false;
};

// Reflections are drawn by the deferred reflection pass: the objects see a black probe.
void ApplyBlackReflectionProbes(RenderNodeBatcher& batcher)
{
    ProbeSampleData black;
    std::memset(&black, 0, sizeof(black));
    for (ProbeRecord& probe : black.probes)
    {
        probe.textureID = GetBuiltinBlackCubeTextureID();
        probe.hdrDecode = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
    ApplyReflectionProbeSample(batcher, black);
}

// Gives the batcher the reflection probes of one node, or the defaults when the node has no entry
// in the per-node lighting.
void ApplyNodeReflectionProbes(ReflectionProbeCache& cache, const ProbeSampleData& defaults,
                               const RenderLoopContext& context, const RenderNode& node, uint32_t nodeIndex)
{
    const PerNodeLighting& perNode = *context.perNodeLighting;
    // A node needs its own offset and the one after it: with 5 offsets, nodes 0 to 3 pass and node
    // 4 gets the defaults, as does every node when the array is empty. Widening to size_t before
    // adding keeps the largest index from wrapping to 0.
    if (size_t(nodeIndex) + 1 >= perNode.probeOffsets.size())
    {
        cache.Set(defaults);
        return;
    }
    ProbeSampleData sample;
    ReflectionProbeManager::GetRendererSampleData(
        defaults, context.renderNodeData->reflectionProbes.data(), perNode.probeIndices.data(),
        reinterpret_cast<const int32_t*>(perNode.probeOffsets.data()), node, int32_t(nodeIndex), sample);
    cache.Set(sample);
}

// Writes the object's own values through the caches first, then goes through the passes of its
// subshader. A pass that needs other device state flushes the batcher and applies that state; one
// that matches the last draw only adds an item.
void DrawObject(const DeferredRenderLoop& loop, DeferredRenderLoopScratch& scratch, RenderNodeBatcher& batcher,
                GBufferJobState& state, ReflectionProbeCache* probes, const ProbeSampleData& defaults, uint32_t i)
{
    const RenderObjectData& object = loop.objects[i];
    const int32_t subShader = GetDeferredSubShaderIndex(object);
    const Qarn::SubShader* sub = SubShaderAt(object.shader, subShader);
    // Objects marked for forward are left out here, as are shaders without a deferred subshader;
    // the pass loop below relies on sub being non-null.
    if ((loop.forwardMarks[i] & kDeferredMarkForward) != 0 || sub == nullptr)
        return;
    RenderLoopContext& context = *scratch.context;
    const uint32_t nodeIndex = uint32_t(object.nodeIndex);
    const RenderNode& node = context.renderNodeQueue->GetNode(nodeIndex);
    const SharedMaterialData* material = node.materials[object.materialIndex].sharedMaterialData;
    if (material == nullptr)
        return;
    const int32_t probeMode = GetObjectAmbientMode(loop.lightingContext, node, true, 0);
    const ShaderPropertySheet* customSheet = CustomSheetOf(node, uint32_t(object.materialIndex));

    state.lightmapScaleOffsets.Apply(node);
    state.lodFade.Set(node.lodFade);
    LightProbeSampleResult sample;
    // One sample serves both the probe vectors and the occlusion. It is passed on only when
    // sampling succeeded; otherwise both helpers get null.
    const bool sampled = SampleObjectProbes(loop.lightingContext, node, probeMode, sample);
    const ProbeVectors vectors =
        ProbeVectorsFor(loop.lightingContext, node, probeMode, customSheet, sampled ? &sample : nullptr);
    if (!state.probesWritten || !(vectors == state.lastProbes))
    {
        SetProbeVectorsForDraw(batcher, scratch.passContext, vectors);
        state.lastProbes = vectors;
        state.probesWritten = true;
    }
    state.proxyVolume.Set(*loop.proxyVolumes, int16_t(node.proxyVolumeIndex), probeMode);
    state.occlusion.Set(ProbeOcclusionFor(loop.lightingContext, node, probeMode, customSheet,
                                          sampled ? &sample : nullptr, scratch.shadowmaskMode == 1));
    // A null cache means the job has already set the black probe, which then stays in force for
    // all its objects.
    if (probes != nullptr)
        ApplyNodeReflectionProbes(*probes, defaults, context, node, nodeIndex);

    const int32_t stencil = GetGBufferStencilValue(node, probeMode, loop.lightLayers);
    const int32_t passCount = int32_t(sub->m_Passes.size());
    for (int32_t j = 0; j < passCount; ++j)
    {
        Qarn::Pass& pass = *sub->m_Passes[size_t(j)];
        if (pass.m_State.m_LightModeIndex != kDeferredPassType || IsPassDisabled(*material, kDeferredPassType))
            continue;
        DrawKey key = MakeNodeDrawKey(node, material, object.shader, &pass, subShader);
        // Lightmaps are bound only on a change, so both indices go into the key. Otherwise two
        // nodes that differ in nothing but their lightmap would share one binding.
        key.values[0] = node.lightmapIndex;
        key.values[1] = node.realtimeLightmapIndex;
        bool changed = CompareDrawKeys(key, state.lastKey) != 0 || stencil != state.lastStencil;
        // Equal keys and stencil values are not enough, because the nodes may carry property
        // blocks that cannot share a batch.
        if (!changed)
        {
            const RenderNodeCustomProps* props = node.FindCustomProps(uint32_t(object.materialIndex));
            changed =
                CheckPropertyBlockCompatible(state.blockState, props != nullptr ? *props : kNoRenderNodeCustomProps,
                                             node.nodeModeWord) != 0;
        }
        if (changed)
        {
            // Has to come before any state below changes: the items gathered so far belong to the
            // previous pass, keywords, lightmaps and stencil value.
            batcher.Flush();
            state.lastKey = key;
            state.lastStencil = stencil;
            SetLODFadeKeywords(scratch.passContext, GetLODFadeKeywordMode(node.lodFade));
            SetWorldTransformSign(batcher.GetDevice(), (key.flags & kDrawKeyMirroredWinding) != 0);
            if (loop.lightmapData != nullptr)
            {
                BindLightmaps(*loop.lightmapData, node.lightmapIndex, node.realtimeLightmapIndex, scratch.passContext);
                if (scratch.shadowmaskMode == 1)
                    BindShadowMask(true, *loop.lightmapData, node.lightmapIndex, scratch.passContext, false);
            }
            batcher.ApplyPass(scratch.passContext, *material, object.shader, pass, j, node.nodeModeWord, false, true,
                              loop.lightmapData, nullptr);
            // Set after ApplyPass, so the G-buffer stencil is the one in force for the draws,
            // whatever stencil state the pass brought along.
            batcher.GetDevice().SetStencilState(scratch.stencilState, stencil);
        }
        // Runs for changed and unchanged state alike. The item waits in the batcher until a later
        // flush.
        batcher.Add(BatchItem{nodeIndex, object.subMeshIndex}, false);
    }
}
} // namespace

// Works on its own copy of the pass context, so the keyword and property changes of one job stay
// out of the shared one. The reference taken here is given back by OnComplete or, failing that, by
// the destructor.
DeferredRenderLoopScratch::DeferredRenderLoopScratch(RenderLoopContext& renderContext, const ShaderPassContext& shared)
    : passContext(shared), context(&renderContext)
{
    passContext.executingCommandBuffer = 0;
    context->AddRef();
}

DeferredRenderLoopScratch::~DeferredRenderLoopScratch()
{
    if (context != nullptr)
        context->Release();
}

// Clearing the pointer after the release keeps the destructor from releasing a second time.
void DeferredRenderLoopScratch::OnComplete()
{
    if (context != nullptr)
        context->Release();
    context = nullptr;
}

// Draws the half-open object range [firstObject, endObject) of its scratch. The loop is only read,
// while the scratch, the batcher and the state belong to this job.
void RenderGBufferJob(GfxDeviceAsyncCommandArg* arg, const void* userData)
{
    DeferredRenderLoopScratch& scratch = *static_cast<DeferredRenderLoopScratch*>(arg);
    const DeferredRenderLoop& loop = *static_cast<const DeferredRenderLoop*>(userData);
    RenderNodeQueue& nodes = *scratch.context->renderNodeQueue;
    SetLightmapDecodeValues(loop.lightmapDecode[0], loop.lightmapDecode[1], scratch.passContext);
    RenderNodeBatcher batcher(scratch, nodes, (loop.flags & kDeferredLoopDynamicBatching) != 0, true);
    GBufferJobState state(batcher);

    ProbeSampleData defaults;
    std::memset(&defaults, 0, sizeof(defaults));
    const bool reflections = (loop.flags & kDeferredLoopReflections) != 0;
    // The defaults are needed only when the objects sample probes themselves. With the reflection
    // pass on they stay zero and unread, since DrawObject then gets a null cache; without a
    // manager they stay zero too.
    if (!reflections)
    {
        if (const ReflectionProbeManager* manager = GetReflectionProbeManagerPtr())
            defaults = manager->GetDefaultSampleData();
    }
    ReflectionProbeCache probes(batcher, nullptr);
    if (reflections)
        ApplyBlackReflectionProbes(batcher);

    for (uint32_t i = scratch.firstObject; i < scratch.endObject; ++i)
        DrawObject(loop, scratch, batcher, state, reflections ? nullptr : &probes, defaults, i);
    // Draws the last batch, which no later state change would flush.
    batcher.Flush();
    scratch.passContext.keywords.Disable(kShaderKeywordInstancingOn);
    scratch.passContext.keywords.Disable(kShaderKeywordProceduralInstancingOn);
    batcher.GetDevice().SetBackfaceMode(false);
}
