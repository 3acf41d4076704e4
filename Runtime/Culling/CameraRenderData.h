#pragma once
// The camera values handed to the before-render callbacks of renderer types, from a camera or
// from the shadow-culling data of a shadow pass.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Camera;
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

    // Defined with the camera's culling (RuntimeCamera).
    static void FromCamera(CameraRenderData& out, Camera& camera, const Matrix4x4f& worldToClip);
    // Camera type 1; the values of the camera the shadow data was taken from.
    static void FromShadowCulling(CameraRenderData& out, const ShadowCullData& shadow, const Matrix4x4f& worldToClip);
};
