#pragma once
// The value types of the AR session layer: 4x4 float matrices stored column after column (each
// column x, y, z, w), 16-byte three-component vectors, and the framework's enumerations with their
// raw values. Any thread.
#include <cstdint>

struct simd_float3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float pad = 0.0f;
};
static_assert(sizeof(simd_float3) == 16);

struct simd_float4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
static_assert(sizeof(simd_float4) == 16);

struct simd_float3x3
{
    simd_float3 columns[3];
};
static_assert(sizeof(simd_float3x3) == 48);

struct simd_float4x4
{
    simd_float4 columns[4];
};
static_assert(sizeof(simd_float4x4) == 64);

inline constexpr simd_float4x4 matrix_identity_float4x4{
    {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};

// a * b: column j of the result is a applied to column j of b.
simd_float4x4 simd_mul(const simd_float4x4& a, const simd_float4x4& b);
simd_float4 simd_mul(const simd_float4x4& a, const simd_float4& v);

// Raw values as the session file gives them; values outside the named ones pass through.
using ARTrackingState = int64_t;
inline constexpr ARTrackingState ARTrackingStateNotAvailable = 0;
inline constexpr ARTrackingState ARTrackingStateLimited = 1;
inline constexpr ARTrackingState ARTrackingStateNormal = 2;

using ARTrackingStateReason = int64_t;
inline constexpr ARTrackingStateReason ARTrackingStateReasonNone = 0;
inline constexpr ARTrackingStateReason ARTrackingStateReasonInitializing = 1;
inline constexpr ARTrackingStateReason ARTrackingStateReasonExcessiveMotion = 2;
inline constexpr ARTrackingStateReason ARTrackingStateReasonInsufficientFeatures = 3;

using ARWorldAlignment = int64_t;
inline constexpr ARWorldAlignment ARWorldAlignmentGravity = 0;
inline constexpr ARWorldAlignment ARWorldAlignmentGravityAndHeading = 1;
inline constexpr ARWorldAlignment ARWorldAlignmentCamera = 2;

using ARPlaneDetection = uint64_t;
inline constexpr ARPlaneDetection ARPlaneDetectionNone = 0;
inline constexpr ARPlaneDetection ARPlaneDetectionHorizontal = 1;

using ARPlaneAnchorAlignment = int64_t;
inline constexpr ARPlaneAnchorAlignment ARPlaneAnchorAlignmentHorizontal = 0;

using ARSessionRunOptions = uint64_t;
inline constexpr ARSessionRunOptions ARSessionRunOptionResetTracking = 1;
inline constexpr ARSessionRunOptions ARSessionRunOptionRemoveExistingAnchors = 2;

using ARHitTestResultType = uint64_t;
inline constexpr ARHitTestResultType ARHitTestResultTypeFeaturePoint = 1;
inline constexpr ARHitTestResultType ARHitTestResultTypeEstimatedHorizontalPlane = 2;
inline constexpr ARHitTestResultType ARHitTestResultTypeExistingPlane = 8;
inline constexpr ARHitTestResultType ARHitTestResultTypeExistingPlaneUsingExtent = 16;
