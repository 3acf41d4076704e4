/*
 * Builds a view's projection from the pinhole intrinsics in three factors. A point is first turned
 * from the orientation's camera space into the image's, then projected to the image's clip space,
 * then mapped and cropped to the viewport. ARFrame's display transform uses the same
 * ARImageToViewMap, so the two agree on where an image point appears.
 */
#include "Platform/ARKit/ARCamera.h"

#include "Platform/ARKit/ARImageOrientation.h"

simd_float4x4 ARCameraOrientationRotation(int64_t orientation)
{
    simd_float4x4 rotation = matrix_identity_float4x4;
    switch (orientation)
    {
    case 1:
        // A column is where an axis goes: here x turns to y and y to minus x, a quarter turn.
        rotation.columns[0] = {0.0f, 1.0f, 0.0f, 0.0f};
        rotation.columns[1] = {-1.0f, 0.0f, 0.0f, 0.0f};
        break;
    case 2:
        rotation.columns[0] = {0.0f, -1.0f, 0.0f, 0.0f};
        rotation.columns[1] = {1.0f, 0.0f, 0.0f, 0.0f};
        break;
    case 4:
        rotation.columns[0] = {-1.0f, 0.0f, 0.0f, 0.0f};
        rotation.columns[1] = {0.0f, -1.0f, 0.0f, 0.0f};
        break;
    default: break;
    }
    return rotation;
}

simd_float4x4 ARCamera::projectionMatrixForOrientation(int64_t orientation, const CGSize& viewportSize, double zNear,
                                                       double zFar) const
{
    const double width = imageResolution.width;
    const double height = imageResolution.height;
    const simd_float3x3& k = intrinsics;
    // The image's own projection: x along the image's u, y against its v.
    simd_float4x4 image{};
    // An image without a size skips the divisions and leaves the x and y scales zero.
    if (width > 0.0 && height > 0.0)
    {
        image.columns[0].x = static_cast<float>(2.0 * k.columns[0].x / width);
        image.columns[1].y = static_cast<float>(2.0 * k.columns[1].y / height);
        // The offset is multiplied by z = -depth and divided by w = depth, so its sign flips: cx
        // 600 of 1280 gives 0.0625 here and -0.0625 after the divide.
        image.columns[2].x = static_cast<float>(1.0 - 2.0 * k.columns[2].x / width);
        image.columns[2].y = static_cast<float>(2.0 * k.columns[2].y / height - 1.0);
    }
    image.columns[2].z = static_cast<float>(-(zFar + zNear) / (zFar - zNear));
    image.columns[2].w = -1.0f;
    image.columns[3].z = static_cast<float>(-2.0 * zFar * zNear / (zFar - zNear));

    // The view's x and y from the image's, then the aspect-fill crop.
    const ARImageToView map = ARImageToViewMap(orientation, imageResolution, viewportSize);
    // Only x and y are touched, so depth and w pass through the crop unchanged.
    simd_float4x4 toView = matrix_identity_float4x4;
    toView.columns[0].x = static_cast<float>(map.scaleX * map.ndc[0][0]);
    toView.columns[1].x = static_cast<float>(map.scaleX * map.ndc[0][1]);
    toView.columns[0].y = static_cast<float>(map.scaleY * map.ndc[1][0]);
    toView.columns[1].y = static_cast<float>(map.scaleY * map.ndc[1][1]);
    return simd_mul(simd_mul(toView, image), ARCameraOrientationRotation(orientation));
}
