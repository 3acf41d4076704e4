#pragma once
// The camera of a frame: its pose in world space (x right, y up, looking down -z), the pinhole
// intrinsics in pixels of the captured image (landscape right, y down), and the tracking state with
// its reason (raw values, outside the named ones too). Main thread.
#include "Platform/ARKit/ARKitTypes.h"
#include "Platform/CoreGraphics/CGGeometry.h"

#include <cstdint>

class ARCamera
{
  public:
    simd_float4x4 transform = matrix_identity_float4x4;
    // Columns (fx, 0, 0), (0, fy, 0), (cx, cy, 1).
    simd_float3x3 intrinsics{};
    CGSize imageResolution;
    ARTrackingState trackingState = ARTrackingStateNotAvailable;
    ARTrackingStateReason trackingStateReason = ARTrackingStateReasonNone;

    // The perspective projection of the intrinsics for the interface orientation (1-4; another
    // value is taken as 3) and the viewport, which the image fills (cropped to its aspect). Maps
    // the orientation's camera space (the pose turned as the orientation turns the screen) to
    // clip space, z from -1 at zNear to 1 at zFar.
    simd_float4x4 projectionMatrixForOrientation(int64_t orientation, const CGSize& viewportSize, double zNear,
                                                 double zFar) const;
};

// The rotation about the camera's z axis that the interface orientation turns the screen by:
// columns 0 and 1 (0, 1), (-1, 0) for 1; (0, -1), (1, 0) for 2; (-1, 0), (0, -1) for 4; the
// identity for 3 and every other value.
simd_float4x4 ARCameraOrientationRotation(int64_t orientation);
