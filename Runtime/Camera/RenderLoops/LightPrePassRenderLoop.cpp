// The light pre-pass loop: the sort, the base pass into the normals-and-specular texture, the
// light pass and the final pass into the camera target.
#include "Runtime/Camera/RenderLoops/LightPrePassRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering/CameraRenderEvents.h"
#include "Runtime/Camera/CameraRendering/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderHelpers.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingRenderLoopState.h"
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"
#include "Runtime/Camera/RenderLoops/PerDrawShaderState.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDrawHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopIntroSort.h"
#include "Runtime/Camera/RenderLoops/RenderNodeBatcher.h"
#include "Runtime/Camera/RenderLoops/RenderObjectData.h"
#include "Runtime/Camera/RenderNodeQueue/RenderNodeQueue.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Camera/RendererScene/BaseRenderer.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/PerNodeLighting.h"
#include "Runtime/Culling/RenderNodeData.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/ForwardLightSelection.h"
#include "Runtime/Lighting/LightmapBindings.h"
#include "Runtime/Lighting/ProbeVolumes/ProbeVolumeManager.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Lighting/RenderDataLightProbes.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/MaterialPassApplication.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderAsset/RuntimeShader.h"
#include "Runtime/Shaders/ShaderAsset/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t kEventBeforeBase = 4;
constexpr int32_t kEventAfterBase = 5;
constexpr int32_t kEventBeforeFinal = 8;
constexpr int32_t kEventAfterFinal = 9;
// A shader pass is drawn in the base or the final pass only if its light-mode index equals the
// matching value here.
constexpr int32_t kPassTypePrePassBase = 6;
constexpr int32_t kPassTypePrePassFinal = 7;
constexpr int32_t kBuiltinNormalsSpec = 7;
constexpr int32_t kBuiltinBasePassDepth = 6;

// What the base and final passes share for one frame. The objects are a sorted copy, so both
// passes walk them in the same order while the caller's list keeps its own.
struct PrePassState
{
    RenderLoopContext* context = nullptr;
    dynamic_array<RenderObjectData> objects{MemLabelId(kMemTempJobAlloc)};
    ObjectLightingContext lighting;
    float shadowDistance = 0.0f;
    Vector3f viewDirection{0.0f, 0.0f, -1.0f};
};

// An index already chosen for the object wins; -1 means none, and the shader's own pre-pass entry
// is used. The result can still be -1. The base, final and depth passes all resolve through here,
// so they agree on which objects belong to the pre-pass.
int32_t PrePassSubShader(const RenderObjectData& object)
{
    if (object.subShaderIndex != -1)
        return object.subShaderIndex;
    const Qarn::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->m_SubShaderIndexByPath[Qarn::kSubShaderPathPrePass] : -1;
}

// Tells whether any part of the object can lie within the shadow distance. The box's half extent
// is projected onto the view direction and taken off the object's depth. With extent (1, 2, 3),
// direction (0, 0, -1) and distance 50, the projection is 3: depth 52 gives 49 and receives, depth
// 54 gives 51 and does not.
bool Receives(const PrePassState& state, const RenderObjectData& object, const RenderNode& node)
{
    if ((node.rendererFlags & kRendererReceiveShadows) == 0)
        return false;
    const Vector3f& e = node.worldBounds.GetExtent();
    const Vector3f& v = state.viewDirection;
    const float projected = e.x * std::fabs(v.x) + e.y * std::fabs(v.y) + e.z * std::fabs(v.z);
    return !(state.shadowDistance < object.cameraDepth && state.shadowDistance < object.cameraDepth - projected);
}

// Runs after a pass's last flush. The keywords live in the global pass context, so leaving them on
// would carry instancing into whatever is drawn next with that context.
void ResetPrePassInstancingKeywords(ShaderPassContext& passContext)
{
    passContext.keywords.Disable(kShaderKeywordInstancingOn);
    passContext.keywords.Disable(kShaderKeywordProceduralInstancingOn);
}

DrawKey MakePrePassKey(const RenderNode& node, const SharedMaterialData* material, const RenderObjectData& object,
                       const Qarn::Pass* pass, int32_t subShader)
{
    DrawKey key = MakeNodeDrawKey(node, material, object.shader, pass, subShader);
    // The lightmap indices are part of the key, so objects with different lightmaps do not share a
    // batch. The final pass relies on this, because it binds lightmaps only when the draw state
    // changes.
    key.values[0] = node.lightmapIndex;
    key.values[1] = node.realtimeLightmapIndex;
    return key;
}

// Another key than the last draw's, or a property block that cannot batch with the last one.
bool DrawStateChanged(const DrawKey& key, const DrawKey& lastKey, PropertyBlockBatchState& blockState,
                      const RenderNode& node, const RenderObjectData& object)
{
    if (CompareDrawKeys(key, lastKey) != 0)
        return true;
    // A node without a property block is compared through a shared constant rather than skipped,
    // so going from a block to none, or back, is checked too.
    const RenderNodeCustomProps* props = node.FindCustomProps(uint32_t(object.materialIndex));
    return CheckPropertyBlockCompatible(blockState, props != nullptr ? *props : kNoRenderNodeCustomProps,
                                        node.nodeModeWord) != 0;
}

// Draws the objects' base passes; false when the normals texture cannot be had (nothing drawn).
bool RenderPrePassBase(PrePassState& state, RenderTexture* cameraTarget, const LightLayerStencilTable& table,
                       RenderObjectList& leftovers, bool& leftoversReceiveShadows, MinMaxAABB& receiverBounds,
                       RenderTexture*& normals)
{
    RenderLoopContext& context = *state.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& shared = GetGlobalShaderPassContext();
    const DeviceStencilState* stencilState = device.CreateStencilState(MakeGBufferStencilState());
    normals = TakeBuiltinTexture(context, kBuiltinNormalsSpec, 0, 0, 1, 0, "Deferred NormalsSpec");
    // This is the only failure, and it comes before any target is bound or any object is drawn, so
    // the caller can still fall back to forward rendering.
    if (normals == nullptr)
        return false;
    normals->SetFilterMode(0);
    // The base pass writes normals as colour but uses the camera target's own depth surface, so
    // the lights and the final pass can test against the same depth.
    BindColorAndDepth(normals, DepthSurfaceOf(cameraTarget));
    // A camera that clears nothing keeps the depth and stencil already in its target. Colour is
    // cleared in either case, because here it belongs to the normals texture and not to the
    // camera's picture.
    const uint32_t mask = camera.GetClearFlags() == Camera::kClearNothing
                              ? uint32_t(Camera::kClearColorBit)
                              : uint32_t(Camera::kClearColorBit | Camera::kClearDepthBit | Camera::kClearStencilBit);
    device.Clear(mask, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.SetViewMatrix(context.viewMatrix);
    RenderNodeQueue& nodes = *context.renderNodeQueue;
    CameraRenderEvents::InvokeRenderEvent(camera, kEventBeforeBase, shared, nodes);

    // Room for one leftover in sixteen objects, such as 10 for 160; Append serves the rest.
    leftovers.Reserve(state.objects.size() / 16);
    leftoversReceiveShadows = false;
    RenderNodeBatcher batcher(nullptr, nodes, false, true);
    LODFadeCache lodFade(batcher);
    ReflectionProbeCache probes(batcher, nullptr);
    ProbeSampleData defaults;
    // Without a reflection probe manager the defaults stay all zero instead of uninitialised.
    std::memset(&defaults, 0, sizeof(defaults));
    if (const ReflectionProbeManager* manager = GetReflectionProbeManagerPtr())
        defaults = manager->GetDefaultSampleData();
    DrawKey lastKey;
    int32_t lastStencil = -1;
    PropertyBlockBatchState blockState;
    for (const RenderObjectData& object : state.objects)
    {
        const RenderNode& node = nodes.GetNode(uint32_t(object.nodeIndex));
        const bool receives = Receives(state, object, node);
        const int32_t subShader = PrePassSubShader(object);
        const Qarn::SubShader* sub = SubShaderAt(object.shader, subShader);
        // No usable pre-pass subshader: the object is left to be drawn after the deferred passes.
        // If it receives shadows it still widens the receiver bounds, since the shadows prepared
        // from them have to reach it as well.
        if (sub == nullptr)
        {
            if (receives)
            {
                receiverBounds.Encapsulate(node.worldBounds);
                leftoversReceiveShadows = true;
            }
            leftovers.Append() = object;
            continue;
        }
        const SharedMaterialData* material = node.materials[object.materialIndex].sharedMaterialData;
        // An object without material data is skipped here and in the final pass, and it does not
        // become a leftover.
        if (material == nullptr)
            continue;
        lodFade.Set(node.lodFade);
        const PerNodeLighting* perNode = context.perNodeLighting;
        ProbeSampleData sample = defaults;
        // A node's probe indices run from its own offset to the next one, so both entries must
        // exist: node 4 needs at least 6 offsets. Nodes past the table keep the default sample.
        if (perNode != nullptr && size_t(object.nodeIndex) + 1 < perNode->probeOffsets.size())
            ReflectionProbeManager::GetRendererSampleData(
                defaults, context.renderNodeData->reflectionProbes.data(), perNode->probeIndices.data(),
                reinterpret_cast<const int32_t*>(perNode->probeOffsets.data()), node, object.nodeIndex, sample);
        probes.Set(sample);
        const int32_t probeMode = GetObjectAmbientMode(state.lighting, node, true, 0);
        // The stencil value is worked out per node from its ambient mode and the light layer
        // table, so it is the same for every pass of the object.
        const int32_t stencil = GetGBufferStencilValue(node, probeMode, table);
        for (size_t i = 0; i < sub->m_Passes.size(); ++i)
        {
            Qarn::Pass& pass = *sub->m_Passes[i];
            if (pass.m_State.m_LightModeIndex != kPassTypePrePassBase ||
                IsPassDisabled(*material, kPassTypePrePassBase))
                continue;
            const DrawKey key = MakePrePassKey(node, material, object, &pass, subShader);
            // The stencil value is not part of the draw key, so it is compared separately. Two
            // objects with equal keys but different stencil values have to go into separate
            // batches, or the second would be marked with the first one's value.
            if (stencil != lastStencil || DrawStateChanged(key, lastKey, blockState, node, object))
            {
                // Items already queued belong to the old state, so they have to be drawn before
                // keywords, winding, pass or stencil change.
                batcher.Flush();
                lastKey = key;
                lastStencil = stencil;
                SetLODFadeKeywords(shared, GetLODFadeKeywordMode(node.lodFade));
                SetWorldTransformSign(device, (key.flags & kDrawKeyMirroredWinding) != 0);
                batcher.ApplyPass(shared, *material, object.shader, pass, int32_t(i), node.nodeModeWord, false, false,
                                  nullptr, nullptr);
                // Set after ApplyPass, so that the pre-pass stencil state is the one in force for
                // the batch.
                device.SetStencilState(stencilState, stencil);
            }
            // Only a receiver with a matching, enabled base pass gets here, so objects that draw
            // nothing do not enlarge the shadow bounds.
            if (receives)
                receiverBounds.Encapsulate(node.worldBounds);
            batcher.Add(BatchItem{uint32_t(object.nodeIndex), object.subMeshIndex}, false);
        }
    }
    // Draws the last run, which no state change has flushed. It has to come before the keyword
    // reset and the after-base event, or those draws would be issued too late and under changed
    // state.
    batcher.Flush();
    ResetPrePassInstancingKeywords(shared);
    CameraRenderEvents::InvokeRenderEvent(camera, kEventAfterBase, shared, nodes);
    return true;
}

// Draws the same sorted objects a second time, now into the camera's colour, with the light buffer
// as a global texture and with the lightmaps and light probes that the base pass had no need of.
void RenderPrePassFinal(PrePassState& state, RenderTexture* cameraTarget, RenderTexture* lightBuffer, bool hdr)
{
    RenderLoopContext& context = *state.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& shared = GetGlobalShaderPassContext();
    device.SetBackfaceMode(false);
    // The base pass borrowed only the depth of the camera target; its colour is bound here, and
    // the camera's own clear follows.
    BindColorAndDepth(cameraTarget, DepthSurfaceOf(cameraTarget));
    CameraTargets::Clear(camera, true);
    const FastPropertyName lightBufferName("_LightBuffer");
    // There is no buffer when the lighting material was missing. The builtin texture then gives
    // the same "no light" value that a light buffer is cleared to: black for HDR, white otherwise.
    if (lightBuffer != nullptr)
        lightBuffer->SetAsShaderTexture(lightBufferName, shared.properties);
    else
        shared.properties.SetTextureWithScaleOffset(
            TexturePropertyName(lightBufferName),
            static_cast<Texture*>(hdr ? GetBuiltinBlackTexture() : GetBuiltinWhiteTexture()),
            Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    RenderNodeQueue& nodes = *context.renderNodeQueue;
    CameraRenderEvents::InvokeRenderEvent(camera, kEventBeforeFinal, shared, nodes);
    const LightmapSettings* lightmaps = GetLightmapSettings();
    // Without lightmap settings the decode values in the shared context stay as they were.
    if (lightmaps != nullptr)
        SetLightmapDecodeValues(lightmaps->GetLightmapDecodeValues(), lightmaps->GetRealtimeLightmapDecodeValues(),
                                shared);
    const SharedLightmapSettingsData* lightmapData = context.renderNodeData->sharedLightmapData;

    RenderNodeBatcher batcher(nullptr, nodes, false, true);
    LightmapScaleOffsetState lightmapScaleOffsets;
    lightmapScaleOffsets.Init(&batcher, &batcher.GetDeviceBlock(), nullptr);
    LODFadeCache lodFade(batcher);
    ProbesOcclusionCache occlusion(batcher);
    LightProbeProxyVolumeCache proxyVolume(batcher, nullptr);
    const LightProbeProxyVolumeSampleTable& volumes = GetRenderDataProxyVolumes(*context.renderNodeData);
    // Without a shadowmask target the final pass reads the probes' occlusion whenever a mixed
    // light is visible.
    const VisibleLights& lights = context.renderNodeData->visibleLights;
    const bool shadowmask = lights.directionalMixed || lights.spotPointMixed;
    DrawKey lastKey;
    PropertyBlockBatchState blockState;
    ProbeVectors lastProbes{};
    // Needed beside lastProbes because the first object's vectors may happen to equal its initial
    // value; the flag makes sure they are written once anyway.
    bool probesWritten = false;
    for (const RenderObjectData& object : state.objects)
    {
        const int32_t subShader = PrePassSubShader(object);
        const Qarn::SubShader* sub = SubShaderAt(object.shader, subShader);
        // The base pass has already put these objects among the leftovers.
        if (sub == nullptr)
            continue;
        const RenderNode& node = nodes.GetNode(uint32_t(object.nodeIndex));
        const SharedMaterialData* material = node.materials[object.materialIndex].sharedMaterialData;
        if (material == nullptr)
            continue;
        lightmapScaleOffsets.Apply(node);
        lodFade.Set(node.lodFade);
        // Called with the same arguments as in the base pass, so the ambient mode used here agrees
        // with the one behind the stencil value.
        const int32_t probeMode = GetObjectAmbientMode(state.lighting, node, true, 0);
        LightProbeSampleResult sample;
        // The sample is meaningful only when this returns true; the calls below get a null pointer
        // otherwise.
        const bool sampled = SampleObjectProbes(state.lighting, node, probeMode, sample);
        const ShaderPropertySheet* customSheet = CustomSheetOf(node, uint32_t(object.materialIndex));
        const ProbeVectors vectors =
            ProbeVectorsFor(state.lighting, node, probeMode, customSheet, sampled ? &sample : nullptr);
        // Neighbouring objects with equal probe vectors skip the write, so they can stay in one
        // batch.
        if (!probesWritten || !(vectors == lastProbes))
        {
            SetProbeVectorsForDraw(batcher, shared, vectors);
            lastProbes = vectors;
            probesWritten = true;
        }
        occlusion.Set(
            ProbeOcclusionFor(state.lighting, node, probeMode, customSheet, sampled ? &sample : nullptr, shadowmask));
        proxyVolume.Set(volumes, int16_t(node.proxyVolumeIndex), probeMode);
        for (size_t i = 0; i < sub->m_Passes.size(); ++i)
        {
            Qarn::Pass& pass = *sub->m_Passes[i];
            if (pass.m_State.m_LightModeIndex != kPassTypePrePassFinal ||
                IsPassDisabled(*material, kPassTypePrePassFinal))
                continue;
            const DrawKey key = MakePrePassKey(node, material, object, &pass, subShader);
            if (DrawStateChanged(key, lastKey, blockState, node, object))
            {
                batcher.Flush();
                lastKey = key;
                SetLODFadeKeywords(shared, GetLODFadeKeywordMode(node.lodFade));
                SetWorldTransformSign(device, (key.flags & kDrawKeyMirroredWinding) != 0);
                // Binding only on a state change is enough, because both lightmap indices are in
                // the key: an object with lightmap 2 after one with lightmap 1 always gets here.
                if (lightmapData != nullptr)
                    BindLightmaps(*lightmapData, node.lightmapIndex, node.realtimeLightmapIndex, shared);
                batcher.ApplyPass(shared, *material, object.shader, pass, int32_t(i), node.nodeModeWord, false, false,
                                  lightmapData, nullptr);
            }
            batcher.Add(BatchItem{uint32_t(object.nodeIndex), object.subMeshIndex}, false);
        }
    }
    batcher.Flush();
    ResetPrePassInstancingKeywords(shared);
    CameraRenderEvents::InvokeRenderEvent(camera, kEventAfterFinal, shared, nodes);
}
} // namespace

// Draws the base passes again into a depth texture of its own, for a device that cannot sample the
// camera's depth buffer. It issues each draw directly instead of batching, and returns null if the
// texture cannot be had, in which case the caller goes on with the normals texture.
RenderTexture* RenderBasePassDepth(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects,
                                   ShaderPassContext& passContext)
{
    RenderTexture* texture = TakeBuiltinTexture(context, kBuiltinBasePassDepth, kDepthFormat24, kRTFormatDepth, 0, 0,
                                                "Deferred BasePassDepth");
    if (texture == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(texture, 0, -1, 0, 0);
    // This depth surface is not the camera target's, so it is cleared whatever the camera's clear
    // flags say.
    device.Clear(Camera::kClearColorBit | Camera::kClearDepthBit | Camera::kClearStencilBit,
                 ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
    device.SetViewMatrix(context.viewMatrix);
    const RenderNodeQueue& nodes = *context.renderNodeQueue;
    for (const RenderObjectData& object : objects)
    {
        const Qarn::SubShader* sub = SubShaderAt(object.shader, PrePassSubShader(object));
        const RenderNode& node = nodes.GetNode(uint32_t(object.nodeIndex));
        const SharedMaterialData* material = node.materials[object.materialIndex].sharedMaterialData;
        if (sub == nullptr || material == nullptr)
            continue;
        SetLODFadeDirect(device, passContext, node.lodFade);
        SetWorldTransformSign(device, (node.transformType & kRenderNodeOddNegativeScale) != 0);
        for (size_t i = 0; i < sub->m_Passes.size(); ++i)
        {
            Qarn::Pass& pass = *sub->m_Passes[i];
            if (pass.m_State.m_LightModeIndex != kPassTypePrePassBase)
                continue;
            const int32_t channels =
                ApplyPassWithMaterialKeywords(*material, passContext, object.shader, pass, int32_t(i));
            // A channel mask of -1 means that the pass could not be applied, and a node without a
            // callback has no way to draw itself; both are skipped.
            if (channels == -1 || node.drawCallback == nullptr)
                continue;
            // Set for each draw, since no batcher supplies the matrices here.
            SetWorldMatrixAndType(node.worldMatrix, node.transformType);
            node.drawCallback(nodes, uint32_t(object.nodeIndex), uint32_t(channels), int32_t(object.subMeshIndex));
        }
    }
    return texture;
}

// The shared deferred keys decide first. On a tie the larger canvasBatchValue goes first, so 5
// comes before 3. Two equal objects give false in both directions, as a sort predicate must.
bool ComparePrePassObjects(bool frontToBack, const RenderNodeQueue& nodes, const RenderObjectData& a,
                           const RenderObjectData& b)
{
    const RenderNode& na = nodes.GetNode(uint32_t(a.nodeIndex));
    const RenderNode& nb = nodes.GetNode(uint32_t(b.nodeIndex));
    if (int32_t c = CompareDeferredObjectKeys(a, b, na, nb, frontToBack))
        return c < 0;
    return na.canvasBatchValue > nb.canvasBatchValue;
}

// The range is half open: last points one past the final object. The nodes are read during the
// sort, so the queue must not change meanwhile.
void SortPrePassObjects(RenderObjectData* first, RenderObjectData* last, bool frontToBack, const RenderNodeQueue& nodes)
{
    IntroSort(first, last,
              [&nodes, frontToBack](const RenderObjectData& a, const RenderObjectData& b)
              { return ComparePrePassObjects(frontToBack, nodes, a, b); });
}

// Runs the frame in a fixed order: sort, base pass, shadow and depth preparation, lights, final
// pass. Each step reads what the one before wrote. When a needed texture is missing, all opaque
// objects are handed over as leftovers and the output is emptied.
void DoPrePassRenderLoop(RenderLoopContext& context, const RenderObjectList& opaqueObjects, RenderObjectList& leftovers,
                         CullResults& cullResults, DeferredLoopOutput& output)
{
    // Reset before any check, so an early return leaves an empty output rather than the last
    // frame's textures.
    output = DeferredLoopOutput();
    if (!IsGfxDevice() || context.renderNodeQueue == nullptr || context.renderNodeData == nullptr)
        return;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& shared = GetGlobalShaderPassContext();
    const VisibleLights& lights = context.renderNodeData->visibleLights;
    PrePassState state;
    state.context = &context;
    state.lighting = GetRenderDataLightingContext(*context.renderNodeData);
    // Copied because sorting must not reorder the caller's list, which the fallback below hands on
    // as it came.
    state.objects.assign(opaqueObjects.begin(), opaqueObjects.end());
    const bool frontToBack = IsForwardOpaqueFrontToBack(camera.GetOpaqueSortMode());
    const RenderNodeQueue& nodes = *context.renderNodeQueue;
    SortPrePassObjects(state.objects.begin(), state.objects.end(), frontToBack, nodes);
    // The base pass reads the per-node probe offsets and indices, so the job that fills them has
    // to be finished by now.
    if (context.perNodeLighting != nullptr)
        WaitForFence(context.perNodeLighting->probesFence);

    float fade[4];
    float fadeDistance = 0.0f;
    GetShadowFadeCenterAndType(context.shadowCullData, fade, state.shadowDistance, fadeDistance);
    const Matrix4x4f& view = context.viewMatrix;
    // A view matrix looks down its own -z, so its negated third row is the camera's forward
    // direction in world space. If that row is (0, 0, -1), the direction is (0, 0, 1).
    state.viewDirection = Vector3f(-view.Get(2, 0), -view.Get(2, 1), -view.Get(2, 2));
    float lightShadowData[4];
    ComputeLightShadowData(camera.GetFar(), lightShadowData, 1.0f, state.shadowDistance, fadeDistance);
    SetBuiltinVectorByName(device, "vorun_ShadowFadeCenterAndType", Vector4f(fade[0], fade[1], fade[2], fade[3]));
    SetBuiltinVectorByName(device, "vorun_LightmapFade",
                           Vector4f(lightShadowData[0], lightShadowData[1], lightShadowData[2], lightShadowData[3]));
    SetBuiltinVectorByName(device, "vorun_Ambient", AmbientForShaders());

    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    // The target must have its surfaces before its depth surface is fetched below, since that
    // handle is used for the whole loop.
    if (cameraTarget != nullptr && !cameraTarget->IsCreated())
        cameraTarget->CreateWithoutSurfaceReuse();
    const RenderSurfaceHandle depth = DepthSurfaceOf(cameraTarget);
    const LightLayerStencilTable table = BuildLightLayerStencilTable(ComputeLightLayerMask(lights));
    const bool savedApplyStencil = shared.applyStencilState;
    // Off during the base and light passes, where the base pass sets the stencil state itself
    // after applying each shader pass. The saved value comes back before the final pass and before
    // the fallback, so both exits leave it as it was.
    shared.applyStencilState = false;

    MinMaxAABB receiverBounds;
    bool leftoversReceiveShadows = false;
    RenderTexture* normals = nullptr;
    const bool based =
        RenderPrePassBase(state, cameraTarget, table, leftovers, leftoversReceiveShadows, receiverBounds, normals);
    PrePassLightingResult lighting;
    if (based)
    {
        // The normals texture is the depth output unless the separate depth texture below replaces
        // it.
        output.depthTexture = normals;
        dynamic_array<DeferredShadowedLight> shadowedLights{MemLabelId(kMemTempAlloc)};
        // Has to follow the base pass, which gathers the receiver bounds. They cover the shadow
        // receivers it drew and those among the leftovers.
        PrepareDeferredShadowedLights(shadowedLights, lights, cullResults, context.shadowCache, receiverBounds);
        // OpenGL ES 2 cannot sample the depth buffer: the base passes draw depth once more into a
        // texture of its own, which the leftovers' depth joins.
        RenderTexture* basePassDepth = device.GetRenderer() == kGfxRendererOpenGLES20
                                           ? RenderBasePassDepth(context, state.objects, shared)
                                           : nullptr;
        // Marks the separate texture as temporary for whoever takes over the output. If it could
        // not be had, the loop carries on with the normals texture and the camera's depth.
        if (basePassDepth != nullptr)
        {
            output.depthTexture = basePassDepth;
            output.depthTextureIsTemporary = true;
        }
        int32_t depthTextureID =
            basePassDepth != nullptr
                ? PrepareDeferredDepth(context, basePassDepth, cameraTarget, leftovers,
                                       basePassDepth->GetDepthSurfaceHandle(), false, output)
                : PrepareDeferredDepth(context, normals, cameraTarget, leftovers, depth, false, output);
        // The lights must sample the texture drawn for this purpose, so its ID takes the place of
        // the one returned.
        if (basePassDepth != nullptr)
            depthTextureID = basePassDepth->GetTextureID();
        PrePassLightingInputs inputs;
        inputs.context = &context;
        inputs.cameraTarget = cameraTarget;
        inputs.depthSurface = depth;
        inputs.depthTextureID = depthTextureID;
        inputs.normals = normals;
        // The inputs point at locals of this function, the fade values and the layer table, so
        // they must not be kept beyond the lighting call.
        inputs.lightShadowData = lightShadowData;
        inputs.lightLayers = &table;
        inputs.leftoversReceiveShadows = leftoversReceiveShadows;
        inputs.hdr = CameraRendersHDR(context);
        lighting = RenderPrePassLighting(inputs, shadowedLights);
        // Released before the result is examined, so a failed light pass does not keep the shadow
        // data.
        ReleaseDeferredShadowedLights(shadowedLights);
    }
    shared.applyStencilState = savedApplyStencil;
    // Both failures meet here: no normals texture, or no light buffer. A missing lighting material
    // is not one of them, and the frame then goes on with the builtin texture.
    if (!based || lighting.failed)
    {
        // A pre-pass texture the pool cannot give: the forward loop draws the frame instead.
        output = DeferredLoopOutput();
        LeaveEverythingOver(context, cameraTarget, depth, opaqueObjects, leftovers);
        return;
    }
    RenderPrePassFinal(state, cameraTarget, lighting.lightBuffer, CameraRendersHDR(context));
    // Combined only when the camera's depth texture mode asks for depth and normals together.
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        output.depthNormalsTexture = CombineDepthNormals(context);
    // Puts the camera target, view matrix and backface mode back, so that later drawing does not
    // depend on which of the steps above ran last.
    BindColorAndDepth(cameraTarget, depth);
    device.SetViewMatrix(context.viewMatrix);
    device.SetBackfaceMode(false);
}
