/*
 * Fills the render values of a shadow pass from the camera snapshot kept in the shadow data, with
 * the caller's world-to-clip matrix.
 */
#include "Runtime/Culling/CameraRenderData.h"

#include "Runtime/Culling/ShadowCullData.h"

void CameraRenderData::FromShadowCulling(CameraRenderData& out, const ShadowCullData& shadow,
                                         const Matrix4x4f& worldToClip)
{
    const CameraCullingSnapshot& camera = shadow.camera;
    out.cameraType = 1;
    out.worldToClip = worldToClip;
    // Inverted from camera-to-world instead of copied from the snapshot; the affine inverse relies
    // on a matrix without projection.
    InvertMatrix4x4Affine(camera.cameraToWorld, out.worldToCamera);
    out.cullingMatrix = camera.cullingMatrix;
    out.velocity = camera.velocity;
    out.farPlaneWorldSpaceLength = camera.farPlaneWorldSpaceLength;
    out.farPlane = camera.farClip;
    out.orthographic = camera.orthographic;
}
