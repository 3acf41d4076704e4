#pragma once
// The shadow range of one camera culling and the small formulas that turn it into shadow shader
// values. Main thread.
#include "Runtime/Culling/ShadowCullData.h"

enum ShadowProjectionMode : int32_t
{
    kShadowProjectionCloseFit = 0,
    kShadowProjectionStableFit = 1,
};

// 0.4 when orthographic, else 0.4 x clamp(1 - fov / 180, 0, 1); fov in degrees.
float ShadowNearPlaneFactor(bool orthographic, float fieldOfView);

// Copies the camera's snapshot and adds the shadow range: the far plane of the first set at the
// viewing-plane offset + far clip plane, and with mode 1 a sphere of radius (1 - k) x distance
// centred k x distance in front of the camera; with mode 0 a sphere of radius 1e15 that is not
// used. The caller passes min(far clip plane, the quality level's shadow distance).
void FillShadowCullingParameters(const CameraCullingSnapshot& camera, uint64_t sceneMask, int32_t shadowProjection,
                                 float shadowDistance, ShadowCullData& out);

// (1 - strength, far / distance, 5 / distance, 1 - 5 fade / distance); without a fade distance
// (0 or less) (1 - strength, +inf, 0, 1). `cameraFar` is the camera's far clip plane.
void ComputeLightShadowData(float cameraFar, float out[4], float shadowStrength, float shadowDistance,
                            float fadeDistance);

// (sphere centre, 1 when the sphere is used else 0); the shadow distance, and the fade distance:
// the sphere radius when the sphere is used, else the shadow distance.
void GetShadowFadeCenterAndType(const ShadowCullData& cullData, float out[4], float& outDistance,
                                float& outFadeDistance);
