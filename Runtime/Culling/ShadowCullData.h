#pragma once
// A camera's shadow-culling data: a copy of its culling snapshot with the shadow range (a far
// plane at the shadow distance, or a sphere). Filled by FillShadowCullingParameters on the main
// thread; read-only for the caster jobs, the light culling and the render loops.
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Shader;

enum FrustumPlaneIndex : int32_t
{
    kFrustumLeft = 0,
    kFrustumRight = 1,
    kFrustumBottom = 2,
    kFrustumTop = 3,
    kFrustumNear = 4,
    kFrustumFar = 5,
    kFrustumPlaneCount = 6,
};

// What culling keeps of a camera for one pass.
struct CameraCullingSnapshot
{
    // Defined in CameraCullingSnapshotFromCamera.h. No stereo source exists, so the eyes are
    // never combined.
    template <class CameraType> static CameraCullingSnapshot FromCamera(CameraType& camera, bool combineStereo);

    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Matrix4x4f worldToClip;
    // Maps normalised device points back to world space (frustum corners).
    Matrix4x4f clipToWorld;
    Matrix4x4f cullingMatrix;
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    // The width of the far plane in world units.
    float farPlaneWorldSpaceLength = 0.0f;
    // Two sets: the culling planes and the planes of the camera's own frustum.
    Plane frustumPlanes[kFrustumPlaneCount] = {};
    Plane shadowFrustumPlanes[kFrustumPlaneCount] = {};
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f viewDirection{0.0f, 0.0f, -1.0f};
    float projectionNear = 0.3f;
    float projectionFar = 1000.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float fieldOfView = 60.0f;
    // The far plane's distance term minus the far clip plane.
    float viewingPlaneOffset = 0.0f;
    bool orthographic = false;
    bool stereo = false;
    uint32_t cullingMask = 0xFFFFFFFF;
    float layerCullDistances[32] = {};
    bool layerCullSpherical = false;
};

struct ShadowCullData
{
    CameraCullingSnapshot camera;
    float shadowDistance = 0.0f;
    float shadowDistanceOverFar = 0.0f;
    Vector3f sphereCenter{0.0f, 0.0f, 0.0f};
    float sphereRadius = 0.0f;
    float sphereRadiusSquared = 0.0f;
    uint8_t sphereUsed = 0;
    uint64_t sceneMask = uint64_t(1) << 63;
    // The camera's pixel size, which shadow-map sizes follow.
    float cameraPixelWidth = 0.0f;
    float cameraPixelHeight = 0.0f;
    // The culling pass's replacement shader (null for none) and tag.
    Shader* replacementShader = nullptr;
    int32_t replacementTag = 0;

    const Vector3f& GetCameraPosition() const { return camera.position; }
    // The shadow range's far plane (first plane set).
    const Plane& GetFarPlane() const { return camera.frustumPlanes[kFrustumFar]; }
    float GetLayerDistanceBase() const { return camera.viewingPlaneOffset; }
};

// What a caster job tests one light's casters with. The layer mask is the camera's culling mask
// AND the light's.
struct ShadowCasterContext
{
    const ShadowCullData* cullData = nullptr;
    bool excludeLightmapped = false;
    uint32_t layerMask = 0xFFFFFFFF;
};

struct PointShadowCasterContext : ShadowCasterContext
{
    Vector3f sphereCenter{0.0f, 0.0f, 0.0f};
    float sphereRadius = 0.0f;
};

struct SpotShadowCasterContext : ShadowCasterContext
{
    Plane planes[6] = {};
};
