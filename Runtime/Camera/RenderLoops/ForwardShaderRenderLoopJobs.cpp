// The forward loop's render jobs: the split of the sorted pass list, where each job resumes the
// queue-callback nodes, and the drawing of one job's range through its own batcher.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoopState.h"
#include "Runtime/Camera/RenderLoops/PerDrawShaderState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopBuiltins.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/LightScissor.h"
#include "Runtime/Lighting/LightShaderData.h"
#include "Runtime/Lighting/LightmapBindings.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Lighting/ShadowKeywords.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cstring>

namespace
{
// Lightmap indices from here on mean "no baked lightmap".
constexpr uint16_t kVertexLitFirstReservedLightmapIndex = 0xFFFE;

// Queue-callback nodes follow the ordinary nodes of the queue.
uint32_t FirstQueueCallbackNode(const RenderNodeQueue& queue)
{
    // Capping the extra count at the node count keeps the unsigned subtraction from wrapping: 10
    // nodes with 3 extras give 7, 10 nodes with 12 extras give 0. With no extras the result is the
    // node count, so a walk from there ends at once.
    return queue.GetNodeCount() - std::min<uint32_t>(queue.GetNodeCount(), uint32_t(queue.GetExtraCount()));
}

// Runs before a callback draws and at the end of a job, so that an instancing keyword left on by
// batched draws does not carry over into what follows.
void ResetInstancingKeywords(ShaderPassContext& passContext)
{
    passContext.keywords.Disable(kShaderKeywordInstancingOn);
    passContext.keywords.Disable(kShaderKeywordProceduralInstancingOn);
}

// Calls the queue-callback nodes from the cursor whose queue is not above `queue`.
void CallQueueCallbacks(RenderNodeQueue& nodes, uint32_t& cursor, int32_t queue, ShaderPassContext& passContext,
                        DrawKey& lastKey)
{
    // The walk stops at the first node above `queue`, so it relies on the callback nodes lying in
    // ascending queue order. The caller owns the cursor, which moves past each visited node; a
    // later call with a higher queue resumes there, and a job calls no node twice. Pending batches
    // must be flushed before this runs, as ForwardRenderJob does, or they would be drawn after the
    // callback instead of before it.
    const uint32_t end = nodes.GetNodeCount();
    while (cursor < end && nodes.GetNode(cursor).nodeUserValue <= queue)
    {
        const RenderNode& node = nodes.GetNode(cursor);
        if (node.drawCallback != nullptr)
        {
            ResetInstancingKeywords(passContext);
            // A callback draws on its own and may leave other state behind, so the next entry must
            // not be matched against the key from before it.
            lastKey = DrawKey();
            node.drawCallback(nodes, cursor, 0, -1);
        }
        // Nodes without a callback are stepped over as well; the cursor has to move in either case
        // for the loop to end.
        ++cursor;
    }
}

// Argument of the cursor job. It owns nothing: the struct and the scratch array it points to live
// on the stack of ScheduleForwardRenderJobs, which completes the fence before it returns.
struct CursorJobData
{
    const ForwardShaderRenderLoop* loop;
    ForwardShaderRenderLoopScratch* const* scratches;
    int32_t jobCount;
};

void CursorJob(void* userData)
{
    const CursorJobData& data = *static_cast<const CursorJobData*>(userData);
    ComputeJobCallbackCursors(*data.loop, data.scratches, data.jobCount);
}

DrawKey MakeDrawKey(const RenderObjectData& object, const RenderNode& node, const ForwardPassEntry& entry,
                    const SharedMaterialData* material, bool receivesShadows)
{
    // The key has to tell apart whatever DrawEntry sets up only on a change. Shadow reception
    // selects the shadow keywords and the two lightmap indices select the bound textures, so two
    // nodes that differ in one of them must not share a batch even with the same material and
    // pass.
    DrawKey key = MakeNodeDrawKey(node, material, object.shader, entry.pass, object.subShaderIndex);
    if (receivesShadows)
        key.flags |= kDrawKeyOther;
    key.values[0] = node.lightmapIndex;
    key.values[1] = node.realtimeLightmapIndex;
    return key;
}

// The spherical harmonics a pass reads: the object's for the base pass, zero for the others.
ProbeVectors ProbeVectorsFor(const ForwardLightsBlock& lights, int32_t passType)
{
    ProbeVectors vectors{};
    if (passType != kForwardPassForwardBase)
        return vectors;
    for (int32_t i = 0; i < kProbeVectorCount; ++i)
        vectors.values[i] = lights.sh[i];
    // AreForwardLightsEqual compares the ambient mode in the same way, zero or not zero, so blocks
    // with modes 1 and 3 both enable the probes and can share a batch.
    vectors.enabled = lights.ambientMode != 0;
    return vectors;
}

// Per job: what the last draw set, so that equal state is not set again.
struct ForwardJobState
{
    explicit ForwardJobState(RenderNodeBatcher& batcher)
        : lodFade(batcher), occlusion(batcher), mainLightColor(batcher), reflectionProbes(batcher, nullptr),
          proxyVolume(batcher, nullptr)
    {
        lightmapScaleOffsets.Init(&batcher, &batcher.GetDeviceBlock(), nullptr);
        // The default reflection is fetched once per job and serves as the fallback for each node;
        // without a manager it is all zeros.
        if (const ReflectionProbeManager* manager = GetReflectionProbeManagerPtr())
            defaultReflection = manager->GetDefaultSampleData();
        else
            std::memset(&defaultReflection, 0, sizeof(defaultReflection));
    }

    LODFadeCache lodFade;
    ProbesOcclusionCache occlusion;
    MainLightColorCache mainLightColor;
    ReflectionProbeCache reflectionProbes;
    LightProbeProxyVolumeCache proxyVolume;
    LightmapScaleOffsetState lightmapScaleOffsets;
    ProbeSampleData defaultReflection;
    DrawKey lastKey;
    // Points into the loop's light blocks, not to a copy. Null until the first entry is drawn,
    // which makes that entry count as changed.
    const ForwardLightsBlock* lastLights = nullptr;
    // Additive draws replace the light, shadow and shadow mask keywords in the pass context, so
    // the entry after one has to set up its pass again even if its key matches.
    bool lastWasAdditive = false;
    PropertyBlockBatchState blockState;
    ProbeVectors lastProbes{};
    // Needed beside lastProbes because that starts out as zeros: a first pass that really wants
    // zero probes would otherwise compare equal and never write them.
    bool probesWritten = false;
};

// "vorun_LightmapMatrix" of a vertex-lit lightmapped pass, in the device block and the per-draw
// sheet: the node's lightmap scale on the diagonal and its offset as translation; the identity
// for a node without a baked lightmap or statically batched.
void SetLightmapMatrix(RenderNodeBatcher& batcher, const RenderNode& node)
{
    // Looked up once for the process; the initialization of a local static is thread-safe, so
    // several render jobs may arrive here together. A negative index means there is no such
    // built-in matrix, and the function does nothing.
    static const int32_t s_Index = BuiltinMatrixIndex("vorun_LightmapMatrix");
    if (s_Index < 0)
        return;
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (node.lightmapIndex < kVertexLitFirstReservedLightmapIndex && node.staticBatchSubMeshCount == 0)
    {
        // Lightmap coordinates are scaled first and then moved: a scale and offset of (0.5, 0.25,
        // 0.1, 0.2) takes (1, 1) to (0.6, 0.45).
        const Vector4f& scaleOffset = node.lightmapScaleOffset;
        matrix.Get(0, 0) = scaleOffset.x;
        matrix.Get(1, 1) = scaleOffset.y;
        matrix.Get(0, 3) = scaleOffset.z;
        matrix.Get(1, 3) = scaleOffset.w;
    }
    BuiltinParamValues& block = batcher.GetDeviceBlock();
    block.matrices[s_Index] = matrix;
    block.changed = 1;
    batcher.GetPendingProperties().SetMatrix(BuiltinPropertyName(FastPropertyName::kBuiltinMatrixTag, s_Index), matrix);
}

// The node's blend of its visible reflection probes, or the default reflection.
void ApplyReflectionProbes(ForwardJobState& state, const RenderLoopContext& context, const RenderNode& node,
                           uint32_t nodeIndex)
{
    const PerNodeLighting& perNode = *context.perNodeLighting;
    // A node needs its own offset and the one after it, which bounds its range of probe indices.
    // With 5 offsets, nodes 0 to 3 have a range and node 4 gets the default reflection.
    if (size_t(nodeIndex) + 1 >= perNode.probeOffsets.size())
    {
        state.reflectionProbes.Set(state.defaultReflection);
        return;
    }
    ProbeSampleData sample;
    // The offsets are below 2^31, so they read the same as signed values.
    ReflectionProbeManager::GetRendererSampleData(
        state.defaultReflection, context.renderNodeData->reflectionProbes.data(), perNode.probeIndices.data(),
        reinterpret_cast<const int32_t*>(perNode.probeOffsets.data()), node, int32_t(nodeIndex), sample);
    state.reflectionProbes.Set(sample);
}

// A light's shadowmask channel and keywords, with the node's shadow mask bound when the loop has
// lightmap data.
void SetUpLightShadowMask(const ForwardShaderRenderLoop& loop, ForwardShaderRenderLoopScratch& scratch,
                          const VisibleLight& light, const RenderNode& node)
{
    if (loop.lightmapData != nullptr)
        SetupMixedLight(scratch.shadowmask, light, *loop.lightmapData, node.lightmapIndex, node.realtimeLightmapIndex,
                        scratch.passContext);
    else
        SetupLightShadowMaskKeywords(scratch.shadowmask, light, scratch.passContext);
}

// One forward-add entry turns into one draw of the same pass for each additional light, and into
// none when the count is zero. The draws bypass the batch, because light, shadows and scissor
// change from one to the next. DrawEntry has flushed the pending batch by then, since an additive
// entry always counts as changed.
void DrawAdditiveLights(const ForwardShaderRenderLoop& loop, ForwardShaderRenderLoopScratch& scratch,
                        RenderNodeBatcher& batcher, const ForwardPassEntry& entry, const RenderObjectData& object,
                        const RenderNode& node, const SharedMaterialData& material, const ForwardLightsBlock& lights,
                        bool receivesShadows)
{
    GfxDevice& device = batcher.GetDevice();
    const Rectf viewport(float(loop.context->renderRectangle.x), float(loop.context->renderRectangle.y),
                         float(loop.context->renderRectangle.width), float(loop.context->renderRectangle.height));
    // The additional per-pixel lights come first in the block's array, so the loop stops at
    // additionalLightCount and leaves the vertex lights after them alone.
    const VisibleLight* const* pixelLights = lights.GetLights();
    const float* occlusions = lights.GetLightOcclusions();
    for (int32_t k = 0; k < lights.additionalLightCount; ++k)
    {
        const VisibleLight& visible = *pixelLights[k];
        const SharedLightData& light = *visible.light;
        // Only the last additional light is faded. With three lights, a last occlusion of 0.8 and
        // a blend fade of 0.25, the first two keep their plain occlusion and the third gets 0.8 *
        // 0.25 = 0.2. A single light is also the last one.
        const float fade = k == lights.additionalLightCount - 1 ? lights.lastAddLightBlendFade : 1.0f;
        SetupForwardAddLight(light, scratch.passContext, light.m_CookieBinding, loop.defaultCookie, loop.attenuation,
                             occlusions[k] * fade);
        SetUpLightShadowMask(loop, scratch, visible, node);
        const bool directional = light.m_Type == kLightDirectional;
        // A light without an entry in the loop draws unshadowed. Its keywords are then cleared
        // explicitly, because the light before it may have left its own shadow keywords on in the
        // same pass context.
        const ForwardShadowedLight* shadowed =
            receivesShadows && light.m_Shadows.m_Type != 0 ? FindForwardShadowedLight(loop, &visible) : nullptr;
        if (shadowed != nullptr)
            ApplyLightShadows(loop, scratch.passContext, batcher.GetDeviceBlock(), *shadowed);
        else
            ClearShadowKeywords(scratch.passContext);
        // The scissor is saved and restored around each light, so a local light's rectangle never
        // clips the next light or the next object. Directional lights reach everywhere and keep
        // the scissor they find.
        const bool scissorWasOn = device.IsScissorEnabled();
        const RectInt savedScissor = device.GetScissorRect();
        if (!directional)
            SetLightScissorRect(visible.screenRects, visible.stereo, viewport, true, scratch.targetWidth,
                                scratch.targetHeight, device);
        batcher.DrawSingle(scratch.passContext, material, object.shader, *entry.pass, entry.GetPassIndex(),
                           uint32_t(object.nodeIndex), object.subMeshIndex, loop.lightmapData, 0);
        if (!directional)
            RestoreScissor(scissorWasOn, savedScissor, device);
    }
}

void SetUpPassLights(const ForwardShaderRenderLoop& loop, ForwardShaderRenderLoopScratch& scratch,
                     RenderNodeBatcher& batcher, int32_t passType, const ForwardLightsBlock& lights)
{
    // Always passes get no light set-up here. Forward-add passes do not reach this switch:
    // DrawAdditiveLights sets their lights one by one.
    switch (passType)
    {
    case kForwardPassVertex:
    case kForwardPassVertexLM:
        batcher.GetDevice().SetWorldMatrix(Matrix4x4f::identity);
        SetupVertexLitLightsFromBlock(lights, scratch.passContext);
        break;
    case kForwardPassForwardBase:
        SetupForwardBaseLights(lights, scratch.passContext, loop.defaultCookie, loop.attenuation);
        break;
    default: break;
    }
}

// The main light's shadows for a base pass: the loop's main shadow light, or another shadowed main
// light its own entry. A cascaded directional light's entry holds its screen-space mask; without
// cascades its shadow map is sampled as it is.
void SetUpBaseShadows(const ForwardShaderRenderLoop& loop, ForwardShaderRenderLoopScratch& scratch,
                      RenderNodeBatcher& batcher, const ForwardLightsBlock& lights, bool receivesShadows)
{
    // The null test on the main light comes before its shadow settings are read, as an object may
    // have no main light. Every way of having no shadow ends in the clear below, since the
    // keywords of the entry drawn before would otherwise still be on.
    const VisibleLight* main = lights.mainLight;
    const ForwardShadowedLight* shadowed = receivesShadows && main != nullptr && main->light->m_Shadows.m_Type != 0
                                               ? FindForwardShadowedLight(loop, main)
                                               : nullptr;
    if (shadowed == nullptr)
    {
        ClearShadowKeywords(scratch.passContext);
        return;
    }
    ApplyLightShadows(loop, scratch.passContext, batcher.GetDeviceBlock(), *shadowed);
}

// Draws one entry in a fixed order: decide whether the state differs from the last draw, flush if
// so, set the values that vary per object, then take one of three ways. A ready grab pass copies
// the target, an additive pass draws once per light, and any other pass is set up if needed and
// added to the batch. The flush has to come before any new state, or objects already batched would
// be drawn with it.
void DrawEntry(const ForwardShaderRenderLoop& loop, ForwardShaderRenderLoopScratch& scratch, RenderNodeBatcher& batcher,
               ForwardJobState& state, const ForwardPassEntry& entry)
{
    const RenderObjectData& object = loop.objects[size_t(entry.objectIndex)];
    RenderNodeQueue& nodes = *scratch.context->renderNodeQueue;
    const RenderNode& node = nodes.GetNode(uint32_t(object.nodeIndex));
    const SharedMaterialData* material = node.materials[object.materialIndex].sharedMaterialData;
    const ForwardLightsBlock& lights = loop.GetLights(entry.objectIndex);
    const int32_t passType = entry.GetPassType();
    const bool additive = passType == kForwardPassForwardAdd;

    const bool receivesShadows = ReceivesForwardShadows(loop, node);
    const DrawKey key = MakeDrawKey(object, node, entry, material, receivesShadows);
    // The order of the tests matters: lastLights is checked for null before it is dereferenced.
    // The lights are compared by content, so two objects with separate but equal blocks can stay
    // in one batch.
    bool changed = additive || state.lastWasAdditive || CompareDrawKeys(key, state.lastKey) != 0 ||
                   state.lastLights == nullptr || !AreForwardLightsEqual(lights, *state.lastLights);
    if (!changed)
    {
        // Property blocks are examined only when everything else matches; a node without one is
        // checked against the shared empty block.
        const RenderNodeCustomProps* props = node.FindCustomProps(uint32_t(object.materialIndex));
        changed = CheckPropertyBlockCompatible(state.blockState, props != nullptr ? *props : kNoRenderNodeCustomProps,
                                               node.nodeModeWord) != 0;
    }
    state.lastWasAdditive = additive;
    state.lastLights = &lights;
    if (changed)
    {
        batcher.Flush();
        state.lastKey = key;
        SetLODFadeKeywords(scratch.passContext, GetLODFadeKeywordMode(node.lodFade));
        // The winding flag is part of the key, so a switch between mirrored and unmirrored objects
        // always comes through this branch, after the flush.
        SetWorldTransformSign(batcher.GetDevice(), (key.flags & kDrawKeyMirroredWinding) != 0);
    }
    state.lightmapScaleOffsets.Apply(node);
    if (passType == kForwardPassVertexLM)
        SetLightmapMatrix(batcher, node);
    // From here to the probe vectors the values can differ between objects with equal keys, so
    // they are offered for every entry and not just on a change.
    state.lodFade.Set(node.lodFade);
    ApplyReflectionProbes(state, *scratch.context, node, uint32_t(object.nodeIndex));
    if (loop.proxyVolumes->enabled)
        state.proxyVolume.Set(*loop.proxyVolumes, int16_t(node.proxyVolumeIndex), lights.ambientMode);

    if (entry.IsReadyGrabPass())
    {
        // A grab draws nothing: it copies what is drawn so far into its prepared texture.
        batcher.Flush();
        GrabPassPrepared(entry.pass->m_GrabTextureName, scratch.passContext, loop.grabTextures);
        // Leaving here keeps the grab out of the batch: it needs neither probes and lights nor an
        // applied pass.
        return;
    }

    const ProbeVectors probes = ProbeVectorsFor(lights, passType);
    // Spherical harmonics are no part of the light comparison, so objects with different ones can
    // follow each other without a new pass set-up; this test catches the difference.
    if (!state.probesWritten || !(probes == state.lastProbes))
    {
        SetProbeVectorsForDraw(batcher, scratch.passContext, probes);
        state.lastProbes = probes;
        state.probesWritten = true;
    }
    if (passType == kForwardPassForwardBase)
        state.occlusion.Set(loop.probeOcclusions[size_t(entry.objectIndex)]);

    if (additive)
    {
        DrawAdditiveLights(loop, scratch, batcher, entry, object, node, *material, lights, receivesShadows);
        return;
    }
    // Lights, shadows, shadow mask and lightmaps all write to the pass context, so they must be
    // done before ApplyPass takes it. An unchanged entry skips the block and is drawn with the
    // pass applied for an earlier one.
    if (changed)
    {
        SetUpPassLights(loop, scratch, batcher, passType, lights);
        if (passType == kForwardPassForwardBase)
        {
            SetUpBaseShadows(loop, scratch, batcher, lights, receivesShadows);
            // With no main light the shadow mask keyword is switched off by hand, because the main
            // light of an earlier object may have turned it on.
            if (lights.mainLight != nullptr)
                SetUpLightShadowMask(loop, scratch, *lights.mainLight, node);
            else
                scratch.passContext.keywords.Disable(kShaderKeywordShadowsShadowmask);
        }
        if (loop.lightmapData != nullptr)
            BindLightmaps(*loop.lightmapData, node.lightmapIndex, node.realtimeLightmapIndex, scratch.passContext);
        batcher.ApplyPass(scratch.passContext, *material, object.shader, *entry.pass, entry.GetPassIndex(),
                          node.nodeModeWord, entry.ObjectHasMultiplePasses(), false, loop.lightmapData, nullptr);
    }
    if (passType == kForwardPassForwardBase)
        state.mainLightColor.Set(lights);
    // The object is only queued here; it is drawn with its batch, at the latest by the flush at
    // the end of the job.
    batcher.Add(BatchItem{uint32_t(object.nodeIndex), object.subMeshIndex}, false);
}
} // namespace

ForwardShaderRenderLoopScratch::ForwardShaderRenderLoopScratch(RenderLoopContext& renderContext,
                                                               const ShaderPassContext& shared)
    : passContext(shared), context(&renderContext)
{
    // Each scratch copies the shared pass context, so a job can change keywords without touching
    // another job's. The reference taken below keeps the render loop context alive until
    // OnComplete or the destructor gives it back.
    passContext.executingCommandBuffer = 0;
    context->AddRef();
}

ForwardShaderRenderLoopScratch::~ForwardShaderRenderLoopScratch()
{
    // Null once OnComplete has run, so the reference is released exactly once whichever way the
    // scratch ends.
    if (context != nullptr)
        context->Release();
}

void ForwardShaderRenderLoopScratch::OnComplete()
{
    if (context != nullptr)
        context->Release();
    context = nullptr;
}

// Replays the queue changes of the whole sorted list without drawing, and notes for each job the
// queue and callback node at which it starts. The list must be sorted by then, and the render jobs
// must wait for the result. It advances by the same rule as CallQueueCallbacks, so that jobs
// neither repeat nor miss a node.
void ComputeJobCallbackCursors(const ForwardShaderRenderLoop& loop, ForwardShaderRenderLoopScratch* const* scratches,
                               int32_t jobCount)
{
    if (jobCount <= 0)
        return;
    RenderNodeQueue& nodes = *loop.context->renderNodeQueue;
    uint32_t cursor = FirstQueueCallbackNode(nodes);
    int32_t current = scratches[0]->queueStart;
    const bool callbacks = loop.context->performFunctionFlag == 0;
    int32_t job = 0;
    const uint32_t count = uint32_t(loop.passes.size());
    for (uint32_t i = 0; i < count; ++i)
    {
        // A job takes the state before its first entry is looked at. Take queues 10, 10, 20, 20, a
        // start queue of 0 and a callback at 20. A job starting at entry 2 gets queue 10 and calls
        // the callback itself; one starting at entry 3 gets queue 20 and a cursor past it, as the
        // job before has called it. The inner loop also covers several jobs with the same first
        // entry.
        for (; job < jobCount && scratches[job]->firstEntry <= i; ++job)
        {
            scratches[job]->callbackCursor = cursor;
            scratches[job]->currentQueue = current;
        }
        const int32_t queue = loop.objects[size_t(loop.passes[i].objectIndex)].renderQueue;
        if (queue <= current)
            continue;
        if (callbacks)
        {
            while (cursor < nodes.GetNodeCount() && nodes.GetNode(cursor).nodeUserValue <= queue)
                ++cursor;
        }
        current = queue;
    }
    // Jobs whose range starts at the end of the list are never reached above. They take the final
    // state, which the last job needs for the callbacks after the last entry.
    for (; job < jobCount; ++job)
    {
        scratches[job]->callbackCursor = cursor;
        scratches[job]->currentQueue = current;
    }
}

// Draws one job's range. The argument is this job's own scratch and may be changed; the user data
// is the loop shared by all jobs and is only read.
void ForwardRenderJob(GfxDeviceAsyncCommandArg* arg, const void* userData)
{
    ForwardShaderRenderLoopScratch& scratch = *static_cast<ForwardShaderRenderLoopScratch*>(arg);
    const ForwardShaderRenderLoop& loop = *static_cast<const ForwardShaderRenderLoop*>(userData);
    RenderNodeQueue& nodes = *scratch.context->renderNodeQueue;
    const bool callbacks = scratch.context->performFunctionFlag == 0;
    RenderNodeBatcher batcher(scratch, nodes, (loop.flags & kForwardLoopDynamicBatching) != 0,
                              (loop.flags & kForwardLoopInstancing) != 0);
    GfxDevice& device = batcher.GetDevice();
    const bool scissorWasOn = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    ForwardJobState state(batcher);

    // Skips callbacks below the starting queue: the transparent loop starts at the end of the
    // opaque range and must not call the nodes that lie before it.
    while (scratch.callbackCursor < nodes.GetNodeCount() &&
           nodes.GetNode(scratch.callbackCursor).nodeUserValue < scratch.currentQueue)
        ++scratch.callbackCursor;
    for (uint32_t i = scratch.firstEntry; i < scratch.endEntry; ++i)
    {
        const ForwardPassEntry& entry = loop.passes[i];
        const int32_t queue = loop.objects[size_t(entry.objectIndex)].renderQueue;
        // Callbacks run when the queue rises, before the first entry of the new queue. The flush
        // puts everything from the lower queues on the target first.
        if (queue > scratch.currentQueue)
        {
            batcher.Flush();
            if (callbacks)
                CallQueueCallbacks(nodes, scratch.callbackCursor, queue, scratch.passContext, state.lastKey);
            scratch.currentQueue = queue;
        }
        DrawEntry(loop, scratch, batcher, state, entry);
    }
    // The last batch goes out before the device state is put back, so the restored scissor and
    // backface mode do not apply to it.
    batcher.Flush();
    ResetInstancingKeywords(scratch.passContext);
    device.SetBackfaceMode(false);
    RestoreScissor(scissorWasOn, savedScissor, device);
    // Callbacks above the last drawn queue are left to one job, so they run once. The bound
    // excludes the range's end: a node exactly at the opaque end waits for the transparent loop,
    // which starts there. With an empty pass list this call is what runs the callbacks.
    if (scratch.lastJob && callbacks)
        CallQueueCallbacks(nodes, scratch.callbackCursor, scratch.queueEnd - 1, scratch.passContext, state.lastKey);
}

// Splits the list, gives each job a scratch with its range, and starts the jobs once the list is
// sorted and the starting cursors are known.
void ScheduleForwardRenderJobs(ForwardShaderRenderLoop& loop, bool opaque, JobFence& sortFence)
{
    GfxDevice& device = GetGfxDevice();
    RenderLoopContext& context = *loop.context;
    RenderNodeQueue& nodes = *context.renderNodeQueue;
    const int32_t count = int32_t(loop.passes.size());
    const ForwardRenderJobSplit split =
        ComputeForwardRenderJobSplit(device, count, (loop.flags & kForwardLoopHasGrabPass) != 0);
    const QualitySettings* quality = GetQualitySettingsIfExists();
    // Without quality settings the loop behaves as with mode 0, and the flag is on.
    const bool shadowmask = quality == nullptr || quality->GetCurrent().shadowmaskMode == 0;
    const uint32_t firstCallback = FirstQueueCallbackNode(nodes);

    dynamic_array<ForwardShaderRenderLoopScratch*> scratches{MemLabelId(kMemTempJobAlloc)};
    dynamic_array<GfxDeviceAsyncCommandArg*> args{MemLabelId(kMemTempJobAlloc)};
    scratches.resize_uninitialized(size_t(split.jobCount));
    args.resize_uninitialized(size_t(split.jobCount));
    for (int32_t j = 0; j < split.jobCount; ++j)
    {
        auto* scratch = new ForwardShaderRenderLoopScratch(context, GetGlobalShaderPassContext());
        // The product is taken in 64 bits and capped at the count, so trailing jobs get an empty
        // range instead of one past the end. With 300 entries, 4 jobs and 128 per job, the ranges
        // are 0-128, 128-256, 256-300 and 300-300.
        const int64_t first = std::min<int64_t>(count, int64_t(j) * split.entriesPerJob);
        scratch->firstEntry = uint32_t(first);
        scratch->endEntry = uint32_t(std::min<int64_t>(count, first + split.entriesPerJob));
        scratch->callbackCursor = firstCallback;
        scratch->queueStart = opaque ? kForwardOpaqueQueueStart : kForwardOpaqueQueueEnd;
        scratch->queueEnd = opaque ? kForwardOpaqueQueueEnd : kForwardTransparentQueueEnd;
        scratch->currentQueue = scratch->queueStart;
        scratch->targetWidth = context.renderRectangle.width;
        scratch->targetHeight = context.renderRectangle.height;
        // Set by position and not by content: the last job ends the callbacks even if its range is
        // empty.
        scratch->lastJob = j == split.jobCount - 1;
        scratch->shadowmask = shadowmask;
        scratches[size_t(j)] = scratch;
        args[size_t(j)] = scratch;
    }

    JobFence renderFence;
    CursorJobData cursorData{&loop, scratches.data(), split.jobCount};
    // The cursors depend on the sorted order, so their job waits for the sort and the render jobs
    // wait for it. One job, an empty list or a queue without callback nodes needs no such pass:
    // the cursors set above already fit, and the jobs wait for the sort alone.
    if (split.jobCount > 1 && count > 0 && firstCallback < nodes.GetNodeCount())
        ScheduleJobAfter(renderFence, &CursorJob, &cursorData, sortFence, 0);
    else
        renderFence = sortFence;
    device.ExecuteAsync(split.jobCount, &ForwardRenderJob, args.data(), &loop, renderFence);
    // The cursor data lives on this stack: the jobs are done with it when the device returns.
    CompleteFence(renderFence);
    for (GfxDeviceAsyncCommandArg* scratch : args)
        device.ReleaseAsyncCommandArg(scratch);
}
