#pragma once
// One frame of a session: its time, camera, captured image (a "420f" bi-planar buffer or the
// buffer the session file asks for), light estimate and raw feature points, and the anchors known
// when it was made. Frames are immutable once delivered; hit tests ray-cast through the camera.
// Main thread.
#include "Platform/ARKit/ARAnchor.h"
#include "Platform/ARKit/ARCamera.h"
#include "Platform/CoreGraphics/CGAffineTransform.h"
#include "Platform/CoreVideo/CVPixelBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class ARLightEstimate
{
  public:
    double ambientIntensity = 0.0;
    double ambientColorTemperature = 0.0;
};

class ARPointCloud
{
  public:
    size_t count() const { return m_Points.size(); }
    // count() points of 16 bytes (x, y, z, padding); null when empty.
    const simd_float3* points() const { return m_Points.empty() ? nullptr : m_Points.data(); }
    const std::vector<uint64_t>& identifiers() const { return m_Identifiers; }

    ARPointCloud(std::vector<simd_float3> points, std::vector<uint64_t> identifiers)
        : m_Points(std::move(points)), m_Identifiers(std::move(identifiers))
    {
    }

  private:
    std::vector<simd_float3> m_Points;
    std::vector<uint64_t> m_Identifiers;
};

class ARHitTestResult
{
  public:
    ARHitTestResultType type = 0;
    // Along the ray, in metres from the camera.
    double distance = 0.0;
    // Relative to the anchor (the world transform without an anchor).
    simd_float4x4 localTransform = matrix_identity_float4x4;
    simd_float4x4 worldTransform = matrix_identity_float4x4;
    // Null for a feature point.
    ARAnchorRef anchor;
};

// The largest angle between a hit-test ray and the direction to a feature point it hits, radians.
inline constexpr double kARFeaturePointHitAngle = 0.035;

class ARFrame
{
  public:
    double timestamp = 0.0;
    ARCamera camera;
    CVPixelBufferRef capturedImage;
    // Null when light estimation is off.
    std::shared_ptr<const ARLightEstimate> lightEstimate;
    // Null when the frame has no feature points.
    std::shared_ptr<const ARPointCloud> rawFeaturePoints;
    std::vector<ARAnchorRef> anchors;

    // Maps normalised image coordinates (0-1, y down) to normalised view coordinates for the
    // interface orientation (1-4; another value is taken as 3) and a viewport the image fills,
    // cropped to its aspect. The identity for an empty viewport or image.
    CGAffineTransform displayTransformForOrientation(int64_t orientation, const CGSize& viewportSize) const;

    // Casts the ray through the normalised image point (0-1, y down) and returns what it hits of
    // the types asked for, nearest first: 16 a plane anchor within its extent, 8 a plane anchor's
    // unbounded plane, 1 the feature point nearest the ray within kARFeaturePointHitAngle. Nothing
    // for a camera whose pose or intrinsics cannot be inverted.
    std::vector<ARHitTestResult> hitTest(const CGPoint& point, ARHitTestResultType types) const;
};

using ARFrameRef = std::shared_ptr<const ARFrame>;
