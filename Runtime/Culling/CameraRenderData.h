#pragma once
// The camera values handed to the before-render callbacks of renderer types, from a camera.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class Camera;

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

    static void FromCamera(CameraRenderData& out, Camera& camera, const Matrix4x4f& worldToClip);
};
