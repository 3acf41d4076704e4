#pragma once
// The planes that bound every caster whose shadow can fall into a view volume for one light:
// the volume's planes facing the light (moved back to contain a light inside them) and the planes
// through the silhouette edges of the volume as seen from the light.
#include "Runtime/Culling/ShadowCullData.h"

constexpr int kMaxShadowCasterPlanes = 10;

// Light types as culling sees them.
enum CullingLightType : int32_t
{
    kCullingLightSpot = 0,
    kCullingLightDirectional = 1,
    kCullingLightPoint = 2,
    kCullingLightArea = 3,
};

// `frustum` in the order left, right, bottom, top, near, far; `clipToWorld` maps their device
// points to world space. `lightVector` is the direction of a directional light, the position of
// any other. A non-zero exclude[i] keeps plane i out (its edges may still count). Device points of
// the near side are pulled towards the camera by nearFactor, the far side by farFactor
// (perspective only). Returns the plane count, at most 10.
int CalculateShadowCasterPlanes(bool orthographic, const Plane frustum[kFrustumPlaneCount],
                                const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, int32_t lightType,
                                const Vector3f& lightVector, Plane outPlanes[kMaxShadowCasterPlanes],
                                const uint8_t exclude[kFrustumPlaneCount], float nearFactor, float farFactor);
