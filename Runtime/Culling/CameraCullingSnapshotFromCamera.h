/*
 * Copies a camera's matrices, planes and settings into a snapshot by value. The culling parameters
 * are calculated first, since the culling matrix, frustum planes, position and plane offset come
 * from them, while the rest is read from the camera's getters.
 */
#pragma once
// CameraCullingSnapshot::FromCamera, read through the camera's getters where it is instantiated
// for Camera, whose library lies above this one. Apart from ShadowCullData.h because it fills the
// whole culling parameters first. Main thread.
#include "Runtime/Culling/SceneCullingParameters.h"
#include "Runtime/Culling/ShadowCullData.h"
#include "Runtime/Geometry/ProjectionPlanes.h"

#include <algorithm>

// The backward axis of the camera's transform, zero when degenerate.
template <class CameraType> Vector3f GetCameraBackwardAxis(CameraType& camera)
{
    const Vector3f axis = camera.GetCameraToWorldMatrix().GetAxisZ();
    const float length = Magnitude(axis);
    // An axis of length 1e-5 or less is not divided, so a collapsed transform yields zero instead
    // of huge or NaN components.
    return length > 1e-5f ? axis / length : Vector3f(0.0f, 0.0f, 0.0f);
}

template <class CameraType> CameraCullingSnapshot CameraCullingSnapshot::FromCamera(CameraType& camera, bool)
{
    CameraCullingSnapshot snapshot;
    SceneCullingParameters parameters;
    CameraType::CalculateCullingParameters(camera, parameters);
    snapshot.cameraToWorld = camera.GetCameraToWorldMatrix();
    snapshot.worldToCamera = camera.GetWorldToCameraMatrix();
    snapshot.projection = camera.GetProjectionMatrix();
    snapshot.worldToClip = camera.GetWorldToClipMatrix();
    InvertMatrix4x4General(snapshot.worldToClip, snapshot.clipToWorld);
    snapshot.cullingMatrix = parameters.cullingMatrix;
    snapshot.velocity = camera.GetVelocity();
    snapshot.farPlaneWorldSpaceLength = camera.CalculateFarPlaneWorldSpaceLength();
    for (int i = 0; i < kFrustumPlaneCount; ++i)
        snapshot.frustumPlanes[i] = parameters.cullingPlanes[i];
    // These planes come from the world-to-clip matrix, whereas frustumPlanes come from the culling
    // parameters, so the two sets need not agree.
    ExtractProjectionPlanes(snapshot.worldToClip, snapshot.shadowFrustumPlanes);
    snapshot.position = parameters.position;
    snapshot.viewDirection = -GetCameraBackwardAxis(camera);
    snapshot.projectionNear = snapshot.nearClip = camera.GetNear();
    snapshot.projectionFar = snapshot.farClip = camera.GetFar();
    snapshot.fieldOfView = camera.GetFov();
    // What the far plane's distance holds beyond the far value itself. For a camera at z = 5
    // looking down -z with far 100, the plane lies at z = -95 with distance 95, giving -5.
    snapshot.viewingPlaneOffset = parameters.cullingPlanes[kCullingFarPlane].m_Distance - camera.GetFar();
    snapshot.orthographic = camera.GetOrthographic();
    snapshot.cullingMask = camera.GetCullingMask();
    std::copy(camera.GetLayerCullDistances(), camera.GetLayerCullDistances() + kLayerCount,
              snapshot.layerCullDistances);
    snapshot.layerCullSpherical = camera.GetLayerCullSpherical();
    return snapshot;
}
