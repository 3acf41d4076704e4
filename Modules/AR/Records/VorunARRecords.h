#pragma once
// The flat records that cross between the AR bridge and managed code, with their exact layouts:
// little-endian, no padding beyond the reserved words named, matrices as 16 float32 column after
// column (each column x, y, z, w). Bytes a writer does not set are zero. Identifier and text
// pointers are NUL-terminated UTF-8 owned by the native side, valid until the frame's work
// drains, so a reader copies them at once.
#include <cstddef>
#include <cstdint>

class CVPixelBuffer;

struct VorunARMatrix4x4
{
    float values[16];
};
static_assert(sizeof(VorunARMatrix4x4) == 64);

struct VorunARLightRecord
{
    // 0 ambient, 1 directional.
    int32_t lightingType;
    float ambientIntensity;
    float ambientColorTemperature;
    int32_t reserved;
    // Directional only.
    float primaryLightDirection[3];
    float primaryLightIntensity;
    // 27 spherical-harmonics coefficients, three colour channels of nine.
    const float* sphericalHarmonicsCoefficients;
};

struct VorunARFrameRecord
{
    // The camera transform times the interface orientation's rotation.
    VorunARMatrix4x4 worldTransform;
    VorunARMatrix4x4 projectionMatrix;
    // 0 not available, 1 limited, 2 normal.
    int32_t trackingState;
    // 0 none, 1 initializing, 2 excessive motion, 3 insufficient features.
    int32_t trackingReason;
    uint32_t videoWidth;
    uint32_t videoHeight;
    // 1-4.
    int32_t screenOrientation;
    float texCoordScale;
    // The frame's captured buffer; not retained for the reader.
    CVPixelBuffer* pixelBuffer;
    // Filled only while light estimation is on.
    VorunARLightRecord lightData;
    VorunARMatrix4x4 displayTransform;
    int32_t getPointCloudData;
    int32_t getLightEstimation;
};

struct VorunARPlaneAnchorRecord
{
    const char* identifier;
    VorunARMatrix4x4 transform;
    // The plane-anchor alignment value, 0 horizontal.
    int64_t alignment;
    float center[3];
    int32_t reserved0;
    float extent[3];
    int32_t reserved1;
};

struct VorunARUserAnchorRecord
{
    const char* identifier;
    VorunARMatrix4x4 transform;
};

struct VorunARHitTestResultRecord
{
    // The hit-test result-type bit of this result.
    uint64_t type;
    // Metres from the camera.
    double distance;
    VorunARMatrix4x4 localTransform;
    VorunARMatrix4x4 worldTransform;
    // Null when the result has no anchor.
    const char* anchorIdentifier;
    // 1 for a filled result, 0 for the all-zero record.
    uint8_t isValid;
    uint8_t reserved[7];
};

struct VorunARFaceGeometryRecord
{
    int32_t vertexCount;
    int32_t reserved0;
    // 16 bytes a vertex: x, y, z and one unused float32.
    const float* vertices;
    int32_t textureCoordinateCount;
    int32_t reserved1;
    // Two float32 a coordinate.
    const float* textureCoordinates;
    int32_t triangleCount;
    int32_t reserved2;
    // Three int16 a triangle.
    const int16_t* triangleIndices;
};

struct VorunARFaceAnchorRecord
{
    const char* identifier;
    VorunARMatrix4x4 transform;
    VorunARFaceGeometryRecord geometry;
    void* blendShapes;
};

// Passed by value to the run functions; flags are 0 or 1.
struct VorunARWorldTrackingConfigRecord
{
    // 0 gravity, 1 gravity and heading, 2 camera.
    int32_t alignment;
    // Bit 0: horizontal planes.
    int32_t planeDetection;
    int32_t getPointCloudData;
    int32_t enableLightEstimation;
};

struct VorunAROrientationTrackingConfigRecord
{
    int32_t alignment;
    int32_t getPointCloudData;
    int32_t enableLightEstimation;
};

struct VorunARFaceTrackingConfigRecord
{
    int32_t alignment;
    int32_t enableLightEstimation;
};

// The selected rendering API's native textures (a GL texture name or an MTLTexture), each null
// until the first pair exists.
struct VorunARTextureHandles
{
    void* textureY;
    void* textureCbCr;
};

// The callbacks managed code registers; records come by value.
using VorunARFrameCallback = void (*)(VorunARFrameRecord);
using VorunARSessionFailedCallback = void (*)(const char*);
using VorunARSessionCallback = void (*)();
using VorunARPlaneAnchorCallback = void (*)(VorunARPlaneAnchorRecord);
using VorunARUserAnchorCallback = void (*)(VorunARUserAnchorRecord);
using VorunARFaceAnchorCallback = void (*)(VorunARFaceAnchorRecord);
using VorunARBlendShapeCallback = void (*)(const char*, float);

static_assert(sizeof(VorunARLightRecord) == 40);
static_assert(offsetof(VorunARLightRecord, ambientIntensity) == 4);
static_assert(offsetof(VorunARLightRecord, ambientColorTemperature) == 8);
static_assert(offsetof(VorunARLightRecord, primaryLightDirection) == 16);
static_assert(offsetof(VorunARLightRecord, primaryLightIntensity) == 28);
static_assert(offsetof(VorunARLightRecord, sphericalHarmonicsCoefficients) == 32);

static_assert(sizeof(VorunARFrameRecord) == 272);
static_assert(offsetof(VorunARFrameRecord, projectionMatrix) == 64);
static_assert(offsetof(VorunARFrameRecord, trackingState) == 128);
static_assert(offsetof(VorunARFrameRecord, trackingReason) == 132);
static_assert(offsetof(VorunARFrameRecord, videoWidth) == 136);
static_assert(offsetof(VorunARFrameRecord, videoHeight) == 140);
static_assert(offsetof(VorunARFrameRecord, screenOrientation) == 144);
static_assert(offsetof(VorunARFrameRecord, texCoordScale) == 148);
static_assert(offsetof(VorunARFrameRecord, pixelBuffer) == 152);
static_assert(offsetof(VorunARFrameRecord, lightData) == 160);
static_assert(offsetof(VorunARFrameRecord, displayTransform) == 200);
static_assert(offsetof(VorunARFrameRecord, getPointCloudData) == 264);
static_assert(offsetof(VorunARFrameRecord, getLightEstimation) == 268);

static_assert(sizeof(VorunARPlaneAnchorRecord) == 112);
static_assert(offsetof(VorunARPlaneAnchorRecord, transform) == 8);
static_assert(offsetof(VorunARPlaneAnchorRecord, alignment) == 72);
static_assert(offsetof(VorunARPlaneAnchorRecord, center) == 80);
static_assert(offsetof(VorunARPlaneAnchorRecord, extent) == 96);

static_assert(sizeof(VorunARUserAnchorRecord) == 72);
static_assert(offsetof(VorunARUserAnchorRecord, transform) == 8);

static_assert(sizeof(VorunARHitTestResultRecord) == 160);
static_assert(offsetof(VorunARHitTestResultRecord, distance) == 8);
static_assert(offsetof(VorunARHitTestResultRecord, localTransform) == 16);
static_assert(offsetof(VorunARHitTestResultRecord, worldTransform) == 80);
static_assert(offsetof(VorunARHitTestResultRecord, anchorIdentifier) == 144);
static_assert(offsetof(VorunARHitTestResultRecord, isValid) == 152);

static_assert(sizeof(VorunARFaceGeometryRecord) == 48);
static_assert(offsetof(VorunARFaceGeometryRecord, vertices) == 8);
static_assert(offsetof(VorunARFaceGeometryRecord, textureCoordinateCount) == 16);
static_assert(offsetof(VorunARFaceGeometryRecord, textureCoordinates) == 24);
static_assert(offsetof(VorunARFaceGeometryRecord, triangleCount) == 32);
static_assert(offsetof(VorunARFaceGeometryRecord, triangleIndices) == 40);
static_assert(sizeof(VorunARFaceAnchorRecord) == 128);
static_assert(offsetof(VorunARFaceAnchorRecord, geometry) == 72);
static_assert(offsetof(VorunARFaceAnchorRecord, blendShapes) == 120);

static_assert(sizeof(VorunARWorldTrackingConfigRecord) == 16);
static_assert(sizeof(VorunAROrientationTrackingConfigRecord) == 12);
static_assert(sizeof(VorunARFaceTrackingConfigRecord) == 8);
static_assert(sizeof(VorunARTextureHandles) == 16);
