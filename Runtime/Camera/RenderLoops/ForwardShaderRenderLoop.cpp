// The forward loop's preparation on the main thread: the object copy, each object's sub-shader,
// forward lights and pass entries, the pass sort, then the render jobs between the camera's
// command-buffer events.
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderHelpers.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoopSort.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoopState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/ProbeVolumes/ProbeVolumeManager.h"
#include "Runtime/Lighting/RenderDataLightProbes.h"
#include "Runtime/Lighting/ShadowKeywords.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"

#include <algorithm>

namespace
{
constexpr int32_t kEventBeforeForwardOpaque = 10;
constexpr int32_t kEventAfterForwardOpaque = 11;
constexpr int32_t kEventBeforeForwardAlpha = 16;
constexpr int32_t kEventAfterForwardAlpha = 17;
constexpr int32_t kCameraTypePreview = 4;
// The shader's sub-shader table by rendering path.
constexpr int32_t kSubShaderPathVertexLit = 0;
constexpr int32_t kSubShaderPathVertexLitLightmapped = 1;
constexpr int32_t kSubShaderPathForward = 2;
// Indices from here up mean that the object has no lightmap: 0xFFFD still counts as lightmapped,
// 0xFFFE and 0xFFFF don't.
constexpr uint16_t kForwardFirstReservedLightmapIndex = 0xFFFE;
// Room for the forward lights of an object lit by two lights.
constexpr int32_t kReservedLightsPerObject = 2;

// What every object's light selection starts from.
struct ObjectLightingInputs
{
    // Stays at 4 when there are no quality settings; the vertex-lit path sets it to 0.
    int32_t pixelLightCount = 4;
    bool vertexLitOnly = false;
    bool softVegetation = false;
    // The shadowmask's realtime-shadow fade by distance.
    bool distanceShadowmask = false;
    // Distances from the camera, filled in only when distanceShadowmask is set.
    float fadeStart = 0.0f;
    float fadeEnd = 0.0f;
};

// The forward sub-shader unless vertex-lit only or missing, else the vertex-lit one for the
// lightmap state; -1 when the shader has neither.
int32_t ChooseSubShader(const Shader* shader, bool lightmapped, bool vertexLitOnly, bool& vertexLitPasses)
{
    // Cleared before the early returns, so that a missing shader or a forward sub-shader reports
    // false.
    vertexLitPasses = false;
    const Qarn::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return -1;
    if (!vertexLitOnly && runtime->m_SubShaderIndexByPath[kSubShaderPathForward] != -1)
        return runtime->m_SubShaderIndexByPath[kSubShaderPathForward];
    // Set even when the table entry below is -1; the caller then finds no sub-shader and doesn't
    // read the flag.
    vertexLitPasses = true;
    return runtime->m_SubShaderIndexByPath[lightmapped ? kSubShaderPathVertexLitLightmapped : kSubShaderPathVertexLit];
}

float RealtimeShadowFade(const ObjectLightingInputs& inputs, const RenderLoopContext& context, const RenderNode& node)
{
    if (!inputs.distanceShadowmask)
        return 0.0f;
    // Written as a negated comparison so that a NaN also takes this branch, as zero and negative
    // values do.
    if (!(inputs.fadeEnd > 0.0f))
        return 1.0f;
    const float distance = Magnitude(node.worldBounds.GetCenter() - context.cameraPosition);
    const float t = (distance - inputs.fadeStart) / (inputs.fadeEnd - inputs.fadeStart);
    return 1.0f - std::clamp(t, 0.0f, 1.0f);
}

// Runs once for each loop, before the objects are walked, since nothing here depends on the
// object.
ObjectLightingInputs GatherLightingInputs(const RenderLoopContext& context)
{
    ObjectLightingInputs inputs;
    const QualitySettings* quality = GetQualitySettingsIfExists();
    int32_t shadowmaskMode = 0;
    if (quality != nullptr)
    {
        inputs.pixelLightCount = quality->GetCurrent().pixelLightCount;
        inputs.softVegetation = quality->GetCurrent().softVegetation;
        shadowmaskMode = quality->GetCurrent().shadowmaskMode;
    }
    // Comes after the quality settings so that its pixel light count of 0 overrides theirs.
    if (context.camera->CalculateRenderingPath() == kRenderPathVertexLit)
    {
        inputs.vertexLitOnly = true;
        inputs.pixelLightCount = 0;
    }
    const LightmapSettings* lightmaps = GetLightmapSettings();
    if (lightmaps != nullptr && lightmaps->GetUseShadowmask() && shadowmaskMode == 1)
    {
        inputs.distanceShadowmask = true;
        float fade[4];
        float distance = 0.0f;
        GetShadowFadeCenterAndType(context.shadowCullData, fade, distance, inputs.fadeEnd);
        // The fade covers a length of one fifth of the shadow distance, ending at fadeEnd: with
        // both at 100 it starts at 80.
        inputs.fadeStart = inputs.fadeEnd - 0.2f * distance;
    }
    return inputs;
}

// The object's sub-shader, forward lights and pass entries; nothing for a shader with neither a
// forward nor a vertex-lit sub-shader.
void AddObjectPasses(ForwardShaderRenderLoop& loop, const ObjectLightingInputs& inputs, int32_t objectIndex)
{
    RenderLoopContext& context = *loop.context;
    RenderObjectData& object = loop.objects[size_t(objectIndex)];
    const RenderNode& node = context.renderNodeQueue->GetNode(uint32_t(object.nodeIndex));
    const bool lightmapped = node.lightmapIndex < kForwardFirstReservedLightmapIndex;
    // The same mode goes into the flags, the probe sampling and the probe occlusion below, so the
    // three can't disagree about how this object gets its ambient light.
    const int32_t probeMode = GetObjectAmbientMode(loop.lightingContext, node, true, 0);
    uint32_t objectFlags =
        (lightmapped ? kForwardLightsNoVertexOrSH : 0u) | (uint32_t(probeMode) << kForwardLightsAmbientModeShift);

    // A replacement sub-shader chosen by the lists is drawn with its forward passes.
    bool vertexLitPasses = false;
    // An index other than -1 was chosen beforehand and is kept; vertexLitPasses then stays false.
    // The choice is written to the loop's own copy of the object.
    if (object.subShaderIndex == -1)
        object.subShaderIndex =
            int16_t(ChooseSubShader(object.shader, lightmapped, inputs.vertexLitOnly, vertexLitPasses));
    const Qarn::SubShader* sub = SubShaderAt(object.shader, object.subShaderIndex);
    if (sub == nullptr)
    {
        // The object adds no entry to loop.passes, and its probe occlusion keeps the initial value
        // of ones.
        loop.lightOffsets[size_t(objectIndex)] = 0;
        return;
    }
    if (vertexLitPasses)
        objectFlags |= kForwardLightsVertexLit;
    else if (!sub->m_HasForwardAdd)
        objectFlags |= kForwardLightsNoAdditionalPixelLights;

    const PerNodeLighting& perNode = *context.perNodeLighting;
    const uint32_t nodeIndex = uint32_t(object.nodeIndex);
    const LightImportance* lights = nullptr;
    uint32_t lightCount = 0;
    bool offScreen = false;
    // A node's lights run from its own offset to the next node's, so the table needs an entry
    // after the node's: offsets 3 and 5 select entries 3 and 4. A node outside the table keeps a
    // null list and a count of 0, and still gets a light block.
    if (size_t(nodeIndex) + 1 < perNode.lightOffsets.size())
    {
        // The off-screen flag shares the integer with the offset, so it is masked off both ends
        // before they are used as indices.
        const uint32_t begin = perNode.lightOffsets[nodeIndex] & ~kNodeLitByOffScreenLight;
        const uint32_t end = perNode.lightOffsets[nodeIndex + 1] & ~kNodeLitByOffScreenLight;
        // Taken from the node's own entry only; the flag in the next entry belongs to the next
        // node.
        offScreen = (perNode.lightOffsets[nodeIndex] & kNodeLitByOffScreenLight) != 0;
        lights = perNode.lightEntries.data() + begin;
        lightCount = end > begin ? end - begin : 0;
    }
    ForwardLightSelectFlags selection;
    selection.flags = objectFlags;
    selection.ambientSH = loop.lightingContext.ambientProbe;
    selection.pixelLightLimit = inputs.pixelLightCount;
    LightProbeSampleResult sample;
    // The sample is passed on only if sampling succeeded; otherwise the code below gets a null
    // pointer, never the unfilled struct.
    const bool sampled = SampleObjectProbes(loop.lightingContext, node, probeMode, sample);
    const ForwardLightProbeInputs probes{&loop.lightingContext, sampled ? &sample : nullptr};
    const ShaderPropertySheet* customSheet = CustomSheetOf(node, uint32_t(object.materialIndex));
    const VisibleLights& visibleLights = context.renderNodeData->visibleLights;
    const size_t offset =
        ComputeForwardLightsBlock(loop.lightBuffer, lights, lightCount, visibleLights, node, probes, customSheet,
                                  offScreen, selection, RealtimeShadowFade(inputs, context, node));
    // The probes' occlusion matters to the shader's own mixing of mixed lights.
    loop.probeOcclusions[size_t(objectIndex)] =
        ProbeOcclusionFor(loop.lightingContext, node, probeMode, customSheet, sampled ? &sample : nullptr,
                          visibleLights.directionalMixed || visibleLights.spotPointMixed);
    // Kept as an offset and not a pointer, because the buffer can outgrow its reservation while
    // later objects are added. It must be stored before GetLights, which is given only the
    // object's index.
    loop.lightOffsets[size_t(objectIndex)] = uint32_t(offset);
    const bool additional = loop.GetLights(objectIndex).additionalLightCount > 0;

    const SharedMaterialData* material = node.materials[object.materialIndex].sharedMaterialData;
    const int32_t passCount = int32_t(sub->m_Passes.size());
    // Shared by the counting loop and the adding loop, so that both accept the same passes.
    auto applicable = [&](const Qarn::Pass& pass)
    {
        return IsForwardPassApplicable(inputs.softVegetation, pass.m_Flags, pass.m_State.m_LightModeIndex, lightmapped,
                                       vertexLitPasses, additional, material);
    };
    int32_t applicableCount = 0;
    // The entries only need to know whether more than one pass applies, so counting stops at 2. It
    // has to finish before the first entry is packed.
    for (int32_t j = 0; j < passCount && applicableCount < 2; ++j)
        applicableCount += applicable(*sub->m_Passes[size_t(j)]) ? 1 : 0;
    // Marks the first pass that applies, not pass 0: if pass 0 is skipped and pass 1 applies, pass
    // 1 carries the mark.
    bool first = true;
    for (int32_t j = 0; j < passCount; ++j)
    {
        Qarn::Pass* pass = sub->m_Passes[size_t(j)];
        if (!applicable(*pass))
            continue;
        // PrepareGrabPass is called only for grab passes. One that isn't ready still gets an
        // entry, with readyGrab false, and doesn't set the loop's grab flag.
        const bool readyGrab =
            pass->m_Type == Qarn::kPassGrab && PrepareGrabPass(loop.grabTextures, *pass, *context.camera);
        if (readyGrab)
            loop.flags |= kForwardLoopHasGrabPass;
        loop.passes.push_back(ForwardPassEntry{
            pass, objectIndex,
            ForwardPassEntry::Pack(j, pass->m_State.m_LightModeIndex, first, applicableCount > 1, readyGrab)});
        first = false;
    }
}

// The sort job's input. It lives on the stack of DoForwardShaderRenderLoop, which must complete
// the fence before it returns.
struct ForwardSortJobData
{
    ForwardShaderRenderLoop* loop;
    bool opaque;
    bool frontToBack;
};

// Sorts loop.passes in place, reading the objects and nodes for the order, so other code must not
// use the passes until the sort fence has completed. frontToBack matters to opaque passes only.
void SortPassesJob(void* userData)
{
    const ForwardSortJobData& data = *static_cast<const ForwardSortJobData*>(userData);
    ForwardShaderRenderLoop& loop = *data.loop;
    const RenderNodeQueue& nodes = *loop.context->renderNodeQueue;
    if (data.opaque)
        SortForwardOpaquePasses(loop.passes.data(), loop.passes.size(), data.frontToBack, loop.objects.data(), nodes);
    else
        SortForwardTransparentPasses(loop.passes.data(), loop.passes.size(), loop.objects.data(), nodes);
}

// The sort job may still be running throughout this function, so the fence goes on to
// ScheduleForwardRenderJobs. The loop's flags, default cookie and attenuation texture have to be
// filled in before that call.
void Render(ForwardShaderRenderLoop& loop, JobFence& sortFence, bool disableDynamicBatching, bool clearFirst,
            bool opaque, uint32_t setupFlags)
{
    RenderLoopContext& context = *loop.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& shared = GetGlobalShaderPassContext();
    RenderForwardShadowMaps(loop, setupFlags);
    if (const LightmapSettings* lightmaps = GetLightmapSettings())
    {
        shared.properties.SetVector(FastPropertyName("vorun_Lightmap_HDR"), lightmaps->GetLightmapDecodeValues());
        shared.properties.SetVector(FastPropertyName("vorun_DynamicLightmap_HDR"),
                                    lightmaps->GetRealtimeLightmapDecodeValues());
    }
    // Set after the shadow maps, and again after the render jobs, so that the clear and both
    // camera events get the camera's view whatever those steps left on the device.
    device.SetViewMatrix(context.viewMatrix);
    if (clearFirst)
        CameraTargets::Clear(camera, false);
    else
        device.ResetActiveTargetsContentState();
    if (const RenderSettings* settings = GetRenderSettings())
        settings->SetupBuiltinLightingParams();
    RenderNodeQueue& queue = *context.renderNodeQueue;
    CameraRenderEvents::InvokeRenderEvent(camera, opaque ? kEventBeforeForwardOpaque : kEventBeforeForwardAlpha, shared,
                                          queue);

    // Batching needs both the build's and the caller's consent; missing build settings count as
    // consent.
    const BuildSettings* build = GetBuildSettingsPtr();
    const bool buildBatching = build == nullptr || build->enableDynamicBatching;
    if (buildBatching && !disableDynamicBatching)
        loop.flags |= kForwardLoopDynamicBatching;
    if (camera.GetCameraType() != kCameraTypePreview)
        loop.flags |= kForwardLoopInstancing;
    const RenderSettings* settings = GetRenderSettings();
    // Without a default cookie a spot light without its own is lit by white, as the global default
    // of "_LightTexture0" is.
    const Texture* spotCookie = settings != nullptr ? settings->GetSpotCookie() : nullptr;
    FillTextureBindingInfo(loop.defaultCookie, spotCookie != nullptr ? spotCookie : GetBuiltinWhiteTexture(), true);
    FillTextureBindingInfo(loop.attenuation, static_cast<const Texture*>(GetBuiltinAttenuationTexture()), true);

    ScheduleForwardRenderJobs(loop, opaque, sortFence);

    device.SetViewMatrix(context.viewMatrix);
    CameraRenderEvents::InvokeRenderEvent(camera, opaque ? kEventAfterForwardOpaque : kEventAfterForwardAlpha, shared,
                                          queue);
}
} // namespace

void* ForwardRenderArg::operator new(size_t size)
{
    // The label must match the one in operator delete below, as the memory manager is given it for
    // both calls.
    return GetMemoryManager().Allocate(size, 16, MemLabelId(kMemTempJobAlloc));
}
void ForwardRenderArg::operator delete(void* pointer)
{
    GetMemoryManager().Deallocate(pointer, MemLabelId(kMemTempJobAlloc));
}

ForwardShaderRenderLoop::ForwardShaderRenderLoop() = default;
ForwardShaderRenderLoop::~ForwardShaderRenderLoop() = default;

bool IsForwardOpaqueFrontToBack(int32_t opaqueSortMode)
{
    // Mode 1 forces front to back. Mode 0 leaves it to the GPU: hidden surface removal makes the
    // order needless there, so it is used only without it. Any other mode gives false.
    return opaqueSortMode == 1 || (opaqueSortMode == 0 && !GetGraphicsCaps().hasHiddenSurfaceRemoval);
}

ForwardShaderRenderLoop* PrepareForwardShaderRenderLoop(RenderLoopContext& context, const RenderObjectList& objects)
{
    // The caller owns the result. It keeps a pointer to the context, which must therefore stay
    // alive while the loop uses it.
    ForwardShaderRenderLoop* loop = new ForwardShaderRenderLoop();
    loop->context = &context;
    loop->lightmapData = context.renderNodeData->sharedLightmapData;
    // A copy, because AddObjectPasses writes the chosen sub-shader into the objects and the
    // caller's list is const.
    loop->objects.assign(objects.begin(), objects.end());
    loop->lightOffsets.resize_initialized(objects.size(), 0u);
    // Ones are the value for objects that leave AddObjectPasses early, without a sub-shader.
    loop->probeOcclusions.resize_initialized(objects.size(), Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    // An estimate, not a limit: 100 objects reserve 100 blocks of two lights each, and objects
    // with more lights make the buffer grow.
    loop->lightBuffer.reserve(objects.size() * ForwardLightsBlock::GetBlockSize(kReservedLightsPerObject));
    if (const QualitySettings* quality = GetQualitySettingsIfExists())
        loop->shadowProjection = quality->GetCurrent().shadowProjection;
    // The receivers' collection culls local lights by the shadow distance.
    float fade[4];
    GetShadowFadeCenterAndType(context.shadowCullData, fade, loop->shadowDistance, loop->shadowFadeDistance);
    loop->lightingContext = GetRenderDataLightingContext(*context.renderNodeData);
    loop->proxyVolumes = &GetRenderDataProxyVolumes(*context.renderNodeData);

    const ObjectLightingInputs inputs = GatherLightingInputs(context);
    PerNodeLighting& perNode = *context.perNodeLighting;
    // AddObjectPasses reads the per-node light offsets, light entries and probe data, so the jobs
    // behind both fences must have finished before the first object.
    WaitForFence(perNode.lightsFence);
    WaitForFence(perNode.probesFence);
    // Leaves the entries grouped by object and in pass order within each one, until the sort job
    // reorders them.
    for (size_t i = 0; i < loop->objects.size(); ++i)
        AddObjectPasses(*loop, inputs, int32_t(i));
    return loop;
}

void DoForwardShaderRenderLoop(RenderLoopContext& context, const RenderObjectList& objects, CullResults& cullResults,
                               bool opaque, bool disableDynamicBatching, bool clearFirst, uint32_t setupFlags)
{
    // Returns before the loop is allocated, so there is nothing to release; nothing is drawn or
    // cleared either.
    if (!IsGfxDevice() || context.renderNodeQueue == nullptr || context.perNodeLighting == nullptr ||
        context.renderNodeData == nullptr)
        return;
    ForwardShaderRenderLoop* loop = PrepareForwardShaderRenderLoop(context, objects);
    // Done before the sort is scheduled, while this thread still has the loop's pass list to
    // itself.
    if (AreForwardShadowsOn(context, opaque))
    {
        CollectForwardShadowReceivers(*loop);
        PrepareForwardShadowedLights(*loop, cullResults);
    }
    ForwardSortJobData sortData{loop, opaque, IsForwardOpaqueFrontToBack(context.camera->GetOpaqueSortMode())};
    JobFence sortFence;
    ScheduleJob(sortFence, &SortPassesJob, &sortData, 0);
    Render(*loop, sortFence, disableDynamicBatching, clearFirst, opaque, setupFlags);
    // Needed before the return, as the job reads sortData from this stack frame, and before the
    // loop is cleaned up and given away.
    CompleteFence(sortFence);
    CleanupForwardShadows(*loop);
    // The loop passes to the device here instead of being deleted, and must not be touched
    // afterwards.
    GetGfxDevice().ReleaseAsyncCommandArg(loop);
}
