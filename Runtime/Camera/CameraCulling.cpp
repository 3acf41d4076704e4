/*
 * Culls a camera: turns its matrices and clip distances into planes, gathers the renderer lists,
 * runs the culling jobs and fires the script callbacks around them. Cull and
 * CullForStandaloneRender choose the flags and go through CustomCull, which sends the pre-cull
 * callbacks, fills the CullResults in place and passes them to FinishCulling to schedule the jobs
 * and wait for them. The results carry the state shared by these steps, including raw pointers
 * into the scene's arrays, so the order of the steps matters. Shadow and shadowmask choices come
 * from a quality query installed through a global pointer.
 */
#include "Runtime/Camera/CameraCulling.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingGroupList.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene/ProbeAnchorCache.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CameraCullingSnapshotFromCamera.h"
#include "Runtime/Culling/CameraRenderData.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RendererCallbackCollection.h"
#include "Runtime/Culling/RendererCullingJobs.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Null until an owner installs a query, so each use tests it first. It is a plain pointer without
// a lock.
CameraCullingQualityQuery g_CullingQualityQuery = nullptr;

// A camera without a game object or Transform is taken to stand at the world origin.
Vector3f GetCameraPosition(const Camera& camera)
{
    GameObject* gameObject = camera.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// A missing list becomes an empty one, so callers can pass the result of a lookup straight in. The
// returned list points into the source's arrays and owns nothing; it is good only while those
// arrays stay put.
RendererCullingList ListOf(const IntermediateRenderers* list)
{
    if (list == nullptr)
        return RendererCullingList();
    return {list->GetEntries(), list->GetBounds(), int32_t(list->GetCount())};
}

void GatherRendererLists(const Camera& camera, SceneCullingParameters& parameters)
{
    // The parameters live in results that a caller may use again, so every list is reset first.
    // Without this, the early return for a missing scene would leave the static and dynamic lists
    // pointing at old arrays.
    for (RendererCullingList& list : parameters.renderers)
        list = RendererCullingList();
    parameters.renderers[kRendererListIntermediate] = ListOf(GetSceneIntermediateRenderers());
    parameters.renderers[kRendererListCamera] = ListOf(FindPerCameraIntermediateRenderers(camera.GetInstanceID()));
    RendererScene* scene = GetRendererScenePtr();
    if (scene == nullptr)
        return;
    parameters.renderers[kRendererListStatic] = {scene->GetNodes(), scene->GetBounds(),
                                                 int32_t(scene->GetStaticCount())};
    parameters.renderers[kRendererListDynamic] = {scene->GetFirstDynamicNode(), scene->GetFirstDynamicBounds(),
                                                  int32_t(scene->GetDynamicCount())};
}

// The managed camera class's "OnPreCull" subscribers, once scripting has loaded.
void FireManagedPreCull(Camera& camera)
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    if (core == nullptr || core->Camera_FireOnPreCull == nullptr)
        return;
    ScriptingInvocation invocation(core->Camera_FireOnPreCull);
    invocation.arguments.AddObject(ScriptingWrapperForObject(&camera));
    // A subscriber's exception is logged with the camera; culling goes on.
    invocation.logContext = camera.GetInstanceID();
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}

// Hands the visible index lists to the after-culling callbacks without copying them: the pointers
// lead into `results`, so they hold only while it does. The culling jobs must have finished, since
// they produce these indices and sizes.
void InvokeAfterCulling(const CullResults& results)
{
    CullingVisibleLists lists;
    for (int32_t j = 0; j < kRendererListCount; ++j)
    {
        lists.indices[j] = results.visible[j].indices;
        lists.counts[j] = uint32_t(results.visible[j].size);
    }
    InvokeCallbacks<const CullingVisibleLists&>(GlobalCallbacks::Get().numbered[GlobalCallbacks::kAfterCulling], lists);
}

// Brings the renderer scene up to date with moved transforms. It runs before the scene's arrays
// are gathered, so culling sees current bounds, and again after the callbacks, which may move
// renderers.
void ApplyRendererTransformChanges()
{
    if (RendererScene* rendererScene = GetRendererScenePtr())
        rendererScene->ApplyTransformChanges();
}

void CalculateLODData(Camera& camera, CullResults& results)
{
    results.lodData.clear();
    LODGroupManager* manager = GetLODGroupManager();
    if (manager == nullptr)
        return;
    manager->UpdateLODGroups();
    CameraLODKey key;
    camera.GetCameraLODKey(key.cullingMask, key.camera, key.skipFlag);
    dynamic_array<LODGroupManager*> managers{MemLabelId(kMemTempAlloc)};
    // The key carries the camera's culling mask and skip flag, so the set of managers can differ
    // from camera to camera.
    manager->CollectLODManagers(key, managers, key.skipFlag != 0);
    for (LODGroupManager* slot : managers)
    {
        // A null slot still gets an empty entry, which keeps each entry's index equal to its
        // manager's index in the collected list.
        results.lodData.push_back(
            slot != nullptr
                ? slot->CalculateLODMasks(camera.GetInstanceID(), results.sceneCullingParameters.lodParameters, 0.0f)
                : CameraLODs());
    }
    // A second pass, so stale cameras are dropped only after all the masks have been calculated.
    for (LODGroupManager* slot : managers)
    {
        if (slot != nullptr)
            slot->RemoveStaleCameras();
    }
    // Taken once the array is complete, because a push_back may move its storage and leave an
    // earlier pointer dangling. Nothing may be added to lodData while the culling jobs read it.
    results.sceneCullingParameters.lodData = results.lodData.data();
    results.sceneCullingParameters.lodDataCount = int32_t(results.lodData.size());
}
} // namespace

// Replaces any earlier query; passing null uninstalls it, after which quality lookups fail and
// shadows count as off.
void SetCameraCullingQualityQuery(CameraCullingQualityQuery query) { g_CullingQualityQuery = query; }

bool QueryCameraCullingQuality(CameraCullingQuality& out)
{
    return g_CullingQualityQuery != nullptr && g_CullingQualityQuery(out);
}

bool AreShadowsEnabled(bool checkDistance)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.supportsShadowMaps || !caps.supportsShadowDepthSampling || !caps.hasNativeShadowMap)
        return false;
    CameraCullingQuality quality;
    // The order matters: `quality` is read only after a query exists and has answered true. A
    // failed query counts as a level without shadows.
    if (g_CullingQualityQuery == nullptr || !g_CullingQualityQuery(quality) || quality.shadows == 0)
        return false;
    // With a shadow distance of 0, a caller passing false still gets true here, while one passing
    // true gets false.
    return !checkDistance || quality.shadowDistance > 0.0f;
}

bool Camera::AreShadowsEnabled()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    // Missing build settings do not turn shadows off. The leading :: is needed because inside the
    // class the plain name finds this member, which takes no argument.
    return (build == nullptr || build->hasShadows) && ::AreShadowsEnabled(true);
}

// Fills the planes, LOD inputs, masks and per-layer far distances from the camera's current state.
// In planar mode the layer distances are plane distances measured from `base`, the value the far
// plane would have with a far clip of 0, so both branches below must set it.
void Camera::CalculateCullingParameters(Camera& camera, SceneCullingParameters& parameters)
{
    parameters.cullingMatrix = camera.GetCullingMatrix();
    parameters.position = GetCameraPosition(camera);
    Plane* planes = parameters.cullingPlanes;
    ExtractProjectionPlanes(parameters.cullingMatrix, planes);
    float base = 0.0f;
    if (!camera.m_ImplicitWorldToCameraMatrix)
    {
        // With an explicit view matrix the planes come from that matrix, not from the transform.
        // Taking the far clip off the far plane's distance gives the base for the layers.
        base = planes[kCullingFarPlane].m_Distance - camera.m_FarClip;
    }
    else
    {
        // The near and far planes are rebuilt from the position and view axis, with n pointing
        // against the view. For a camera at z = -5 looking along +z, n is (0, 0, -1) and base is
        // -5; a far clip of 1000 gives 995. A point at z = 5 then measures -5 + 995 = 990, which
        // is 1000 minus its depth of 10.
        const Vector3f n = GetCameraBackwardAxis(camera);
        planes[kFrustumNear] = Plane(-n, -Dot(parameters.position, -n) - camera.m_NearClip);
        planes[kFrustumFar] = Plane(n, -Dot(parameters.position, n));
        base = planes[kFrustumFar].m_Distance;
        // Must follow the line that saves `base`, otherwise the far clip would be counted twice in
        // the layer distances.
        planes[kFrustumFar].m_Distance += camera.m_FarClip;
    }
    parameters.lodParameters.orthographic = camera.m_Orthographic;
    parameters.lodParameters.cameraPosition = parameters.position;
    parameters.lodParameters.fieldOfView = camera.GetFov();
    parameters.lodParameters.orthoSize = camera.m_OrthographicSize;
    parameters.cameraPixelHeight = SaturatingTruncate(camera.GetScreenViewportRect(true).height);
    parameters.cullingPlaneCount = kFrustumPlaneCount;
    parameters.cullingMask = camera.m_CullingMask;
    // The cast comes before the shift because shifting a plain int by 63 bits is undefined.
    parameters.sceneMask = uint64_t(1) << 63;
    if (camera.m_LayerCullSpherical)
    {
        // Spherical mode takes the distances as they are, zeros included, since they are radii
        // around the camera and not plane distances.
        std::copy(camera.m_LayerCullDistances, camera.m_LayerCullDistances + kLayerCount,
                  parameters.layerFarCullDistances);
        parameters.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        for (int layer = 0; layer < kLayerCount; ++layer)
        {
            const float distance = camera.m_LayerCullDistances[layer];
            // A layer distance of 0 means no limit of its own, so the camera's far clip applies.
            // With base -5, a layer distance of 50 gives 45: a point at z = 45, depth 50, lies
            // exactly on that layer's far plane.
            parameters.layerFarCullDistances[layer] = base + (distance != 0.0f ? distance : camera.m_FarClip);
        }
        parameters.layerCullMode = kLayerCullPlanar;
    }
}

void Camera::Cull(Camera& camera, CullResults& results, int32_t flags)
{
    VORUN_ASSERT_MAIN_THREAD();
    CameraCullingParameters parameters;
    parameters.camera = &camera;
    // The caller's flags are kept and shadow casters are added in every case; occlusion follows
    // the camera's own switch.
    parameters.flags = uint32_t(flags) | kCullShadowCasters | (camera.m_OcclusionCulling ? kCullWithOcclusion : 0u);
    CustomCull(camera, parameters, results, true);
}

void Camera::CullForStandaloneRender(Camera& camera, InstanceID replacementShader, const char* replacementTag,
                                     CullResults& results)
{
    CameraCullingParameters parameters;
    parameters.camera = &camera;
    // kCullEvenWhenDisabled lets SendPreCull accept an inactive or disabled camera, so such a
    // camera can still be rendered on request.
    parameters.flags =
        kCullEvenWhenDisabled | kCullShadowCasters | (camera.m_OcclusionCulling ? kCullWithOcclusion : 0u);
    // Without a shader the tag is ignored, and CustomCull may then fall back to the camera's own
    // replacement shader and tag.
    if (replacementShader != kInstanceIDNone)
    {
        parameters.replacementShader = replacementShader;
        parameters.replacementTag = ShaderTagNameToID(replacementTag);
    }
    CustomCull(camera, parameters, results, true);
}

// Runs the pre-cull message and the managed subscribers, then decides whether culling goes on.
// Both can run arbitrary script, so whatever was read before them may be out of date afterwards.
bool Camera::SendPreCull(Camera& camera, const CameraCullingParameters& parameters)
{
    RenderManager* renderManager = GetRenderManager();
    CameraState* current = renderManager != nullptr ? renderManager->GetCurrentCamera() : nullptr;
    if (GameObject* gameObject = camera.GetGameObjectPtr())
    {
        MessageData data;
        GameObject::SendMessageAny(*gameObject, kOnPreCull, data);
    }
    FireManagedPreCull(camera);
    // Looked up again because a callback may have deactivated the object or disabled the camera.
    // Returning false then makes CustomCull stop before it touches the results.
    GameObject* gameObject = camera.GetGameObjectPtr();
    const bool usable = gameObject != nullptr && gameObject->IsActive() && camera.GetEnabled();
    if (!usable && (parameters.flags & kCullEvenWhenDisabled) == 0)
        return false;
    // A callback may have made another camera current, for instance by rendering with it; the
    // camera that was current on entry is put back before culling continues.
    if (renderManager != nullptr && renderManager->GetCurrentCamera() != current)
        renderManager->SetCurrentCamera(current);
    return true;
}

// Fills `results` for one camera on the calling thread and returns when the jobs are done. Each
// early return leaves `results` as it was passed in, so isValid keeps its previous value and the
// caller should start from a fresh object or reset the flag.
void Camera::CustomCull(Camera& camera, const CameraCullingParameters& parameters, CullResults& results, bool callbacks)
{
    // Culling groups and the after-culling callbacks run while the flag is set. One that culls the
    // same camera again ends here with an error instead of recursing; culling a different camera
    // is not blocked, as the flag belongs to the camera.
    if (camera.m_IsCulling)
    {
        GameObject* gameObject = camera.GetGameObjectPtr();
        char message[512];
        std::snprintf(message, sizeof(message),
                      "Recursive culling with the same camera is not possible for camera with name '%s'.",
                      gameObject != nullptr ? gameObject->GetName() : "");
        ErrorStringObject(message, camera.GetInstanceID());
        return;
    }
    if (!camera.IsValidToRender())
        return;
    if (callbacks && !SendPreCull(camera, parameters))
        return;
    camera.m_IsCulling = true;

    // No occlusion data exists in this system's scenes, so occlusion culling acts as off.
    SceneCullingParameters& scene = results.sceneCullingParameters;
    // Comes after the pre-cull callbacks, so changes they make to the camera's position, clip
    // planes or masks count for this very pass.
    CalculateCullingParameters(camera, scene);
    scene.userData1 = parameters.userData1;
    scene.userData2 = parameters.userData2;
    scene.occlusionData = nullptr;
    scene.occlusionActive = 0;
    scene.cullShadows = (parameters.flags & kCullShadowCasters) != 0 ? 1 : 0;
    scene.bothEyesCulling = (parameters.flags & kCullBothEyesOnce) != 0 ? 1 : 0;
    scene.renderingPath = camera.CalculateRenderingPath();
    CameraCullingQuality quality;
    const bool haveQuality = g_CullingQualityQuery != nullptr && g_CullingQualityQuery(quality);
    // The conditional covers the whole && chain: the result is 1 only if the query answered, the
    // lightmap switch is on and the mode is 0. A mode of 1 gives 0 even with the switch on.
    scene.shadowmask = haveQuality && quality.shadowmaskLightmaps && quality.shadowmaskMode == 0 ? 1 : 0;

    results.snapshot = CameraCullingSnapshot::FromCamera(camera, false);
    const CameraCullingSnapshot& snapshot = results.snapshot;
    // No occlusion job runs in this system, so the groups' jobs wait for nothing.
    if (CullingGroupList* groups = GetCullingGroupList())
        groups->CullAndSendEvents(scene, camera.GetInstanceID(), JobFence());
    // Pending moves go in before the lists are gathered below, since those hold direct pointers to
    // the scene's nodes and bounds.
    ApplyRendererTransformChanges();
    if (ProbeAnchorCache* anchors = GetProbeAnchorCachePtr())
        anchors->Update();

    // The intermediate renderers' arrays are read until culling ends: additions wait for the next
    // culling pass.
    IntermediateRenderersLock intermediateLock(GetSceneIntermediateRenderers());
    GatherRendererLists(camera, scene);
    results.AllocateVisibleLists();
    CalculateLODData(camera, results);

    results.replacementShader = parameters.replacementShader;
    results.replacementTag = parameters.replacementTag;
    // The caller's replacement shader wins. The camera's own is used only if it still resolves to
    // an object, so a destroyed shader leaves the pass without a replacement.
    if (results.replacementShader == kInstanceIDNone && camera.m_ReplacementShader != kInstanceIDNone &&
        ResolvePPtr(camera.m_ReplacementShader) != nullptr)
    {
        results.replacementShader = camera.m_ReplacementShader;
        results.replacementTag = ShaderTagNameToID(camera.m_ReplacementTag.c_str());
    }

    // haveQuality is tested before `quality` is read. The shadow distance is capped by the far
    // clip: a level asking for 150 with a far clip of 100 gets 100, as nothing is drawn beyond it.
    if (scene.cullShadows != 0 && haveQuality && quality.shadows != 0)
    {
        ShadowCullData& shadowCullData = results.AllocateShadowCullData();
        FillShadowCullingParameters(snapshot, scene.sceneMask, quality.shadowProjection,
                                    std::min(quality.shadowDistance, camera.m_FarClip), shadowCullData);
        shadowCullData.cameraPixelWidth = float(camera.GetPixelWidth());
        shadowCullData.cameraPixelHeight = float(camera.GetPixelHeight());
    }

    FinishCulling(results);

    // Set last, after the jobs and the callbacks, so a callback inside FinishCulling does not yet
    // see the results as valid through this flag.
    results.isValid = true;
    camera.m_IsCulling = false;
}

// Schedules renderer culling, then the callback collection that waits for it, then the optional
// light stage, and returns with the renderer and collection jobs complete. `results` must stay
// alive and in place throughout, because the jobs work on it directly.
void Camera::FinishCulling(CullResults& results)
{
    const SceneCullingParameters& scene = results.sceneCullingParameters;
    ScheduleRendererCulling(results.rendererCullingFence, JobFence(), scene, results.visible, results.jobQueue);
    JobFence callbacksFence;
    ScheduleRendererCallbackCollection(callbacksFence, results, results.jobQueue, results.rendererCullingFence);
    // Only the schedule pointer decides whether lights are culled; without one the renderer
    // results are finished all the same.
    if (const CullingLightStage& lights = GetCullingLightStage(); lights.schedule != nullptr)
    {
        // The light-culling callbacks see the results with the visible renderers and their
        // callback lists complete.
        if (GlobalCallbacks::Get().numbered[GlobalCallbacks::kLightCullingInterest].GetCount() != 0)
            CompleteFence(callbacksFence);
        lights.schedule(results);
    }
    // The visible lists must be complete before InvokeAfterCulling reads their pointers and sizes.
    CompleteFence(results.rendererCullingFence);
    // The collection reads the scene's nodes as culling left them: the after-culling callbacks
    // run scripts ("OnBecameVisible") that may change them.
    CompleteFence(callbacksFence);
    InvokeAfterCulling(results);
    SendWillRenderObject(results);
    // Callbacks may have moved renderers.
    ApplyRendererTransformChanges();
}
