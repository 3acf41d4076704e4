/*
 * Turns one camera's culling snapshot and shadow distance into a shadow range, then into shader
 * values. FillShadowCullingParameters has to run first, because GetShadowFadeCenterAndType only
 * reads back the sphere and distance stored in ShadowCullData. ComputeLightShadowData works from
 * plain numbers and shares no state with them.
 */
#include "Runtime/Culling/ShadowCullingParameters.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr float kUnusedSphereRadius = 1e15f;
}

float ShadowNearPlaneFactor(bool orthographic, float fieldOfView)
{
    if (orthographic)
        return 0.4f;
    // The clamp holds the factor at 0 for angles above 180, so the sphere centre cannot move
    // behind the camera.
    return 0.4f * std::clamp(1.0f - fieldOfView / 180.0f, 0.0f, 1.0f);
}

void FillShadowCullingParameters(const CameraCullingSnapshot& camera, uint64_t sceneMask, int32_t shadowProjection,
                                 float shadowDistance, ShadowCullData& out)
{
    out.camera = camera;
    out.sceneMask = sceneMask;
    out.shadowDistance = shadowDistance;
    out.shadowDistanceOverFar = shadowDistance / camera.projectionFar;
    // Must come after the snapshot copy, which would overwrite it. The plane keeps its normal;
    // only the distance changes.
    out.camera.frustumPlanes[kFrustumFar].m_Distance = camera.viewingPlaneOffset + camera.farClip;
    if (shadowProjection == kShadowProjectionStableFit)
    {
        const float k = ShadowNearPlaneFactor(camera.orthographic, camera.fieldOfView);
        // Centre offset plus radius is k x d + (1 - k) x d = d, so the sphere's front touches the
        // shadow distance: k 0.2 and distance 50 give 10 + 40.
        out.sphereCenter =
            camera.position + camera.cameraToWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, -k * shadowDistance));
        out.sphereRadius = (1.0f - k) * shadowDistance;
        out.sphereUsed = 1;
    }
    else
    {
        out.sphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
        out.sphereRadius = kUnusedSphereRadius;
        out.sphereUsed = 0;
    }
    out.sphereRadiusSquared = out.sphereRadius * out.sphereRadius;
}

void ComputeLightShadowData(float cameraFar, float out[4], float shadowStrength, float shadowDistance,
                            float fadeDistance)
{
    out[0] = 1.0f - shadowStrength;
    if (fadeDistance > 0.0f)
    {
        // The last two values form a ramp, z x out[2] + out[3], that is 0 at fadeStart and 1 at
        // fadeDistance. Distance 50 and fade 40 give start 30, scale 0.1 and offset -3.
        const float fadeStart = fadeDistance - 0.2f * shadowDistance;
        const float scale = 1.0f / (fadeDistance - fadeStart);
        out[1] = cameraFar / shadowDistance;
        out[2] = scale;
        out[3] = -fadeStart * scale;
    }
    else
    {
        out[1] = std::numeric_limits<float>::infinity();
        out[2] = 0.0f;
        out[3] = 1.0f;
    }
}

void GetShadowFadeCenterAndType(const ShadowCullData& cullData, float out[4], float& outDistance,
                                float& outFadeDistance)
{
    out[0] = cullData.sphereCenter.x;
    out[1] = cullData.sphereCenter.y;
    out[2] = cullData.sphereCenter.z;
    out[3] = cullData.sphereUsed != 0 ? 1.0f : 0.0f;
    outDistance = cullData.shadowDistance;
    outFadeDistance = cullData.sphereUsed != 0 ? cullData.sphereRadius : cullData.shadowDistance;
}
