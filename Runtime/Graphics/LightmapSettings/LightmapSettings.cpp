#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PostLoadQueue.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/TextureDecodeValues/TextureDecodeValues.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Utilities/IEnlighten.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(LightmapSettings, LevelGameManager, "Core", LightmapSettings::kClassID, kClassFlagsNone)

void RegisterLightmapSettingsClasses(TypeRegistry& registry) { REGISTER_CLASS(LightmapSettings); }

namespace
{
// A texture that is missing reads as id 0, which binds nothing.
int32_t TextureIDOf(InstanceID id)
{
    if (id == kInstanceIDNone)
        return 0;
    Object* object = ResolvePPtr(id);
    return object != nullptr && object->Is(Texture::GetClassType()) ? static_cast<Texture*>(object)->GetTextureID() : 0;
}

bool Resolves(InstanceID id) { return id != kInstanceIDNone && ResolvePPtr(id) != nullptr; }

uint16_t ShiftUp(uint16_t index, int32_t by)
{
    return index >= LightmapSettings::kFirstReservedIndex ? index : uint16_t(index + by);
}

// Every renderer's packed word through the installed access.
template <typename Change> void ForEachRenderer(const dynamic_array<Object*>& objects, Change change)
{
    const RendererLightmapIndexAccess& access = GetRendererLightmapIndexAccess();
    if (access.rendererType == nullptr)
        return;
    for (Object* object : objects)
    {
        if (object == nullptr || !object->Is(access.rendererType))
            continue;
        const uint32_t packed = access.getIndices(*object);
        const uint32_t changed = change(packed);
        if (changed != packed)
            access.setIndices(*object, changed);
    }
}

uint32_t Pack(uint16_t baked, uint16_t realtime) { return uint32_t(baked) | uint32_t(realtime) << 16; }
} // namespace

const char* LightmapsModeName(int32_t mode) { return mode == 0 ? "Non-Directional" : "Directional"; }

LightmapSettings* GetLightmapSettings()
{
    return static_cast<LightmapSettings*>(GetManagerFromContext(kLightmapSettings));
}

SharedLightmapSettingsData::SharedLightmapSettingsData(MemLabelId inLabel)
    : label(inLabel), bakedIDs(kMemDynamicArray), realtimeIDs(kMemDynamicArray)
{
}

SharedLightmapSettingsData::SharedLightmapSettingsData(const SharedLightmapSettingsData& other, MemLabelId inLabel)
    : label(inLabel), workflow(other.workflow), m_LightmapsMode(other.m_LightmapsMode),
      hasShadowMasks(other.hasShadowMasks), bakedIDs(other.bakedIDs), realtimeIDs(other.realtimeIDs),
      m_GISettings(other.m_GISettings)
{
}

void SharedLightmapSettingsData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        const MemLabelId own = label;
        SharedLightmapSettingsData* self = this;
        VORUN_DELETE(self, own);
    }
}

LightmapSettings::LightmapSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_SharedData(VORUN_NEW(SharedLightmapSettingsData, kMemDefault)(kMemDefault)),
      m_Lightmaps(MemLabelId(kMemDynamicArray)), m_LightmapSceneRanges(kMemDynamicArray),
      m_EnlightenSceneMapping(kMemDynamicArray)
{
}

LightmapSettings::~LightmapSettings() { m_SharedData->Release(); }

void LightmapSettings::Reset()
{
    LevelGameManager::Reset();
    m_UseShadowmask = true;
    MakeSharedDataUnique();
    m_SharedData->m_GISettings = GISettings();
}

void LightmapSettings::MakeSharedDataUnique()
{
    if (m_SharedData->refCount.load(std::memory_order_acquire) == 1)
        return;
    SharedLightmapSettingsData* copy = VORUN_NEW(SharedLightmapSettingsData, kMemDefault)(*m_SharedData, kMemDefault);
    m_SharedData->Release();
    m_SharedData = copy;
}

SharedLightmapSettingsData* LightmapSettings::AcquireSharedData() const
{
    m_SharedData->AddRef();
    return m_SharedData;
}

void LightmapSettings::UpdateLightmapTextureIDs()
{
    MakeSharedDataUnique();
    SharedLightmapSettingsData& shared = *m_SharedData;
    shared.bakedIDs.resize_uninitialized(m_Lightmaps.size());
    bool shadowMasks = false;
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        const LightmapData& data = m_Lightmaps[i];
        shared.bakedIDs[i] = {TextureIDOf(data.m_Lightmap), TextureIDOf(data.m_DirLightmap),
                              TextureIDOf(data.m_ShadowMask)};
        shadowMasks = shadowMasks || Resolves(data.m_ShadowMask);
    }
    shared.hasShadowMasks = shadowMasks ? 1 : 0;
}

void LightmapSettings::SetRealtimeLightmapTextureIDs(const LightmapTextureIDs* ids, int32_t count)
{
    MakeSharedDataUnique();
    m_SharedData->realtimeIDs.clear_dealloc();
    if (count > 0 && ids != nullptr)
        m_SharedData->realtimeIDs.assign(ids, ids + count);
}

void LightmapSettings::SetLightmaps(const dynamic_array<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    UpdateLightmapTextureIDs();
}

void LightmapSettings::SetLightmapsMode(int32_t mode)
{
    MakeSharedDataUnique();
    m_SharedData->m_LightmapsMode = mode;
}

Object* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes != kInstanceIDNone ? ResolvePPtr(m_LightProbes) : nullptr;
}

namespace
{
LightmapSettings::LightProbesQueries g_LightProbesQueries;
} // namespace

void LightmapSettings::SetLightProbesQueries(const LightProbesQueries& queries) { g_LightProbesQueries = queries; }

bool LightmapSettings::HasLightProbes() const
{
    const Object* probes = GetLightProbes();
    return probes != nullptr && g_LightProbesQueries.probeCount != nullptr &&
           g_LightProbesQueries.probeCount(*probes) > 0;
}

bool LightmapSettings::HasLightProbeData() const
{
    const Object* probes = GetLightProbes();
    return probes != nullptr && g_LightProbesQueries.hasData != nullptr && g_LightProbesQueries.hasData(*probes);
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    if (!m_Lightmaps.empty())
    {
        Object* object = ResolvePPtr(m_Lightmaps[0].m_Lightmap);
        if (object != nullptr && object->Is(Texture::GetClassType()))
        {
            const auto& texture = static_cast<const Texture&>(*object);
            const bool linear = GetActiveColorSpace() == 1 && texture.GetStoredColorSpace() != 0;
            return GetTextureDecodeValues(texture.GetUsageMode(), linear);
        }
    }
    return GetTextureDecodeValues(0, false);
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues() const
{
    // Shared-exponent irradiance holds the value itself; RGBM output is scaled by 5.
    const EnlightenRuntimeManager* gi = GetRealtimeGIManager();
    const float x = gi != nullptr && gi->IsIrradianceRGB9E5() ? 1.0f : 5.0f;
    const float y = GetActiveColorSpace() == 1 ? 1.0f : 0.4545454f;
    return Vector4f(x, y, 0.0f, 0.0f);
}

bool LightmapSettings::AppendLightmaps(int32_t scene, const dynamic_array<LightmapData>& lightmaps)
{
    const int32_t count = int32_t(lightmaps.size());
    if (count <= 0)
        return true;
    const int32_t oldCount = int32_t(m_Lightmaps.size());
    if (int64_t(oldCount) + count > kMaxLightmaps)
    {
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", count,
                                 kMaxLightmaps)
                        .c_str());
        return false;
    }
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    AddSceneRange(m_LightmapSceneRanges, scene, oldCount, count, 0, 0);
    UpdateLightmapTextureIDs();
    return true;
}

int64_t LightmapSettings::RemoveSceneLightmaps(int32_t scene)
{
    const int32_t index = FindSceneRange(m_LightmapSceneRanges, scene);
    if (index < 0)
        return -1;
    const SceneRange removed = m_LightmapSceneRanges[size_t(index)];
    const bool wasLast = size_t(index) + 1 == m_LightmapSceneRanges.size();
    const int32_t first = std::clamp(removed.firstSystem, 0, int32_t(m_Lightmaps.size()));
    const int32_t count = std::clamp(removed.systemCount, 0, int32_t(m_Lightmaps.size()) - first);
    m_Lightmaps.erase(m_Lightmaps.begin() + first, m_Lightmaps.begin() + first + count);
    const size_t at = size_t(index);
    m_LightmapSceneRanges.erase(m_LightmapSceneRanges.begin() + at);
    for (size_t i = at; i < m_LightmapSceneRanges.size(); ++i)
        m_LightmapSceneRanges[i].firstSystem -= count;
    UpdateLightmapTextureIDs();
    if (wasLast)
        return -1;
    return int64_t(uint32_t(first + count)) | int64_t(uint64_t(uint32_t(-count)) << 32);
}

void LightmapSettings::ResetSceneRanges(int32_t scene)
{
    m_EnlightenSceneMapping.ResetSceneRanges(scene);
    if (m_Lightmaps.empty())
        return;
    m_LightmapSceneRanges.clear_dealloc();
    AddSceneRange(m_LightmapSceneRanges, scene, 0, int32_t(m_Lightmaps.size()), 0, 0);
}

void LightmapSettings::MergeAdditiveScene(int32_t scene, LightmapSettings& loaded, PostLoadQueue& queue)
{
    const bool hasContent = !loaded.m_Lightmaps.empty() || loaded.m_EnlightenSceneMapping.HasContent();
    if (hasContent)
    {
        if (loaded.GetLightmapsMode() != GetLightmapsMode())
            WarningString(FormatString("The loaded level has a different lightmaps mode than the current one. "
                                       "Current: %s. Loaded: %s. Will use: %s.",
                                       LightmapsModeName(GetLightmapsMode()),
                                       LightmapsModeName(loaded.GetLightmapsMode()),
                                       LightmapsModeName(GetLightmapsMode()))
                              .c_str());
        const int32_t atlases = int32_t(m_EnlightenSceneMapping.m_SystemAtlases.size());
        const int32_t lightmaps = int32_t(m_Lightmaps.size());
        // The limit is checked before any index moves: a refused append shifts no renderer.
        const bool fits = int64_t(lightmaps) + int64_t(loaded.m_Lightmaps.size()) <= kMaxLightmaps;
        const int32_t bakedShift = fits ? lightmaps : 0;
        if (bakedShift != 0 || atlases != 0)
        {
            dynamic_array<Object*> objects(kMemTempAlloc);
            for (int32_t bucket = 0; bucket < PostLoadQueue::kBucketCount; ++bucket)
                for (const PostLoadItem& item : queue.GetBucket(bucket))
                    objects.push_back(item.object);
            ForEachRenderer(objects,
                            [&](uint32_t packed) {
                                return Pack(ShiftUp(uint16_t(packed & 0xFFFF), bakedShift),
                                            ShiftUp(uint16_t(packed >> 16), atlases));
                            });
        }
        AppendLightmaps(scene, loaded.m_Lightmaps);
        if (loaded.m_EnlightenSceneMapping.HasContent())
        {
            if (loaded.m_EnlightenSceneMapping.m_SceneRanges.empty())
                loaded.m_EnlightenSceneMapping.ResetSceneRanges(scene);
            m_EnlightenSceneMapping.AppendSceneMapping(scene, loaded.m_EnlightenSceneMapping);
        }
    }
}

void LightmapSettings::OnSceneObjectsLoaded(int32_t scene, PostLoadQueue& queue, int32_t loadMode)
{
    LightmapSettings* current = GetLightmapSettings();
    if (loadMode == 0 || loadMode == 2)
    {
        if (current != nullptr)
            current->ResetSceneRanges(scene);
        return;
    }
    if ((loadMode != 1 && loadMode != 5) || current == nullptr)
        return;
    for (int32_t bucket = 0; bucket < PostLoadQueue::kBucketCount; ++bucket)
    {
        for (const PostLoadItem& item : queue.GetBucket(bucket))
        {
            if (item.object == nullptr || !item.object->Is(LightmapSettings::GetClassType()) || item.object == current)
                continue;
            auto& loaded = static_cast<LightmapSettings&>(*item.object);
            current->MergeAdditiveScene(scene, loaded, queue);
            // Probes that hold data replace the current ones; without a probe class every
            // resolving asset counts.
            if (loaded.GetLightProbes() != nullptr)
                current->m_LightProbes = loaded.m_LightProbes;
            return;
        }
    }
}

void LightmapSettings::OnSceneUnloaded(int32_t scene)
{
    LightmapSettings* current = GetLightmapSettings();
    if (current == nullptr)
        return;
    EnlightenSceneMapping& mapping = current->m_EnlightenSceneMapping;
    const int32_t range = FindSceneRange(mapping.m_SceneRanges, scene);
    const int64_t atlasResult = range >= 0 ? mapping.RemoveSceneRange(range) : -1;
    // The GI runtime keeps only the systems the mapping still has.
    if (range >= 0)
    {
        if (IEnlighten* gi = GetIEnlighten())
            gi->LoadGIData(scene, false, std::string());
    }
    const int64_t lightmapResult = current->RemoveSceneLightmaps(scene);
    const int32_t lightmapFirst = lightmapResult == -1 ? 0 : int32_t(uint32_t(lightmapResult));
    const int32_t lightmapCount = lightmapResult == -1 ? 0 : -int32_t(uint32_t(uint64_t(lightmapResult) >> 32));
    const int32_t atlasFirst = atlasResult == -1 ? 0 : int32_t(uint32_t(atlasResult));
    const int32_t atlasCount = atlasResult == -1 ? 0 : -int32_t(uint32_t(uint64_t(atlasResult) >> 32));
    if ((lightmapCount == 0 && atlasCount == 0) || GetRendererLightmapIndexAccess().rendererType == nullptr)
        return;
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindObjectsOfType(GetRendererLightmapIndexAccess().rendererType, renderers, false);
    ForEachRenderer(renderers,
                    [&](uint32_t packed)
                    {
                        uint16_t baked = uint16_t(packed & 0xFFFF);
                        uint16_t realtime = uint16_t(packed >> 16);
                        if (lightmapCount != 0 && baked >= lightmapFirst && baked <= 0xFFFD)
                            baked = uint16_t(baked - lightmapCount);
                        if (atlasCount != 0 && realtime >= atlasFirst && realtime < kFirstReservedIndex)
                            realtime = uint16_t(realtime - atlasCount);
                        return Pack(baked, realtime);
                    });
}

void LightmapSettings::CopyFrom(const LightmapSettings& other)
{
    m_LightProbes = other.m_LightProbes;
    m_Lightmaps = other.m_Lightmaps;
    m_LightmapSceneRanges = other.m_LightmapSceneRanges;
    m_EnlightenSceneMapping.m_Renderers = other.m_EnlightenSceneMapping.m_Renderers;
    m_EnlightenSceneMapping.m_Systems = other.m_EnlightenSceneMapping.m_Systems;
    m_EnlightenSceneMapping.m_Probesets = other.m_EnlightenSceneMapping.m_Probesets;
    m_EnlightenSceneMapping.m_SceneRanges = other.m_EnlightenSceneMapping.m_SceneRanges;
    m_EnlightenSceneMapping.m_SystemAtlases = other.m_EnlightenSceneMapping.m_SystemAtlases;
    m_EnlightenSceneMapping.m_TerrainChunks = other.m_EnlightenSceneMapping.m_TerrainChunks;
    m_EnlightenSceneMapping.m_RendererLookup = other.m_EnlightenSceneMapping.m_RendererLookup;
    UpdateLightmapTextureIDs();
    const auto& realtime = other.m_SharedData->realtimeIDs;
    SetRealtimeLightmapTextureIDs(realtime.data(), int32_t(realtime.size()));
}

void LightmapSettings::OnActiveSceneChanged(int32_t previous, int32_t next)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    if (scenes == nullptr)
        return;
    SceneRecord* from = scenes->GetSceneByHandle(previous);
    SceneRecord* to = scenes->GetSceneByHandle(next);
    if (from == nullptr || to == nullptr)
        return;
    constexpr int32_t kLightmapSlot = kLightmapSettings - kOcclusionCullingSettings;
    GameManager* fromSettings = from->GetLevelManager(kLightmapSlot);
    GameManager* toSettings = to->GetLevelManager(kLightmapSlot);
    if (fromSettings == nullptr || toSettings == nullptr || fromSettings == toSettings ||
        !fromSettings->Is(GetClassType()) || !toSettings->Is(GetClassType()))
        return;
    static_cast<LightmapSettings*>(toSettings)->CopyFrom(*static_cast<LightmapSettings*>(fromSettings));
}

void LightmapSettings::RegisterSceneCallbacks()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    if (callbacks.sceneObjectsLoaded.IsRegistered(&OnSceneObjectsLoaded))
        return;
    callbacks.sceneObjectsLoaded.Register(&OnSceneObjectsLoaded);
    callbacks.sceneUnloaded.Register(&OnSceneUnloaded);
    callbacks.activeSceneChanged.Register(&OnActiveSceneChanged);
}

void LightmapSettings::UnregisterSceneCallbacks()
{
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.sceneObjectsLoaded.Unregister(&OnSceneObjectsLoaded);
    callbacks.sceneUnloaded.Unregister(&OnSceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&OnActiveSceneChanged);
}

namespace
{
// The realtime bake type, and the bake types a new managed features description supports.
constexpr int32_t kRealtimeBakeType = 4;
constexpr int32_t kDefaultSupportedBakeTypes = 7;

bool AreRealtimeLightmapsSupported()
{
    const CoreScriptingClasses* core = GetCoreScriptingClassesIfBuilt();
    if (core == nullptr || core->SupportedRenderingFeatures_IsLightmapBakeTypeSupportedByRef == nullptr)
        return (kDefaultSupportedBakeTypes & kRealtimeBakeType) != 0;
    bool supported = false;
    InvokeIsLightmapBakeTypeSupportedByRef(kRealtimeBakeType, &supported);
    return supported;
}
} // namespace

bool IsRealtimeGIEnabled(const GISettings& settings)
{
    return settings.m_EnableRealtimeLightmaps && AreRealtimeLightmapsSupported();
}

bool IsRealtimeEnvironmentLighting(const GISettings& settings)
{
    return IsRealtimeGIEnabled(settings) &&
           (settings.m_EnvironmentLightingMode == 0 || !settings.m_EnableBakedLightmaps);
}
