/*
 * Holds the enabled probes, turns them into the parallel box and culling arrays that camera
 * culling copies, and refreshes realtime probes. A refresh starts in RequestRefresh, which queues
 * steps through ScheduleRequest; Update later takes them from the queues and ExecuteRequest
 * renders faces, convolves and finishes. Rendering goes into pooled texture pairs, and Finish
 * copies the result to the probe's target and returns the pair. The actual drawing is done by
 * installed render calls. Create connects the single global manager to the engine's callbacks, and
 * Destroy disconnects it.
 */
#include "Runtime/Lighting/ReflectionProbeManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/Camera/RendererScene/ProbeAnchorCache.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture/RenderTexture.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/TextureDecodeValues/TextureDecodeValues.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <limits>

namespace
{
// Set by Create and cleared by Destroy. The callbacks below are plain functions, so they reach the
// manager through this pointer and test it first.
ReflectionProbeManager* g_ReflectionProbeManager = nullptr;
// Each call is tested for null before use, so a refresh still passes through its steps and
// finishes when the calls are not installed.
ReflectionProbeRenderCalls g_RenderCalls;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Texture dimensions of render textures.
constexpr int32_t kDimension2D = 2;
constexpr int32_t kDimensionCube = 4;

// Falls back to 0, not -1, because a negative lastFinishedFrame means that the probe has never
// finished.
int32_t CurrentFrameCount()
{
    const TimeManager* time = GetTimeManagerIfExists();
    return time != nullptr ? time->GetFrameCount() : 0;
}

const char* ProbeName(const ReflectionProbeComponent& probe)
{
    return probe.gameObject != nullptr ? probe.gameObject->GetName() : "";
}

int32_t BlackCubeTextureID()
{
    const Texture* black = GetBuiltinBlackCubeTexture();
    return black != nullptr ? black->GetTextureID() : GetBuiltinBlackCubeTextureID();
}

// Turns an id into an object of the wanted type. The manager keeps ids for objects it does not
// control, so a missing object or one of another type shows up as null here and not as a stale
// pointer.
template <typename T> T* Resolve(InstanceID id)
{
    Object* object = id != kInstanceIDNone ? LookUpRegistered(id) : nullptr;
    return object != nullptr && object->Is(T::GetClassType()) ? static_cast<T*>(object) : nullptr;
}

// A missing texture is decoded as usage mode 0 and not linear, while the intensity still applies.
// The texture's own linear flag matters only in colour space 1.
Vector4f DecodeValues(const Texture* texture, float intensity)
{
    const int32_t colorSpace = GetActiveColorSpace();
    if (texture == nullptr)
        return GetTextureDecodeValuesWithIntensity(0, false, colorSpace, intensity);
    const bool linear = colorSpace == 1 && texture->IsLinear();
    return GetTextureDecodeValuesWithIntensity(texture->GetUsageMode(), linear, colorSpace, intensity);
}

// The device's default HDR format for an HDR probe when it renders that format, else its default
// format.
int32_t ProbeColorFormat(const ReflectionProbeComponent& probe)
{
    if (!IsGfxDevice())
        return kRTFormatDefault;
    GfxDevice& device = GetGfxDevice();
    if (probe.hdr)
    {
        const int32_t hdr = device.GetDefaultHDRRTFormat();
        if (CanRenderRenderTextureFormat(GetGraphicsCaps(), hdr))
            return hdr;
    }
    return device.GetDefaultRTFormat();
}

// Compares with the device's one default HDR format; another HDR format would give false.
// ProbeColorFormat yields that default for HDR probes whenever it can be rendered, which is what
// makes the test sufficient here.
bool IsHDRFormat(int32_t format) { return IsGfxDevice() && format == GetGfxDevice().GetDefaultHDRRTFormat(); }

void OnActiveSceneChanged(int32_t, int32_t)
{
    if (g_ReflectionProbeManager != nullptr)
        g_ReflectionProbeManager->ReleasePooledTextures();
}

void RefreshAllProbes()
{
    if (g_ReflectionProbeManager != nullptr)
        g_ReflectionProbeManager->RefreshAll();
}

void PerFrameUpdateProbes()
{
    if (g_ReflectionProbeManager != nullptr)
        g_ReflectionProbeManager->PerFrameUpdate();
}

void SetDefaultReflectionOfSettings(InstanceID texture, float intensity)
{
    if (g_ReflectionProbeManager != nullptr)
        g_ReflectionProbeManager->SetDefaultReflection(texture, intensity);
}
} // namespace

ReflectionProbeManager* GetReflectionProbeManagerPtr() { return g_ReflectionProbeManager; }

ReflectionProbeManager::ReflectionProbeManager()
    : m_EnabledProbes(kMemRenderer), m_TexturePool(kMemRenderer), m_ImmediateRequests(kMemRenderer),
      m_Boxes(kMemRenderer), m_CullingData(kMemRenderer)
{
    // Fills the default record at once, so a manager without probes already hands out usable
    // sample data.
    UpdateSampleData();
}

ReflectionProbeManager::~ReflectionProbeManager()
{
    // Pairs still in use are destroyed too, which is why the probes' pointers to them are cleared
    // next: the probes are not owned here and may outlive the manager.
    for (ProbeTexturePair* pair : m_TexturePool)
    {
        DestroyPair(*pair);
        VORUN_DELETE(pair, kMemRenderer);
    }
    for (ReflectionProbeComponent* probe : m_EnabledProbes)
        probe->texturePair = nullptr;
    if (Camera* camera = Resolve<Camera>(m_ProbeCamera))
    {
        GameObject& gameObject = camera->GetGameObject();
        // The transform is fetched while the camera's game object is still whole. The components
        // go first and the object that holds them last.
        Transform* transform = gameObject.QueryComponent<Transform>();
        DestroySingleObject(camera);
        if (transform != nullptr)
            DestroySingleObject(transform);
        DestroySingleObject(&gameObject);
    }
}

void ReflectionProbeManager::Create()
{
    if (g_ReflectionProbeManager != nullptr)
        return;
    g_ReflectionProbeManager = VORUN_NEW(ReflectionProbeManager, kMemRenderer)();
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.activeSceneChanged.Register(&OnActiveSceneChanged);
    // Realtime probes render once the device exists.
    callbacks.afterEngineGraphicsInitialized.Register(&RefreshAllProbes);
    // The table is read, changed in one entry and written back, so calls set by other systems
    // survive.
    RenderManagerCalls calls = RenderManager::GetCalls();
    calls.updateReflectionProbes = &PerFrameUpdateProbes;
    RenderManager::SetCalls(calls);
    SetRenderSettingsDefaultReflectionCall(&SetDefaultReflectionOfSettings);
    // Comes after the constructor has already run UpdateSampleData, which loses nothing because
    // the probe list was empty then.
    CreateProbeAnchorCache();
}

// The hooks are taken out before the manager is deleted, so no callback can arrive during or after
// its destruction. Does nothing when there is no manager, so it may be called twice.
void ReflectionProbeManager::Destroy()
{
    if (g_ReflectionProbeManager == nullptr)
        return;
    SetRenderSettingsDefaultReflectionCall(nullptr);
    RenderManagerCalls calls = RenderManager::GetCalls();
    calls.updateReflectionProbes = nullptr;
    RenderManager::SetCalls(calls);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.activeSceneChanged.Unregister(&OnActiveSceneChanged);
    callbacks.afterEngineGraphicsInitialized.Unregister(&RefreshAllProbes);
    VORUN_DELETE(g_ReflectionProbeManager, kMemRenderer);
    g_ReflectionProbeManager = nullptr;
    DestroyProbeAnchorCache();
}

void ReflectionProbeManager::SetRenderCalls(const ReflectionProbeRenderCalls& calls) { g_RenderCalls = calls; }

// The manager stores the address and does not take ownership, so the probe must be removed before
// it is freed. Adding a listed probe again makes no second entry but still rebuilds the sample
// data, which picks up changed fields.
void ReflectionProbeManager::AddProbe(ReflectionProbeComponent& probe)
{
    if (!IsEnabled(probe))
        m_EnabledProbes.push_back(&probe);
    UpdateSampleData();
}

void ReflectionProbeManager::RemoveProbe(ReflectionProbeComponent& probe)
{
    auto found = std::find(m_EnabledProbes.begin(), m_EnabledProbes.end(), &probe);
    if (found != m_EnabledProbes.end())
        m_EnabledProbes.erase(found);
    // Its requests go with it: nothing may execute for a probe the list no longer holds.
    m_ImmediateRequests.erase(std::remove_if(m_ImmediateRequests.begin(), m_ImmediateRequests.end(),
                                             [&](const ProbeRefreshRequest& r) { return r.probe == &probe; }),
                              m_ImmediateRequests.end());
    std::erase_if(m_TimeSlicedRequests, [&](const ProbeRefreshRequest& r) { return r.probe == &probe; });
    // Returns the pair to the pool for another probe; no texture is destroyed.
    ReleaseTexturePair(probe);
    probe.cullingIndex = -1;
    // The rebuild renumbers the remaining probes: taking the first of three cube probes out moves
    // the others from 1 and 2 to 0 and 1, and the anchor cache must learn the new numbers.
    UpdateSampleData();
}

bool ReflectionProbeManager::IsEnabled(const ReflectionProbeComponent& probe) const
{
    return std::find(m_EnabledProbes.begin(), m_EnabledProbes.end(), &probe) != m_EnabledProbes.end();
}

void ReflectionProbeManager::SetDefaultReflection(InstanceID texture, float intensity)
{
    m_DefaultReflection = texture;
    m_DefaultIntensity = intensity;
    UpdateSampleData();
}

Texture* ReflectionProbeManager::ResolveTexture(InstanceID texture, bool& usedBlackCube)
{
    usedBlackCube = false;
    if (Texture* resolved = Resolve<Texture>(texture))
        return resolved;
    usedBlackCube = true;
    return GetBuiltinBlackCubeTexture();
}

// Rebuilds everything from the probe list instead of patching it, so boxes, culling data, probe
// indices and anchor entries always agree. Anything that changes the list or the default
// reflection has to end with this call.
void ReflectionProbeManager::UpdateSampleData()
{
    m_Boxes.clear();
    m_CullingData.clear();
    m_Boxes.reserve(m_EnabledProbes.size());
    m_CullingData.reserve(m_EnabledProbes.size());

    const Texture* defaultTexture = Resolve<Texture>(m_DefaultReflection);
    ProbeRecord record;
    record.boxCenter = Vector3f(0.0f, 0.0f, 0.0f);
    // Infinite extents mean the default reflection has no edge.
    record.boxExtents = Vector3f(kInfinity, kInfinity, kInfinity);
    record.textureID = defaultTexture != nullptr ? defaultTexture->GetTextureID() : BlackCubeTextureID();
    record.hdrDecode = DecodeValues(defaultTexture, m_DefaultIntensity);
    record.position = Vector3f(0.0f, 0.0f, 0.0f);
    record.boxProjection = 0.0f;
    // Both slots hold the same record, so the blend weight has no effect on a renderer that gets
    // the defaults.
    m_DefaultSampleData.probes[0] = record;
    m_DefaultSampleData.probes[1] = record;
    m_DefaultSampleData.blendWeight = 0.0f;

    // A manager made outside Create (tests) has no anchor cache to tell.
    ProbeAnchorCache* anchors = GetProbeAnchorCachePtr();
    // Old anchor entries carry indices from the previous numbering, so they are dropped before new
    // ones are set.
    if (anchors != nullptr)
        anchors->ClearAnchorProbes();
    for (ReflectionProbeComponent* probe : m_EnabledProbes)
    {
        if (probe->type != ReflectionProbeComponent::kTypeCube)
        {
            // A card probe adds no entry to the arrays even though its index is 0. Code that uses
            // the index must therefore check the type too, as Finish does.
            probe->cullingIndex = 0;
            continue;
        }
        probe->cullingIndex = static_cast<int32_t>(m_CullingData.size());
        // Both arrays grow together, which keeps a box and its culling data under the same index.
        FillCullingData(*probe, m_Boxes.emplace_back(), m_CullingData.emplace_back());
        // A renderer anchored on the probe's game object samples this probe alone.
        if (anchors != nullptr && probe->gameObject != nullptr)
            if (Transform* transform = probe->gameObject->QueryComponent<Transform>())
                anchors->SetAnchorProbe(transform->GetInstanceID(), {probe->cullingIndex, probe->importance});
    }
}

// Shared by the full rebuild and by Finish, which renews a single slot. Without a texture the
// entry samples the black cube, yet its texture instance id stays none, so the two fields can name
// different things.
void ReflectionProbeManager::FillCullingData(const ReflectionProbeComponent& probe, AABB& box,
                                             ProbeCullingData& data) const
{
    const Texture* texture = GetProbeTexture(probe);
    data.textureID = texture != nullptr ? texture->GetTextureID() : BlackCubeTextureID();
    data.hdrDecode = DecodeValues(texture, probe.intensity);
    data.boxOffset = probe.boxOffset;
    data.blendDistance = probe.blendDistance;
    data.probeToWorld = probe.probeToWorld;
    data.importance = probe.importance;
    data.textureInstanceID = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    data.boxProjection = probe.boxProjection ? 1 : 0;
    data.probeInstanceID = probe.instanceID;
    data.sceneCullingMask = probe.sceneCullingMask;
    data.cullingMask = probe.cullingMask;
    box = GetProbeBox(probe);
}

void ReflectionProbeManager::CopyCullingData(dynamic_array<AABB>& boxes, dynamic_array<ProbeCullingData>& cullingData,
                                             ProbeSampleData& defaultData) const
{
    boxes.assign(m_Boxes.begin(), m_Boxes.end());
    cullingData.assign(m_CullingData.begin(), m_CullingData.end());
    defaultData = m_DefaultSampleData;
}

// The box is axis-aligned and the offset is not rotated here. The probe's rotation is accounted
// for in culling, where the planes are turned into the probe's frame.
AABB ReflectionProbeManager::GetProbeBox(const ReflectionProbeComponent& probe)
{
    return AABB(probe.GetPosition() + probe.boxOffset, GetProbeHalfSize(probe));
}

// The absolute value keeps a negative size from producing an inverted box: -10 gives a half size
// of 5.
Vector3f ReflectionProbeManager::GetProbeHalfSize(const ReflectionProbeComponent& probe)
{
    return Abs(probe.boxSize) * 0.5f;
}

Vector4f ReflectionProbeManager::GetProbeDecodeValues(const ReflectionProbeComponent& probe) const
{
    return DecodeValues(GetProbeTexture(probe), probe.intensity);
}

Vector4f ReflectionProbeManager::GetDefaultDecodeValues() const
{
    return DecodeValues(Resolve<Texture>(m_DefaultReflection), m_DefaultIntensity);
}

// Returns the texture the probe should show now, or null if there is none. A realtime probe
// prefers its custom target, then its own texture, then the baked one.
Texture* ReflectionProbeManager::GetProbeTexture(const ReflectionProbeComponent& probe) const
{
    switch (probe.mode)
    {
    case ReflectionProbeComponent::kModeCustom: return Resolve<Texture>(probe.customBakedTexture);
    case ReflectionProbeComponent::kModeRealtime:
        if (Texture* target = Resolve<Texture>(probe.customTarget))
            return target;
        // The realtime texture counts only after a first finish; until then its contents are not a
        // captured reflection, and the baked texture is shown.
        if (probe.realtimeTexture != nullptr && probe.lastFinishedFrame >= 0)
            return probe.realtimeTexture;
        return Resolve<Texture>(probe.bakedTexture);
    case ReflectionProbeComponent::kModeBaked: return Resolve<Texture>(probe.bakedTexture);
    default: ErrorString(FormatString("Unknown probe mode: %d", probe.mode).c_str()); return nullptr;
    }
}

// Queues the steps of one refresh and returns its id, which is the current frame number; two
// requests made in the same frame therefore share an id. Nothing is rendered in this call, as the
// work waits for Update.
int32_t ReflectionProbeManager::RequestRefresh(ReflectionProbeComponent& probe, int32_t timeSlicingMode,
                                               InstanceID customTarget, bool force)
{
    if (!IsEnabled(probe))
    {
        WarningStringObject("Attempting to update a disabled Reflection Probe. Action will be ignored.",
                            probe.instanceID);
        // Nothing is scheduled; the caller keeps the id of the probe's last request.
        return probe.lastRenderID;
    }
    // An unforced request during a refresh leaves that refresh alone and returns its id, so
    // calling this every frame does not keep restarting a sliced capture.
    if (probe.refreshInProgress && !force)
        return probe.lastRenderID;
    probe.refreshInProgress = false;
    ReleaseTexturePair(probe);
    probe.customTarget = customTarget;
    probe.pending = 1;
    using Request = ProbeRefreshRequest;
    switch (timeSlicingMode)
    {
    // One request per face with masks 1, 2, 4, 8, 16 and 32, which together make 63, then the
    // convolution and the finish. Update takes one sliced request per call, so with an otherwise
    // empty queue this needs eight updates.
    case ReflectionProbeComponent::kSliceIndividualFaces:
        for (int32_t face = 0; face < 6; ++face)
            ScheduleRequest(Request{&probe, 1 << face, Request::kRenderFaces});
        ScheduleRequest(Request{&probe, Request::kAllFaces, Request::kConvolve});
        ScheduleRequest(Request{&probe, Request::kAllFaces, Request::kFinish});
        probe.refreshInProgress = true;
        break;
    // A single request that does all the steps inside one Update. ScheduleRequest itself marks the
    // probe as in progress here.
    case ReflectionProbeComponent::kSliceNoTimeSlicing:
        ScheduleRequest(Request{&probe, Request::kAllFaces, Request::kAllSteps});
        break;
    // Six faces in one request, then convolution and finish: three updates with an otherwise empty
    // queue.
    default:
        ScheduleRequest(Request{&probe, Request::kAllFaces, Request::kRenderFaces});
        ScheduleRequest(Request{&probe, Request::kAllFaces, Request::kConvolve});
        ScheduleRequest(Request{&probe, Request::kAllFaces, Request::kFinish});
        probe.refreshInProgress = true;
        break;
    }
    probe.lastRenderID = CurrentFrameCount();
    return probe.lastRenderID;
}

void ReflectionProbeManager::ScheduleRequest(const ProbeRefreshRequest& request)
{
    if (!IsEnabled(*request.probe))
        return;
    // Zero only while Update is executing requests. Rendering a probe can run code that asks for
    // another refresh, and accepting it there would let probe rendering feed itself.
    if (m_NotUpdating == 0)
    {
        WarningStringObject(FormatString("Reflection Probe '%s' cannot schedule a refresh at this point. Recursive "
                                         "rendering has been detected.",
                                         ProbeName(*request.probe))
                                .c_str(),
                            request.probe->instanceID);
        return;
    }
    if (request.type != ProbeRefreshRequest::kAllSteps)
    {
        // Order matters: the queue is first in, first out, so a probe's convolution and finish run
        // after its faces.
        m_TimeSlicedRequests.push_back(request);
        return;
    }
    // A waiting all-steps request already covers the whole refresh, so a second one for the same
    // probe would only repeat the work.
    const bool waiting = std::any_of(m_ImmediateRequests.begin(), m_ImmediateRequests.end(),
                                     [&](const ProbeRefreshRequest& r)
                                     { return r.probe == request.probe && r.type == ProbeRefreshRequest::kAllSteps; });
    if (!waiting)
        m_ImmediateRequests.push_back(request);
    request.probe->refreshInProgress = true;
}

void ReflectionProbeManager::RefreshAll()
{
    // A copy: a refresh may change the list through the scripts its cameras run.
    dynamic_array<ReflectionProbeComponent*> probes(m_EnabledProbes);
    // Forced, so probes that are already refreshing are requested again too; each keeps the custom
    // target it had.
    for (ReflectionProbeComponent* probe : probes)
        RequestRefresh(*probe, ReflectionProbeComponent::kSliceNoTimeSlicing, probe->customTarget, true);
}

void ReflectionProbeManager::PerFrameUpdate()
{
    dynamic_array<ReflectionProbeComponent*> probes(m_EnabledProbes);
    for (ReflectionProbeComponent* probe : probes)
    {
        // Other refresh modes are not requested here; they wait for RefreshAll or for an explicit
        // request. The request is unforced, so a sliced refresh gets the frames it needs to
        // complete.
        if (probe->mode == ReflectionProbeComponent::kModeRealtime &&
            probe->refreshMode == ReflectionProbeComponent::kRefreshEveryFrame)
            RequestRefresh(*probe, probe->timeSlicingMode, probe->customTarget, false);
    }
    // Rebuilt before Update, so that rendering sees current boxes and textures and Finish writes
    // into arrays that match the present indices.
    UpdateSampleData();
    Update();
}

// Carries out waiting work and returns true only when a sliced refresh reached its finish step;
// all-steps requests completed in this call do not count.
bool ReflectionProbeManager::Update()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    const bool realtime = quality != nullptr && quality->GetCurrent().realtimeReflectionProbes;
    m_LastRealtimeProbesSetting = realtime ? 1 : 0;
    // Requests stay queued while realtime probes are off and run once the setting is turned on.
    // Missing quality settings count as off.
    if (!realtime)
        return false;
    m_NotUpdating = 0;
    // On-awake probes wait for the realtime GI outputs, so they capture the lit scene.
    const EnlightenRuntimeManager* gi = GetRealtimeGIManager();
    // Without a realtime GI manager there is nothing to wait for, so this counts as ready.
    const bool giReady = gi == nullptr || gi->AreOutputsReady();
    dynamic_array<ProbeRefreshRequest> immediate(kMemTempAlloc);
    // Swapping empties the member list first, so postponed requests can be put back into it
    // without disturbing the loop.
    immediate.swap(m_ImmediateRequests);
    for (const ProbeRefreshRequest& request : immediate)
    {
        if (!giReady && request.probe->refreshMode == ReflectionProbeComponent::kRefreshOnAwake)
            m_ImmediateRequests.push_back(request);
        else
            ExecuteRequest(request);
    }
    bool finished = false;
    if (!m_TimeSlicedRequests.empty())
    {
        // Copied and removed before it runs, since the front element is gone after the pop. One
        // sliced request per call spreads the cost over frames.
        const ProbeRefreshRequest request = m_TimeSlicedRequests.front();
        m_TimeSlicedRequests.pop_front();
        ExecuteRequest(request);
        finished = request.type == ProbeRefreshRequest::kFinish;
    }
    m_NotUpdating = 1;
    return finished;
}

void ReflectionProbeManager::ExecuteRequest(const ProbeRefreshRequest& request)
{
    ReflectionProbeComponent& probe = *request.probe;
    switch (request.type)
    {
    case ProbeRefreshRequest::kRenderFaces: RenderFaces(probe, request.faceMask); break;
    case ProbeRefreshRequest::kConvolve: Convolve(probe, request.faceMask, false); break;
    case ProbeRefreshRequest::kFinish: Finish(probe); break;
    case ProbeRefreshRequest::kAllSteps:
    {
        const RenderSettings* settings = GetRenderSettings();
        // Each bounce is a complete refresh. With two, the second pass can show what the first
        // captured, because Finish has by then updated this probe's culling entry. Missing
        // settings count as one bounce.
        const int32_t bounces = settings != nullptr ? settings->GetReflectionBounces() : 1;
        for (int32_t bounce = 0; bounce < bounces; ++bounce)
        {
            RenderFaces(probe, ProbeRefreshRequest::kAllFaces);
            Convolve(probe, ProbeRefreshRequest::kAllFaces, false);
            Finish(probe);
        }
        break;
    }
    default: break;
    }
}

void ReflectionProbeManager::RenderFaces(ReflectionProbeComponent& probe, int32_t faceMask)
{
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr || settings->GetReflectionBounces() == 1)
    {
        // One bounce: probes do not see each other's reflections.
        const int32_t black = BlackCubeTextureID();
        // Replaces the texture in the shared culling entries, not in the probes, so the entries
        // get their own textures back at the next UpdateSampleData.
        for (ProbeCullingData& data : m_CullingData)
            data.textureID = black;
    }
    // The first step of a refresh takes a pair and later face steps find it on the probe, so all
    // six faces land in the same texture.
    ProbeTexturePair& pair = probe.texturePair != nullptr ? *probe.texturePair : AcquireTexturePair(probe);
    probe.texturePair = &pair;
    Camera& camera = GetProbeCamera();
    if (Transform* transform = camera.GetGameObject().QueryComponent<Transform>())
    {
        transform->SetPosition(probe.GetPosition());
        // Without rotation the cube faces stay aligned to the world axes, whatever way the probe
        // is turned.
        transform->SetRotation(Quaternionf::identity);
    }
    // Raised for the length of the camera calls and lowered after them, so a non-zero value tells
    // that a probe is being drawn.
    ++m_ProbeRendersInProgress;
    if (probe.type == ReflectionProbeComponent::kTypeCube)
    {
        camera.SetNear(probe.nearClip);
        camera.SetFar(probe.farClip);
        camera.SetCullingMask(static_cast<uint32_t>(probe.cullingMask));
        camera.SetClearFlags(static_cast<uint32_t>(probe.clearFlags));
        ColorRGBAf background = probe.backgroundColor;
        // The background is made opaque whatever alpha the probe stores; the default colour has 0.
        background.a = 1.0f;
        camera.SetBackgroundColor(background);
        camera.m_OcclusionCulling = probe.occlusionCulling;
        // The probe's shadow distance holds while its faces render.
        QualitySettings* quality = GetQualitySettingsIfExists();
        // Saved so the global quality setting can be put back after the call; leaving it changed
        // would alter the shadows of ordinary cameras.
        const float shadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
        if (quality != nullptr)
            quality->SetShadowDistance(probe.shadowDistance);
        if (g_RenderCalls.renderToCubemap != nullptr && pair.textures[0] != nullptr)
            g_RenderCalls.renderToCubemap(camera, *pair.textures[0], faceMask);
        if (quality != nullptr)
            quality->SetShadowDistance(shadowDistance);
    }
    else
    {
        camera.SetOrthographic(true);
        // The orthographic size is half the view height. A card scaled to 4 by 2 gives size 1 and
        // aspect 2. The floor of 0.01 prevents an empty view and a division by zero.
        camera.SetOrthographicSize(std::max(probe.worldScale.y, 0.01f) * 0.5f);
        camera.SetAspect(std::max(probe.worldScale.x, 0.01f) / std::max(probe.worldScale.y, 0.01f));
        if (g_RenderCalls.renderCard != nullptr && pair.textures[0] != nullptr)
            g_RenderCalls.renderCard(camera, *pair.textures[0]);
    }
    --m_ProbeRendersInProgress;
}

// Needs both textures of the pair, as the work goes back and forth between them; without them the
// step is skipped. The finish flag is true only when Finish makes the call.
void ReflectionProbeManager::Convolve(ReflectionProbeComponent& probe, int32_t faceMask, bool finish)
{
    ProbeTexturePair* pair = probe.texturePair;
    if (pair == nullptr || pair->textures[0] == nullptr || pair->textures[1] == nullptr)
        return;
    if (g_RenderCalls.convolveCubemap != nullptr)
        g_RenderCalls.convolveCubemap(*pair->textures[0], *pair->textures[1], faceMask, finish);
}

void ReflectionProbeManager::Finish(ReflectionProbeComponent& probe)
{
    Convolve(probe, ProbeRefreshRequest::kAllFaces, true);
    RenderTexture* target = Resolve<RenderTexture>(probe.customTarget);
    // Covers both a probe without a custom target and one whose target no longer resolves. The
    // probe's own texture is made on the first finish and reused later.
    if (target == nullptr)
    {
        if (probe.realtimeTexture == nullptr)
            probe.realtimeTexture = CreateProbeTexture(probe, nullptr);
        target = probe.realtimeTexture;
    }
    // The copy counts as an update of the target's contents.
    if (target != nullptr && probe.texturePair != nullptr && probe.texturePair->textures[0] != nullptr &&
        g_RenderCalls.copyTexture != nullptr)
        g_RenderCalls.copyTexture(*probe.texturePair->textures[0], *target);
    // Must be set before the culling entry is refilled: GetProbeTexture returns the realtime
    // texture only once this is 0 or more, so the reverse order would leave a first capture out of
    // the entry.
    probe.lastFinishedFrame = CurrentFrameCount();
    probe.refreshInProgress = false;
    // Renews this probe's slot alone, sparing a full rebuild. The type test excludes card probes,
    // whose index of 0 belongs to no entry of theirs.
    if (probe.cullingIndex >= 0 && probe.type == ReflectionProbeComponent::kTypeCube &&
        static_cast<size_t>(probe.cullingIndex) < m_CullingData.size())
        FillCullingData(probe, m_Boxes[size_t(probe.cullingIndex)], m_CullingData[size_t(probe.cullingIndex)]);
    probe.pending = 0;
    // Last, because the pair's first texture is the source of the copy above and may be handed to
    // another probe once released.
    ReleaseTexturePair(probe);
}

// Keeps the textures in the pool for reuse and works on a probe that holds no pair. The probe must
// drop its pointer, as the pair can now be taken or deleted.
void ReflectionProbeManager::ReleaseTexturePair(ReflectionProbeComponent& probe)
{
    if (probe.texturePair != nullptr)
        probe.texturePair->inUse = false;
    probe.texturePair = nullptr;
}

// Finds a free pair with matching properties or creates one. The pair is marked in use before it
// is returned; the caller stores it on the probe, and ReleaseTexturePair gives it back.
ProbeTexturePair& ReflectionProbeManager::AcquireTexturePair(const ReflectionProbeComponent& probe)
{
    const RenderTexture* customTarget = Resolve<RenderTexture>(probe.customTarget);
    struct KeySource
    {
        uint64_t format;
        int32_t type;
        int32_t resolution;
        int32_t hdr;
        int32_t colorSpace;
        int32_t sRGB;
        // The struct is hashed as raw bytes, so each byte must be defined. This field rounds the 8
        // + 5 * 4 bytes up to 32 and is zeroed with the rest; implicit padding could hold stray
        // values and make equal settings hash differently.
        int32_t padding;
    } source{};
    const bool linear = GetActiveColorSpace() == 1;
    const int32_t format = ProbeColorFormat(probe);
    source.format = uint64_t(format);
    source.type = probe.type;
    source.resolution = customTarget != nullptr ? customTarget->GetWidth() : probe.resolution;
    source.hdr = probe.hdr ? 1 : 0;
    source.colorSpace = GetActiveColorSpace();
    // Uses the same rule as SetSRGB in CreateProbeTexture; the two must change together, or a
    // pooled pair could be reused with the wrong sRGB setting.
    source.sRGB = linear && !IsHDRFormat(format) ? 1 : 0;
    uint64_t key[2] = {0, 0};
    SpookyHash::Hash128(&source, sizeof(source), &key[0], &key[1]);
    for (ProbeTexturePair* pair : m_TexturePool)
    {
        // Only the 128-bit hash is compared, not the properties themselves.
        if (!pair->inUse && pair->key[0] == key[0] && pair->key[1] == key[1])
        {
            pair->inUse = true;
            return *pair;
        }
    }
    ProbeTexturePair* pair = VORUN_NEW(ProbeTexturePair, kMemRenderer)();
    pair->key[0] = key[0];
    pair->key[1] = key[1];
    pair->inUse = true;
    pair->textures[0] = CreateProbeTexture(probe, customTarget);
    pair->textures[1] = CreateProbeTexture(probe, customTarget);
    m_TexturePool.push_back(pair);
    return *pair;
}

// Makes one texture for a pair or for a probe's own result. With a custom target it follows the
// target's width instead of the probe's resolution. Widths outside the limits are clamped with a
// warning, and null is returned if the object cannot be produced.
RenderTexture* ReflectionProbeManager::CreateProbeTexture(const ReflectionProbeComponent& probe,
                                                          const RenderTexture* customTarget)
{
    int32_t resolution = customTarget != nullptr ? customTarget->GetWidth() : probe.resolution;
    const char* name = ProbeName(probe);
    if (resolution < kMinResolution)
    {
        WarningStringObject(FormatString("The minimum cubemap resolution is %d. The reflection probe '%s' will use "
                                         "this resolution instead when baking the cubemap.",
                                         kMinResolution, name)
                                .c_str(),
                            probe.instanceID);
        resolution = kMinResolution;
    }
    else if (resolution > kMaxResolution)
    {
        WarningStringObject(FormatString("The maximum cubemap resolution is %d. The reflection probe '%s' will use "
                                         "this resolution instead when baking the cubemap.",
                                         kMaxResolution, name)
                                .c_str(),
                            probe.instanceID);
        resolution = kMaxResolution;
    }
    Object* object =
        Object::Produce(nullptr, RenderTexture::GetClassType(), kInstanceIDNone, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    auto* texture = static_cast<RenderTexture*>(object);
    // Defaults first, then the settings, then the load notification, and the device texture last,
    // so that it is created from the final settings.
    texture->Reset();
    texture->SetHideFlags(kProbeHideFlags);
    texture->SetName(name);
    texture->SetWidth(resolution);
    texture->SetHeight(resolution);
    const int32_t format = ProbeColorFormat(probe);
    texture->SetColorFormat(format);
    texture->SetDepthFormat(0);
    texture->SetDimension(probe.type == ReflectionProbeComponent::kTypeCube ? kDimensionCube : kDimension2D);
    texture->SetSRGB(GetActiveColorSpace() == 1 && !IsHDRFormat(format));
    // Mips need device support and, with a custom target, a target that has them too, since the
    // pair is copied into it.
    const bool mips = GetGraphicsCaps().hasRenderTextureMips && (customTarget == nullptr || customTarget->GetMipMap());
    texture->SetMipMap(mips);
    texture->SetAutoGenerateMips(false);
    // Trilinear filtering with mips.
    texture->GetSettingsForWrite().m_FilterMode = mips ? 2 : 1;
    texture->OnCreatedOrLoaded(4);
    // Without a device the object keeps its settings but no device texture is created here.
    if (IsGfxDevice())
        texture->CreateWithoutSurfaceReuse();
    return texture;
}

void ReflectionProbeManager::DestroyPair(ProbeTexturePair& pair)
{
    // Textures a pair does not own are left untouched. For owned ones the pointers are cleared as
    // well, so a second call finds nothing to destroy.
    if (pair.owned != 0)
    {
        for (RenderTexture*& texture : pair.textures)
        {
            if (texture != nullptr)
                DestroySingleObject(texture);
            texture = nullptr;
        }
    }
}

// Frees idle pairs, for instance when the active scene changes. Pairs in use stay because a probe
// in mid-refresh still points to them.
void ReflectionProbeManager::ReleasePooledTextures()
{
    for (size_t i = 0; i < m_TexturePool.size();)
    {
        ProbeTexturePair* pair = m_TexturePool[i];
        if (pair->inUse)
        {
            ++i;
            continue;
        }
        DestroyPair(*pair);
        VORUN_DELETE(pair, kMemRenderer);
        // Erasing moves the next pair into slot i, so the index advances only past pairs that are
        // kept.
        m_TexturePool.erase(m_TexturePool.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Created on first use and found again by id, so if the camera object is gone the next probe
// render builds a new one.
Camera& ReflectionProbeManager::GetProbeCamera()
{
    if (Camera* existing = Resolve<Camera>(m_ProbeCamera))
        return *existing;
    auto produce = [](const RuntimeType* type)
    { return Object::Produce(type, type, kInstanceIDNone, kMemBaseObject, kCreateObjectDefault); };
    auto& gameObject = *static_cast<GameObject*>(produce(GameObject::GetClassType()));
    gameObject.SetName("Reflection Probes Camera");
    gameObject.SetHideFlags(kProbeHideFlags);
    gameObject.OnCreatedOrLoaded(0);
    auto& transform = *static_cast<Transform*>(produce(Transform::GetClassType()));
    AddComponent(gameObject, transform);
    auto& camera = *static_cast<Camera*>(produce(Camera::GetClassType()));
    camera.Reset();
    // Disabled: it renders only when a probe asks, never in the frame's camera walks.
    camera.SetEnabledForLoading(false);
    AddComponent(gameObject, camera);
    // Activated only after the transform and the disabled camera are attached, so activation sees
    // the complete object.
    gameObject.Activate();
    m_ProbeCamera = camera.GetInstanceID();
    return camera;
}
