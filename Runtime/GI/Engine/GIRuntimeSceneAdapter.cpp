/*
 * Answers the realtime GI runtime's questions about the loaded scenes and hands its results back
 * to the engine. Queries about systems, renderers and atlases read the scene mapping of the
 * current lightmap settings, fetched anew for each call, and give an empty or failed result when
 * there is none. Probe coefficients go the other way: the runtime's array is remembered, then
 * copied into one of two buffers that the current light probes are pointed at. That copy is
 * repeated whenever the probes are updated, so the runtime's array has to stay alive between
 * calls. Environment and meta pass work is passed on to free functions.
 */
#include "Runtime/GI/Engine/GIRuntimeSceneAdapter.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderSettings/RenderSettings.h"
#include "Runtime/GI/Engine/GIEnvironmentCapture.h"
#include "Runtime/GI/Engine/GIMetaPass.h"
#include "Runtime/GI/Enlighten/GIDataPaths.h"
#include "Runtime/Graphics/LightmapSettings/LightmapSettings.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/LightProbes/LightProbes.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightRegistry.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Misc/AssetBundle/IAssetBundle.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/InterfaceSlots.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <cstring>

namespace
{
// The mapping lives inside the lightmap settings, so the pointer is good only as long as they are.
// Callers use it within one call and do not store it.
const EnlightenSceneMapping* CurrentMapping()
{
    LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

std::vector<Hash128> RadiosityHashes(const EnlightenSceneMapping& mapping, size_t first, size_t count)
{
    std::vector<Hash128> hashes;
    // Stops at the end of the list as well as at the end of the range: first 3 and count 4 in a
    // list of 5 systems give the hashes of systems 3 and 4.
    for (size_t i = first; i < first + count && i < mapping.m_Systems.size(); ++i)
        hashes.push_back(mapping.m_Systems[i].radiositySystemHash);
    return hashes;
}

std::vector<Hash128> ProbeSetHashes(const EnlightenSceneMapping& mapping)
{
    return std::vector<Hash128>(mapping.m_Probesets.begin(), mapping.m_Probesets.end());
}
} // namespace

GIRuntimeSceneAdapter::GIRuntimeSceneAdapter()
    : m_Coefficients{dynamic_array<SphericalHarmonicsL2>(kMemGI), dynamic_array<SphericalHarmonicsL2>(kMemGI)}
{
}

// The probes may still hold a pointer to one of m_Coefficients, which is about to be destroyed, so
// it is taken back. m_Attached is only compared until it proves to be the current probes, because
// older ones may no longer exist.
GIRuntimeSceneAdapter::~GIRuntimeSceneAdapter()
{
    if (m_Attached != nullptr && m_Attached == GetCurrentLightProbes())
        m_Attached->SetRealtimeCoefficients(nullptr);
}

// Tries three sources in turn: the build settings for a scene with a build index, then the asset
// bundles, then the path stored in the scene itself. An unknown handle gives an empty string,
// which GetSceneGIFolder passes on as an empty folder.
std::string GetScenePathForGI(int32_t sceneHandle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    SceneRecord* scene = scenes != nullptr ? scenes->GetSceneByHandle(sceneHandle) : nullptr;
    if (scene == nullptr)
        return {};
    const BuildSettings* build = GetBuildSettingsPtr();
    if (scene->GetBuildIndex() != -1 && build != nullptr)
        return std::string(build->GetScenePathAt(scene->GetBuildIndex()).c_str());
    if (IAssetBundle* bundles = GetIAssetBundle())
    {
        EngineString mapped, sceneFile, sharedAssetsFile;
        if (bundles->GetSceneFiles(scene->GetPath(), mapped, sceneFile, sharedAssetsFile))
            return std::string(mapped.c_str());
    }
    return std::string(scene->GetPath().c_str());
}

std::string GIRuntimeSceneAdapter::GetSceneGIFolder(int32_t sceneHandle)
{
    const std::string path = GetScenePathForGI(sceneHandle);
    if (path.empty())
        return {};
    // The leading :: picks the free function that takes a path; the plain name would find this
    // method, which takes a handle.
    return ::GetSceneGIFolder(path);
}

std::vector<Hash128> GIRuntimeSceneAdapter::GetRadiosityHashes(int32_t sceneHandle)
{
    const EnlightenSceneMapping* mapping = CurrentMapping();
    if (mapping == nullptr)
        return {};
    // A negative handle asks for the systems of all scenes.
    if (sceneHandle < 0)
        return RadiosityHashes(*mapping, 0, mapping->m_Systems.size());
    const int32_t range = FindSceneRange(mapping->m_SceneRanges, sceneHandle);
    if (range < 0)
        return {};
    const SceneRange& r = mapping->m_SceneRanges[size_t(range)];
    // Tested before the casts below, since a negative value would become a huge unsigned one.
    if (r.firstSystem < 0 || r.systemCount <= 0)
        return {};
    return RadiosityHashes(*mapping, size_t(r.firstSystem), size_t(r.systemCount));
}

std::vector<Hash128> GIRuntimeSceneAdapter::GetProbeSetHashes()
{
    const EnlightenSceneMapping* mapping = CurrentMapping();
    return mapping != nullptr ? ProbeSetHashes(*mapping) : std::vector<Hash128>{};
}

// Reads the mapping of the settings passed in, which need not be the current ones, and replaces
// whatever both lists held.
void GIRuntimeSceneAdapter::GetSettingsHashes(LightmapSettings& settings, std::vector<Hash128>& systems,
                                              std::vector<Hash128>& probeSets)
{
    const EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
    systems = RadiosityHashes(mapping, 0, mapping.m_Systems.size());
    probeSets = ProbeSetHashes(mapping);
}

bool GIRuntimeSceneAdapter::FindPlacement(const Hash128& inputSystemHash, GISystemPlacement& placement)
{
    const EnlightenSceneMapping* mapping = CurrentMapping();
    if (mapping == nullptr)
        return false;
    const EnlightenSystemInformation* system = mapping->FindSystemByHash(inputSystemHash);
    const EnlightenSystemAtlasInformation* atlas = mapping->GetSystemAtlas(system);
    if (atlas == nullptr)
        return false;
    // Written only on success; each false return leaves the placement as the caller passed it.
    placement.atlasHash = atlas->atlasHash;
    placement.atlasSize = atlas->atlasSize;
    placement.atlasOffsetX = system->atlasOffsetX;
    placement.atlasOffsetY = system->atlasOffsetY;
    return true;
}

bool GIRuntimeSceneAdapter::FindRendererInputSystemHash(int32_t rendererInstanceID, Hash128& inputSystemHash)
{
    const EnlightenSceneMapping* mapping = CurrentMapping();
    if (mapping == nullptr)
        return false;
    // This lookup only tells a known renderer from an unknown one. The hash itself comes from the
    // separate call below.
    const EnlightenRendererInformation* renderer = mapping->FindRendererInformation(rendererInstanceID);
    if (renderer == nullptr)
        return false;
    inputSystemHash = mapping->GetRendererInputSystemHash(rendererInstanceID);
    return true;
}

Hash128 GIRuntimeSceneAdapter::HashGIEnvironment()
{
    // No realtime environment: the hash of none.
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr || !IsRealtimeEnvironmentLighting(settings->GetGISettings()))
        return Hash128();
    return ::HashGIEnvironment();
}

bool GIRuntimeSceneAdapter::CaptureGIEnvironment(int32_t faceSize, float* texels)
{
    return ::CaptureGIEnvironment(faceSize, texels);
}

bool GIRuntimeSceneAdapter::FindRendererHashes(Renderer& renderer, RendererHashes& hashes)
{
    const EnlightenSceneMapping* mapping = CurrentMapping();
    const EnlightenRendererInformation* information =
        mapping != nullptr ? mapping->FindRendererInformation(renderer.GetInstanceID()) : nullptr;
    // The id is checked at both ends before it is used as an index. A renderer that is in the
    // mapping but has no valid system is reported as not found.
    if (information == nullptr || information->systemId < 0 ||
        size_t(information->systemId) >= mapping->m_Systems.size())
        return false;
    const EnlightenSystemInformation& system = mapping->m_Systems[size_t(information->systemId)];
    hashes = {system.inputSystemHash, system.radiositySystemHash, information->instanceHash};
    return true;
}

std::vector<IGIRuntimeScene::SystemHashes> GIRuntimeSceneAdapter::GetAtlasFirstSystems()
{
    std::vector<SystemHashes> firsts;
    const EnlightenSceneMapping* mapping = CurrentMapping();
    if (mapping == nullptr)
        return firsts;
    for (const EnlightenSystemAtlasInformation& atlas : mapping->m_SystemAtlases)
    {
        SystemHashes hashes;
        if (atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping->m_Systems.size())
        {
            const EnlightenSystemInformation& system = mapping->m_Systems[size_t(atlas.firstSystemId)];
            // The radiosity hash comes first here, while FindRendererHashes puts the input hash
            // first. Both have the same type, so the compiler would not notice a swap.
            hashes = {system.radiositySystemHash, system.inputSystemHash};
        }
        // An atlas without a valid first system still adds a default entry, so that entry i always
        // belongs to atlas i.
        firsts.push_back(hashes);
    }
    return firsts;
}

void GIRuntimeSceneAdapter::SetRealtimeLightmapTextureIDs(const std::vector<std::array<int32_t, 3>>& ids)
{
    LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return;
    // The lightmap bindings bind device texture ids, as they do for baked lightmaps.
    const auto deviceID = [](int32_t instanceID)
    {
        // Only objects already registered are considered, and an id that is not a live texture
        // gives 0.
        Object* object = instanceID != kInstanceIDNone ? LookUpRegistered(instanceID) : nullptr;
        return object != nullptr && object->Is(Texture::GetClassType()) ? static_cast<Texture*>(object)->GetTextureID()
                                                                        : 0;
    };
    std::vector<LightmapTextureIDs> entries;
    entries.reserve(ids.size());
    // The order is kept, so entry i describes atlas i, with its three textures in the order they
    // were passed.
    for (const std::array<int32_t, 3>& atlas : ids)
        entries.push_back({deviceID(atlas[0]), deviceID(atlas[1]), deviceID(atlas[2])});
    settings->SetRealtimeLightmapTextureIDs(entries.data(), int32_t(entries.size()));
}

void GIRuntimeSceneAdapter::GetGIScales(float& bounceScale, float& indirectOutputScale,
                                        float& temporalCoherenceThreshold)
{
    // Set first, so that all three outputs have a value even without lightmap settings.
    bounceScale = indirectOutputScale = temporalCoherenceThreshold = 1.0f;
    if (const LightmapSettings* settings = GetLightmapSettings())
    {
        const GISettings& gi = settings->GetGISettings();
        bounceScale = gi.m_BounceScale;
        indirectOutputScale = gi.m_IndirectOutputScale;
        temporalCoherenceThreshold = gi.m_TemporalCoherenceThreshold;
    }
}

int32_t GIRuntimeSceneAdapter::GetLightmapsMode()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightmapsMode() : 1;
}

int32_t GIRuntimeSceneAdapter::GetRealtimeGICPUUsage()
{
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    return graphics != nullptr ? graphics->GetCurrentTierSettings().realtimeGICPUUsage : 0;
}

std::vector<Hash128> GIRuntimeSceneAdapter::GetLightProbeSets()
{
    std::vector<Hash128> hashes;
    if (const LightProbes* probes = GetCurrentLightProbes())
    {
        for (const ProbeSetIndex& set : probes->GetData().m_ProbeSets)
            hashes.push_back(set.m_Hash);
    }
    return hashes;
}

// Returns the offset of the first set with this hash. -1 stands for no such set or no current
// probes, and is distinct from 0, which can be a real offset.
int32_t GIRuntimeSceneAdapter::FindProbeSetOffset(const Hash128& probeSetHash)
{
    if (const LightProbes* probes = GetCurrentLightProbes())
    {
        for (const ProbeSetIndex& set : probes->GetData().m_ProbeSets)
        {
            if (set.m_Hash == probeSetHash)
                return set.m_Offset;
        }
    }
    return -1;
}

int32_t GIRuntimeSceneAdapter::GetLightProbeCount()
{
    const LightProbes* probes = GetCurrentLightProbes();
    return probes != nullptr ? probes->GetProbeCount() : 0;
}

// Keeps the pointer and copies nothing at this point, so the array must stay valid until another
// call replaces it. It has to hold probeCount whole SphericalHarmonicsL2 values. A null array or a
// count of 0 or less clears the source, so that the pointer and the count are always empty
// together.
void GIRuntimeSceneAdapter::SetRealtimeCoefficients(const float* coefficients, int32_t probeCount)
{
    m_Source = probeCount > 0 ? coefficients : nullptr;
    m_SourceProbeCount = m_Source != nullptr ? probeCount : 0;
    PublishCoefficients();
}

void GIRuntimeSceneAdapter::PublishCoefficients()
{
    LightProbes* probes = GetCurrentLightProbes();
    // Probes no longer current may be gone: they are only forgotten.
    m_Attached = probes;
    if (probes == nullptr)
        return;
    // An array made for another number of probes is not shown: with 100 probes in the source and
    // 80 in the scene, the probes get null. The source is still remembered, so a later
    // LightProbesUpdated with 100 probes publishes it.
    if (m_Source == nullptr || m_SourceProbeCount != probes->GetProbeCount())
    {
        probes->SetRealtimeCoefficients(nullptr);
        return;
    }
    // Fills the buffer that was not published last, so the one the probes may still point at stays
    // unchanged during the copy. With m_Published at 0, buffer 1 is filled, handed over and then
    // recorded; the next call goes back to buffer 0.
    const int32_t next = 1 - m_Published;
    dynamic_array<SphericalHarmonicsL2>& target = m_Coefficients[next];
    // The elements can stay uninitialised because the copy below overwrites all of them.
    target.resize_uninitialized(size_t(m_SourceProbeCount));
    std::memcpy(target.data(), m_Source, size_t(m_SourceProbeCount) * sizeof(SphericalHarmonicsL2));
    probes->SetRealtimeCoefficients(&target);
    m_Published = next;
}

void GIRuntimeSceneAdapter::CollectRealtimeGILights(std::vector<GILightDescription>& lights)
{
    // Cleared before the registry is looked up, so a missing registry gives an empty list and not
    // the previous one.
    lights.clear();
    LightRegistry* registry = GetLightRegistry();
    if (registry == nullptr)
        return;
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    const bool linearIntensity = graphics != nullptr && graphics->m_LightsUseLinearIntensity;
    const bool colourTemperature = graphics != nullptr && graphics->m_LightsUseColorTemperature;
    registry->ForEachLight(
        [&](Light& light)
        {
            // A return inside this callback skips the one light and not the rest of the walk.
            if (!light.GetEnabled() || !light.IsActive())
                return;
            // Done before the light's data is read, because the world matrix copied below depends
            // on the transform.
            light.EnsureTransformUpToDate();
            const SharedLightData& data = light.GetLightData();
            const LightmapBakeMode bake = data.GetLightmapBakeMode();
            // Written as a negated comparison so that a NaN intensity is left out along with zero
            // and negative ones.
            if (!(data.m_Intensity > 0.0f) || bake.lightmapBakeType != kLightmapBakeRealtime)
                return;
            if (data.m_Type != kLightSpot && data.m_Type != kLightDirectional && data.m_Type != kLightPoint)
                return;
            GILightDescription d;
            d.instanceID = light.GetInstanceID();
            d.type = data.m_Type;
            std::memcpy(d.worldMatrix, data.m_LocalToWorld.m_Data, sizeof(d.worldMatrix));
            d.range = data.m_Range;
            d.spotAngle = data.m_SpotAngle;
            const ColorRGBAf& colour = data.m_Color;
            const ColorRGBAf& linear = data.m_FinalColor;
            // Spelled out component by component, so that both colours arrive as r, g, b, a
            // whatever the layout of ColorRGBAf.
            const float colours[2][4] = {{colour.r, colour.g, colour.b, colour.a},
                                         {linear.r, linear.g, linear.b, linear.a}};
            std::memcpy(d.colour, colours[0], sizeof(d.colour));
            std::memcpy(d.linearColour, colours[1], sizeof(d.linearColour));
            d.intensity = data.m_Intensity;
            d.bounceIntensity = data.m_BounceIntensity;
            d.shadowsType = data.m_Shadows.m_Type;
            d.colourTemperature = data.m_ColorTemperature;
            d.useLinearIntensity = linearIntensity;
            // Needs both switches: the one in the graphics settings and the light's own.
            d.useColourTemperature = colourTemperature && data.m_UseColorTemperature;
            // Here this is always the realtime type, since lights with another one were skipped
            // above.
            d.effectiveBakeType = bake.lightmapBakeType;
            d.mixedLightingMode = bake.mixedLightingMode;
            lights.push_back(d);
        });
}

bool GIRuntimeSceneAdapter::IsRealtimeGIEnabled()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr && ::IsRealtimeGIEnabled(settings->GetGISettings());
}

// The probes may have been replaced or changed in number, so the remembered source is matched
// against them and copied again.
void GIRuntimeSceneAdapter::LightProbesUpdated() { PublishCoefficients(); }

bool GIRuntimeSceneAdapter::GetSystemMetaObjects(const Hash128& inputSystemHash, std::vector<GIMetaObject>& objects)
{
    objects.clear();
    const EnlightenSceneMapping* mapping = CurrentMapping();
    const EnlightenSystemInformation* system =
        mapping != nullptr ? mapping->FindSystemByHash(inputSystemHash) : nullptr;
    if (system == nullptr)
        return false;
    // A system's renderers lie in one run of m_Renderers: index 10 and size 3 give entries 10, 11
    // and 12, cut short if the list ends sooner. A known system without renderers gives true and
    // an empty list, while an unknown one gives false.
    for (uint32_t i = system->rendererIndex; i < system->rendererIndex + system->rendererSize; ++i)
    {
        if (i >= mapping->m_Renderers.size())
            break;
        const EnlightenRendererInformation& renderer = mapping->m_Renderers[i];
        GIMetaObject object;
        object.instanceID = renderer.renderer;
        const Vector4f& st = renderer.dynamicLightmapSTInSystem;
        // These four values reach the meta pass shader unchanged, in this order, as its lightmap
        // vector.
        object.atlasRect[0] = st.x;
        object.atlasRect[1] = st.y;
        object.atlasRect[2] = st.z;
        object.atlasRect[3] = st.w;
        objects.push_back(object);
    }
    return true;
}

bool GIRuntimeSceneAdapter::RenderGIAlbedo(const GIMetaRequest& request, uint8_t* destination)
{
    // The :: is needed, as the plain name would call this method again without end.
    return ::RenderGIAlbedo(request, destination);
}

bool GIRuntimeSceneAdapter::RenderGIEmission(const GIMetaRequest& request, uint16_t* destination)
{
    return ::RenderGIEmission(request, destination);
}
