#pragma once
// The camera values handed to the before-render callbacks of renderer types, from a camera or
// from the shadow-culling data of a shadow pass.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct ShadowCullData;

struct CameraRenderData
{
    int32_t cameraType = 0;
    Matrix4x4f worldToClip;
    Matrix4x4f worldToCamera;
    Matrix4x4f cullingMatrix;
    Vector3f velocity = Vector3f(0.0f, 0.0f, 0.0f);
    float farPlaneWorldSpaceLength = 0.0f;
    float farPlane = 0.0f;
    bool orthographic = false;

    // Read through the camera's getters where it is instantiated for Camera, whose library lies
    // above this one. In this order: type, world-to-camera, orthographic, far-plane width, far
    // plane, velocity; then the given world-to-clip matrix and the culling matrix.
    template <class CameraType>
    static void FromCamera(CameraRenderData& out, CameraType& camera, const Matrix4x4f& worldToClip)
    {
        out.cameraType = camera.GetCameraType();
        out.worldToCamera = camera.GetWorldToCameraMatrix();
        out.orthographic = camera.GetOrthographic();
        out.farPlaneWorldSpaceLength = camera.CalculateFarPlaneWorldSpaceLength();
        out.farPlane = camera.GetFar();
        out.velocity = camera.GetVelocity();
        out.worldToClip = worldToClip;
        out.cullingMatrix = camera.GetCullingMatrix();
    }
    // Camera type 1; the values of the camera the shadow data was taken from.
    static void FromShadowCulling(CameraRenderData& out, const ShadowCullData& shadow, const Matrix4x4f& worldToClip);
};
