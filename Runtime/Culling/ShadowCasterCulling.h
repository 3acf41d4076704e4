#pragma once
// Shadow-caster culling of the shadowed lights of one camera culling: per light, the caster
// planes from the camera's shadow range, then one parallel group per non-empty renderer list that
// keeps the nodes able to cast into the view (spot lights also test their own frustum, point
// lights their sphere) and, when asked, their bounds. Scheduled from the main thread after the
// renderer culling; complete a light's fence before reading its casters.
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Culling/ShadowCullData.h"
#include "Runtime/Geometry/MinMaxAABB.h"
#include "Runtime/Jobs/JobFence.h"

class JobQueue;

// Casters per caster job, at the least.
constexpr int32_t kShadowCasterMinimumPerJob = 4096;

// One shadowed light of a culling pass. The light culling fills the light's part;
// ScheduleShadowCasterCulling the rest.
struct ShadowedLightCulling
{
    int32_t visibleLightIndex = -1;
    int32_t lightType = 0;
    Vector3f lightPosition{0.0f, 0.0f, 0.0f};
    // The light's forward axis.
    Vector3f lightDirection{0.0f, 0.0f, 1.0f};
    float lightRange = 10.0f;
    // Full cone angle in degrees.
    float spotAngle = 30.0f;
    Matrix4x4f worldToLight;
    uint32_t lightCullingMask = 0xFFFFFFFF;
    // -1: the light has no occlusion-mask channel.
    int32_t occlusionMaskChannel = -1;
    // GetLightBakeCategory of the light.
    int32_t bakeCategory = 0;
    uint8_t casterBoundsFlag = 0;

    // The camera's culling data with the light's caster planes.
    SceneCullingParameters cullingParameters;
    IndexList casters[kRendererListCount];
    JobFence fence;
    MinMaxAABB casterBounds;
};

// Whether the light's casters skip lightmapped renderers.
bool HasBakedShadows(const ShadowedLightCulling& light, bool shadowmask);

// For each light of [first, end): its caster planes and caster jobs over the camera's renderer
// lists, after `rendererCullingFence`. The casters' index arrays come from the temporary job
// label; ReleaseShadowCasterOutputs frees them once the light's fence is complete.
void ScheduleShadowCasterCulling(ShadowedLightCulling* first, ShadowedLightCulling* end,
                                 const SceneCullingParameters& cameraParameters, const ShadowCullData& cullData,
                                 const JobFence& rendererCullingFence, JobQueue* queue = nullptr);
void ReleaseShadowCasterOutputs(ShadowedLightCulling& light);

// A cascade of a directional light's shadow map.
struct ShadowCascadeInfo
{
    uint8_t valid = 0;
    Vector3f sphereCenter{0.0f, 0.0f, 0.0f};
    float sphereRadius = 0.0f;
    float nearSplit = 0.0f;
    float farSplit = 0.0f;
};

constexpr int kMaxShadowCascades = 4;

// Writes each caster's mask of the cascades (bit i for cascade i) it may cast into. One cascade
// with projection mode 0 leaves the masks as they are. `lightRotationRows` are the rows of the
// light's rotation (row 2 its direction).
void ComputeCasterCascadeMasks(const AABB* casters, uint32_t* masks, int32_t casterCount,
                               const ShadowCascadeInfo* cascades, int32_t cascadeCount,
                               const Vector3f lightRotationRows[3], const Vector3f& lightDirection,
                               const ShadowCullData& cullData, int32_t shadowProjection);
