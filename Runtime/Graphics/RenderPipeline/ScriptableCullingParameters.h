#pragma once
// What a managed pipeline culls a camera with: the camera's scene culling parameters, its view
// values and matrices, the culling matrix (recomputed for an irregular frustum) and the shadow
// range. Filled on the main thread by GetCameraCullingParameters.
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Culling/ShadowCullData.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

class Camera;

// Culling-flag bits of the parameters.
enum ScriptableCullingFlags : uint32_t
{
    kScriptableCullingOcclusion = 2,
    kScriptableCullingNeedsLighting = 4,
};

struct ScriptableCullingParameters
{
    // Planes, position, level-of-detail values, layer distances and the object and scene masks;
    // its culling matrix is the one the pipeline culls with.
    SceneCullingParameters scene;
    uint32_t cullingFlags = 0;
    uint32_t cameraCullingMask = 0;
    InstanceID cameraInstanceID = kInstanceIDNone;
    float farPlaneDistance = 0.0f;
    Rectf pixelViewport;
    // The camera's forward direction; zero for a degenerate transform.
    Vector3f viewDirection{0.0f, 0.0f, 0.0f};
    // Read off the projection matrix; the camera's own near and far for an implicit or
    // degenerate projection.
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    float fieldOfView = 0.0f;
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    // The camera's projection recomputed from the near and far read off its projection matrix.
    Matrix4x4f projectionFromDerivedPlanes;
    // The transform's axes and position.
    Vector3f right{1.0f, 0.0f, 0.0f};
    Vector3f up{0.0f, 1.0f, 0.0f};
    Vector3f forward{0.0f, 0.0f, 1.0f};
    Vector3f position{0.0f, 0.0f, 0.0f};
    // The shadow range: a far plane at the shadow distance, or the stable-fit sphere.
    ShadowCullData shadow;
    // As stored in the camera, not offset by its far plane.
    float layerCullDistances[kLayerCount] = {};
    bool layerCullSpherical = false;
    // Both eyes see the camera's own view on a mono screen.
    Matrix4x4f stereoWorldToCamera[2];
};

// False for a camera that can give no parameters (IsCameraUsableForCulling), the parameters
// untouched. The stereo branch stays idle: no stereo source exists.
bool GetCameraCullingParameters(Camera& camera, bool stereo, ScriptableCullingParameters& parameters);
