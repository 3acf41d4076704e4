/*
 * Fills the block of values a managed pipeline culls a camera with. A camera that fails the
 * usability check is turned away first; after that the scene parameters are computed, then the
 * view values and matrices, and last the culling matrix and the shadow range, which build on them.
 * The helpers above the main function test whether the clip matrix describes a plain frustum seen
 * from the eye, and that answer chooses between the camera's own clip matrix and a rebuilt one.
 */
#include "Runtime/Graphics/RenderPipeline/ScriptableCullingParameters.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Culling/CameraCullingSnapshotFromCamera.h"
#include "Runtime/Culling/ShadowCullingParameters.h"
#include "Runtime/Graphics/RenderPipeline/ScriptableRenderPipeline.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace
{
// A device point carried back through clipToWorld, divided by w (the origin when w is 0).
Vector3f UnprojectPoint(const Matrix4x4f& clipToWorld, float x, float y, float z)
{
    // The matrix is stored by columns, so elements 3, 7, 11 and 15 form the bottom row that gives
    // w.
    const float* m = clipToWorld.m_Data;
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    if (w == 0.0f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return clipToWorld.MultiplyPoint3(Vector3f(x, y, z)) / w;
}

// Whether each near corner, moved away from the eye by far / near, lands on its far corner to
// within 1% of the frustum's depth; an oblique or custom projection does not.
bool IsFrustumRegular(const Matrix4x4f& clipToWorld, const Vector3f& eye, float nearClip, float farClip)
{
    // By similar triangles, a corner at the near distance scaled by far / near reaches the far
    // distance: with 0.3 and 1000 the factor is about 3333. The sides of an orthographic box do
    // not meet at the eye, so its corners miss.
    const float scale = farClip / nearClip;
    for (const float x : {-1.0f, 1.0f})
    {
        for (const float y : {-1.0f, 1.0f})
        {
            const Vector3f nearCorner = UnprojectPoint(clipToWorld, x, y, -1.0f);
            const Vector3f farCorner = UnprojectPoint(clipToWorld, x, y, 1.0f);
            const Vector3f scaled = eye + (nearCorner - eye) * scale;
            // Both sides are squared lengths, which avoids roots; the factor 0.01 therefore
            // corresponds to a tenth of the distance between the two corners.
            if (SqrMagnitude(scaled - farCorner) > 0.01f * SqrMagnitude(farCorner - nearCorner))
                return false;
        }
    }
    return true;
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(&a, &b, &out);
    return out;
}
} // namespace

bool GetCameraCullingParameters(Camera& camera, bool, ScriptableCullingParameters& parameters)
{
    // Refusal comes before the first write, which is what keeps the caller's parameters untouched.
    if (!IsCameraUsableForCulling(camera))
        return false;
    SceneCullingParameters& scene = parameters.scene;
    // Runs before the single assignments to scene below, so that the masks and the culling matrix
    // set there are the ones that remain. It also supplies scene.position, which the frustum check
    // uses as the eye.
    Camera::CalculateCullingParameters(camera, scene);
    parameters.cullingFlags =
        kScriptableCullingNeedsLighting | (camera.GetOcclusionCulling() ? kScriptableCullingOcclusion : 0u);
    scene.cullingMask = camera.GetCullingMask();
    parameters.cameraCullingMask = camera.GetCullingMask();
    parameters.cameraInstanceID = camera.GetInstanceID();
    // No camera is bound to a scene here: every object's scene passes.
    scene.sceneMask = uint64_t(1) << 63;
    parameters.farPlaneDistance = camera.GetFar();
    parameters.pixelViewport = camera.GetScreenViewportRect(false);

    parameters.cameraToWorld = camera.GetCameraToWorldMatrix();
    // The camera looks along its negative z axis, so this axis points backwards and is negated for
    // the view direction.
    const Vector3f back = parameters.cameraToWorld.GetAxisZ();
    const float backLength = Magnitude(back);
    // Dividing by the length removes any scale in the matrix; an axis of 1e-5 or shorter gives the
    // zero vector instead of a division by almost nothing.
    parameters.viewDirection = backLength > 1e-5f ? -back / backLength : Vector3f(0.0f, 0.0f, 0.0f);
    parameters.projectionNear = camera.GetProjectionNear();
    parameters.projectionFar = camera.GetProjectionFar();
    parameters.nearClip = camera.GetNear();
    parameters.farClip = camera.GetFar();
    parameters.fieldOfView = camera.GetFov();
    parameters.worldToCamera = camera.GetWorldToCameraMatrix();
    parameters.worldToClip = camera.GetWorldToClipMatrix();
    // Must precede the frustum check, which carries device corners back to the world with this
    // inverse.
    InvertMatrix4x4General(parameters.worldToClip, parameters.clipToWorld);

    // A camera without a game object or transform keeps these defaults: the origin and the
    // unrotated axes.
    Quaternionf rotation = Quaternionf::identity;
    parameters.position = Vector3f(0.0f, 0.0f, 0.0f);
    if (GameObject* gameObject = camera.GetGameObjectPtr())
    {
        if (Transform* transform = gameObject->QueryComponent<Transform>())
            transform->GetPositionAndRotation(parameters.position, rotation);
    }
    parameters.right = RotateVectorByQuat(rotation, Vector3f(1.0f, 0.0f, 0.0f));
    parameters.up = RotateVectorByQuat(rotation, Vector3f(0.0f, 1.0f, 0.0f));
    parameters.forward = RotateVectorByQuat(rotation, Vector3f(0.0f, 0.0f, 1.0f));

    // An irregular frustum culls with a projection rebuilt from the camera's planes.
    scene.cullingMatrix = parameters.worldToClip;
    // Example: a custom projection ending at 100 on a camera whose far plane is 1000. The near
    // corner is scaled out to depth 1000, misses the far corner at 100 by about 900, and the
    // matrix is rebuilt with the camera's planes.
    if (!IsFrustumRegular(parameters.clipToWorld, scene.position, camera.GetNear(), camera.GetFar()))
    {
        Matrix4x4f projection;
        camera.CalculateProjectionMatrix(projection, camera.GetNear(), camera.GetFar(), camera.GetFov(),
                                         camera.GetAspect());
        scene.cullingMatrix = Multiply(projection, parameters.worldToCamera);
    }
    // Uses the planes read off the projection, not the camera's own near and far as the culling
    // matrix above does. In the example it ends at 100 while the rebuilt culling matrix ends at
    // 1000.
    camera.CalculateProjectionMatrix(parameters.projectionFromDerivedPlanes, parameters.projectionNear,
                                     parameters.projectionFar, camera.GetFov(), camera.GetAspect());

    // Without a pipeline the quality level's shadow distance bounds the range.
    float shadowDistance = parameters.farPlaneDistance;
    CameraCullingQuality quality;
    const bool haveQuality = QueryCameraCullingQuality(quality);
    // The smaller distance wins: far 1000 with quality 40 gives 40, and far 30 with quality 40
    // stays 30. With an active pipeline the far plane alone is passed on.
    if (!IsScriptableRenderPipelineActive() && haveQuality)
        shadowDistance = std::min(shadowDistance, quality.shadowDistance);
    // The scene mask set above goes along, and close fit stands in when no quality level answered.
    FillShadowCullingParameters(CameraCullingSnapshot::FromCamera(camera, false), scene.sceneMask,
                                haveQuality ? quality.shadowProjection : kShadowProjectionCloseFit, shadowDistance,
                                parameters.shadow);

    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + kLayerCount,
              parameters.layerCullDistances);
    parameters.layerCullSpherical = camera.GetLayerCullSpherical();
    parameters.stereoWorldToCamera[0] = parameters.worldToCamera;
    parameters.stereoWorldToCamera[1] = parameters.worldToCamera;
    return true;
}
