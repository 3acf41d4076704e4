/*
 * Decides whether a light gets a shadow map and, if so, returns a header whose set-up job is
 * scheduled. The light's visible casters are first shown to callbacks; then the header is filled
 * from the light, the quality level, the graphics tier and the build. Extraction of the caster
 * nodes is scheduled into the header, and size and formats are worked out before it is finished.
 * Each failing exit after the header is made releases it, and an extraction under way must be
 * finished before that release.
 */
#include "Runtime/Camera/RenderLoops/ShadowMapPreparation.h"

#include "Runtime/BaseClasses/BuildSettings.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DepthTexturePass.h"
#include "Runtime/Camera/RenderLoops/ShadowMapSetupJob.h"
#include "Runtime/Camera/RenderLoops/ShadowMapSize.h"
#include "Runtime/Camera/RendererScene/RendererScene.h"
#include "Runtime/Culling/CameraRenderData.h"
#include "Runtime/Culling/CullResults.h"
#include "Runtime/Culling/RenderNodePreparation.h"
#include "Runtime/Culling/RendererCallbackCollection.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Misc/PlayerSettings/QualitySettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr int32_t kFinestResolutionLevel = 3;

// The light-independent inputs: the current quality level, the graphics tier and the build.
struct ShadowSettingsInputs
{
    QualitySetting quality;
    bool useCascadedShadowMaps = false;
    bool prefer32BitShadowMaps = false;
    bool buildHasShadows = true;
    bool buildHasSoftShadows = true;
};

// Each settings object may be absent, in which case its inputs keep their defaults: no cascades,
// 16-bit preference left as it is, and both shadow kinds taken as present in the build.
ShadowSettingsInputs GatherSettings()
{
    ShadowSettingsInputs inputs;
    if (const QualitySettings* quality = GetQualitySettingsIfExists())
        inputs.quality = quality->GetCurrent();
    if (const GraphicsSettings* graphics = GetGraphicsSettingsPtr())
    {
        const TierGraphicsSettings& tier = graphics->GetCurrentTierSettings();
        inputs.useCascadedShadowMaps = tier.useCascadedShadowMaps;
        inputs.prefer32BitShadowMaps = tier.prefer32BitShadowMaps;
    }
    if (const BuildSettings* build = GetBuildSettingsPtr())
    {
        inputs.buildHasShadows = build->hasShadows;
        inputs.buildHasSoftShadows = build->hasSoftShadows;
    }
    return inputs;
}

// An entry in one list is enough; the lists are not added up.
bool HasAnyCaster(const ShadowedLightCulling& shadowed)
{
    for (const IndexList& list : shadowed.casters)
    {
        if (list.size > 0)
            return true;
    }
    return false;
}

// Needs the header's lightType and cullData, so it runs after both are set. The split distances
// run from the camera's near plane to the shadow distance.
void FillSplits(ShadowMapJobHeader& header, const ShadowSettingsInputs& inputs)
{
    const CameraCullingSnapshot& camera = header.cullData.camera;
    int32_t count = 1;
    // Cascades need a directional light, a perspective camera and a tier that allows them. Only 2
    // and 4 are accepted as counts, so a quality value of 3 gives one split.
    if (header.lightType == kLightDirectional && !camera.orthographic && inputs.useCascadedShadowMaps)
        count = inputs.quality.shadowCascades == 2 || inputs.quality.shadowCascades == 4 ? inputs.quality.shadowCascades
                                                                                         : 1;
    const float cascade4Split[3] = {inputs.quality.shadowCascade4Split.x, inputs.quality.shadowCascade4Split.y,
                                    inputs.quality.shadowCascade4Split.z};
    ShadowSplitDistances splits;
    CalculateShadowSplitDistances(camera.nearClip, header.cullData.shadowDistance, count,
                                  inputs.quality.shadowCascade2Split, cascade4Split, splits);
    std::copy(std::begin(splits.distances), std::end(splits.distances), header.splitDistances);
    std::copy(std::begin(splits.fractions), std::end(splits.fractions), header.splitFractions);
    header.cascadeCount = count;
    for (int32_t i = count; i < kMaxShadowSplits; ++i)
        header.worldToShadow[i].SetZero();
}

// Per dimension the larger of the two eyes' light rectangles when the camera renders stereo.
void LightScreenSize(const VisibleLight& light, bool stereo, float& width, float& height)
{
    width = light.screenRects[0].width;
    height = light.screenRects[0].height;
    if (!stereo)
        return;
    width = std::max(width, light.screenRects[1].width);
    height = std::max(height, light.screenRects[1].height);
}

// The extraction fills header->nodes, so it has to end before the release can destroy them.
void DestroyHeader(ShadowMapJobHeader* header, RenderNodePreparation* preparation)
{
    FinishRenderNodePreparation(preparation);
    header->Release();
}
} // namespace

// Sorts the visible casters by renderer type and calls each type's callbacks with a camera built
// from the shadow culling data. That data must exist; PrepareShadowMap checks it before calling.
void PrepareShadowCasterRenderers(const CullResults& cullResults, const ShadowedLightCulling& shadowed)
{
    dynamic_array<BaseRenderer*> byType[kRendererTypeCount];
    CollectRendererTypesWithCallbacks(shadowed.casters, cullResults.sceneCullingParameters, byType);
    const ShadowCullData& cullData = *cullResults.shadowCullData;
    CameraRenderData camera;
    CameraRenderData::FromShadowCulling(camera, cullData, cullData.camera.worldToClip);
    InvokeRendererTypeBeforeRender(byType, camera);
}

ShadowMapJobHeader* PrepareShadowMap(CullResults& cullResults, const VisibleLight& light,
                                     const MinMaxAABB& receiverBounds)
{
    // Light, shadow data and index are all checked before anything is read through them. An index
    // equal to the number of records is refused as well.
    if (IsEmptyShadowBounds(receiverBounds) || light.light == nullptr || cullResults.shadowCullData == nullptr ||
        light.shadowIndex < 0 || size_t(light.shadowIndex) >= cullResults.shadowedLights.size())
        return nullptr;
    ShadowedLightCulling& shadowed = cullResults.shadowedLights[size_t(light.shadowIndex)];
    // The caster lists are read from here on, so the work behind this fence must have completed.
    CompleteFence(shadowed.fence);
    // The casters count as seen by the camera. The scene's pending changes wait for the end of
    // the frame: applying them here would re-index the nodes these lists point at.
    CullingVisibleLists casters;
    for (int32_t j = 0; j < kRendererListCount; ++j)
    {
        casters.indices[j] = shadowed.casters[j].indices;
        casters.counts[j] = uint32_t(shadowed.casters[j].size);
    }
    InvokeCallbacks<const CullingVisibleLists&>(GlobalCallbacks::Get().numbered[GlobalCallbacks::kAfterCulling],
                                                casters);
    PrepareShadowCasterRenderers(cullResults, shadowed);

    SharedLightData& sharedLight = *light.light;
    // The header's first reference is the one handed to the caller at the end, or dropped on each
    // failing path below.
    ShadowMapJobHeader* header = new ShadowMapJobHeader(sharedLight, receiverBounds, *cullResults.shadowCullData);
    header->lightType = sharedLight.m_Type;
    header->cullData.replacementShader = ResolveShaderInstance(cullResults.replacementShader);
    header->cullData.replacementTag = cullResults.replacementTag;
    const ShadowSettingsInputs inputs = GatherSettings();
    header->customResolution = sharedLight.m_Shadows.m_CustomResolution;
    // The settings count upwards to 3 for the finest while the header counts down to 0, so a
    // setting of 3 becomes level 0 and 1 becomes level 2. A light set to -1 takes the quality
    // level's value.
    header->resolutionLevel =
        kFinestResolutionLevel - (sharedLight.m_Shadows.m_Resolution == -1 ? inputs.quality.shadowResolution
                                                                           : sharedLight.m_Shadows.m_Resolution);
    FillSplits(*header, inputs);
    header->projection = inputs.quality.shadowProjection;
    if (header->projection == 1)
    {
        header->cameraProjection = header->cullData.camera.projection;
        header->cameraToWorld = header->cullData.camera.cameraToWorld;
    }
    header->screenSpaceCascades = inputs.useCascadedShadowMaps;
    header->buildHasShadows = inputs.buildHasShadows;
    header->buildHasSoftShadows = inputs.buildHasSoftShadows;
    header->qualityShadows = inputs.quality.shadows;
    header->qualityShadowDistance = inputs.quality.shadowDistance;
    header->nearPlaneOffset = inputs.quality.shadowNearPlaneOffset;

    // Nothing is scheduled yet, so a plain release is enough here. The callbacks above have run
    // all the same.
    if (!HasAnyCaster(shadowed))
    {
        header->Release();
        return nullptr;
    }
    CulledRendererLists lists;
    // Index j must name the same renderer list on both sides, because the visible indices of list
    // j refer to the scene nodes of list j.
    for (int32_t j = 0; j < kRendererListCount; ++j)
    {
        lists.sceneNodes[j] = cullResults.sceneCullingParameters.renderers[j].nodes;
        lists.visible[j] = shadowed.casters[j];
    }
    lists.lodData = cullResults.lodData.data();
    lists.lodDataCount = int32_t(cullResults.lodData.size());
    RenderNodePreparation* preparation =
        ScheduleRenderNodePreparation(header->nodes, lists, 0, nullptr, cullResults.jobQueue);

    // Nothing from here to the format check reads the extracted nodes, so it can be done while the
    // extraction is pending.
    header->depthFormat = inputs.prefer32BitShadowMaps ? 2 : 1;
    float screenWidth = 0.0f;
    float screenHeight = 0.0f;
    LightScreenSize(light, header->cullData.camera.stereo, screenWidth, screenHeight);
    const int32_t size = CalculateShadowMapSize(header->cullData, header->lightType, screenWidth, screenHeight,
                                                header->resolutionLevel, header->customResolution);
    header->width = size;
    // The height depends on how many cascades share the map: at width 1024, four cascades give a
    // height of 1024 and two give 512.
    header->height = CalculateShadowMapHeight(size, header->lightType, header->cascadeCount);
    header->colorFormat = ChooseShadowMapFormat(header->lightType);
    header->isCube = header->lightType == kLightPoint;
    // The extraction is still pending on this path, hence DestroyHeader instead of a plain
    // release.
    if (header->colorFormat == kShadowMapFormatUnsupported)
    {
        DestroyHeader(header, preparation);
        return nullptr;
    }

    FinishRenderNodePreparation(preparation);
    // The node count is known only once the extraction is finished. Visible casters may still
    // yield no node, and then there is nothing to draw.
    if (header->nodes.GetNodeCount() == 0)
    {
        header->Release();
        return nullptr;
    }
    // Set before the job is scheduled, since from then on the header belongs to the job until its
    // fence completes.
    header->reversedZ = GetGraphicsCaps().usesReverseZ;
    ScheduleJob(header->setupJobFence, &ShadowMapSetupJob, header, 0);
    return header;
}
