#pragma once
// The managed records of the AR session interface ("VorunEngine.AR" of the app's script assembly):
// the configurations a caller fills to start a session, the per-frame camera value, the anchor,
// hit-test and light records handed to event subscribers, and the managed images of the native
// records (the same layouts, Modules/AR/Records). Main thread.
#include "Managed/EngineApi/core/CoreModuleQuaternionAndMatrix.h"
#include "Managed/EngineApi/core/CoreModuleVectors.h"
#include "Modules/AR/Records/VorunARRecords.h"
#include "Platform/Torvic/ClassLibrary/Corlib.h"

namespace Managed::VorunEngine::AR
{
enum class WorldAlignment : int32_t
{
    Gravity = 0,
    GravityAndHeading = 1,
    Camera = 2,
};

enum class PlaneDetection : int32_t
{
    None = 0,
    Horizontal = 1,
};

// A bit set; the native side keeps only these two bits.
enum class RunOptions : int32_t
{
    ResetTracking = 1,
    RemoveExistingAnchors = 2,
};

struct WorldTrackingConfig
{
    WorldAlignment worldAlignment;
    PlaneDetection planeDetection;
    bool getPointCloudData;
    bool getLightEstimation;

    // Flags widened to 32 bits.
    VorunARWorldTrackingConfigRecord ToRecord() const;
    // The native support query, asked on every read; setting it changes nothing.
    bool get_IsSupported();
    void set_IsSupported(bool) {}
};

struct OrientationTrackingConfig
{
    WorldAlignment worldAlignment;
    bool getPointCloudData;
    bool getLightEstimation;

    VorunAROrientationTrackingConfigRecord ToRecord() const;
    // The native support query, asked on every read; setting it changes nothing.
    bool get_IsSupported();
    void set_IsSupported(bool) {}
};

struct FaceTrackingConfig
{
    WorldAlignment worldAlignment;
    bool getLightEstimation;

    VorunARFaceTrackingConfigRecord ToRecord() const;
    // The native support query, asked on every read (this host's raises NSException
    // "VorunARKitPluginFaceTrackingNotEnabled"); setting it changes nothing.
    bool get_IsSupported();
    void set_IsSupported(bool) {}
};

// Four columns in the native order.
struct ArMatrix
{
    Vector4 c0;
    Vector4 c1;
    Vector4 c2;
    Vector4 c3;

    void Construct(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3);
    static ArMatrix FromRecord(const VorunARMatrix4x4& matrix);
};

struct VideoInfo
{
    int32_t width;
    int32_t height;
    // 1-4.
    int32_t screenOrientation;
    float uvScale;
    // Valid only during the frame update.
    void* pixelBuffer;
};

enum class LightDataKind : int32_t
{
    LightEstimate = 0,
    DirectionalLightEstimate = 1,
};

struct AmbientLightEstimate
{
    float ambientIntensity;
    float ambientColorTemperature;
};

struct DirectionalLightEstimate : System::Object
{
    Vector3 lightDirection;
    float lightIntensity;
    // 27: three colour channels of nine.
    TorvicArrayOf<float>* shCoefficients;

    void Construct(Vector3 direction, float intensity, TorvicArrayOf<float>* coefficients);
};

struct VorunARLightData
{
    LightDataKind arLightingType;
    AmbientLightEstimate arLightEstimate;
    // Null unless the type is directional.
    DirectionalLightEstimate* arDirectonalLightEstimate;
};

// The native light record's layout: type, the two ambient values, the 24-byte directional part.
struct MarshalDirectionalLightEstimate
{
    float primaryDirection[3];
    float primaryLightIntensity;
    const float* sphericalHarmonicCoefficientsPtr;
};
struct VorunARLightRecordValue
{
    LightDataKind arLightingType;
    float ambientIntensity;
    float ambientColorTemperature;
    int32_t reserved;
    MarshalDirectionalLightEstimate directional;

    void Construct(LightDataKind type, float intensity, float colorTemperature,
                   MarshalDirectionalLightEstimate estimate);
};
static_assert(sizeof(VorunARLightRecordValue) == sizeof(VorunARLightRecord));

struct VorunARCamera
{
    ArMatrix cameraPose;
    ArMatrix projection;
    // 0 not available, 1 limited, 2 normal.
    int32_t trackingState;
    // 0 none, 1 initializing, 2 excessive motion, 3 insufficient features.
    int32_t trackingStateReason;
    VideoInfo videoInfo;
    VorunARLightData lightData;
    ArMatrix displayMatrix;
    // Null unless the frame asked for the point cloud.
    TorvicArrayOf<Vector3>* featurePoints;

    void Construct(ArMatrix pose, ArMatrix projectionMatrix, int32_t state, int32_t reason, VideoInfo video,
                   VorunARLightData light, ArMatrix display, TorvicArrayOf<Vector3>* points);
};

struct PlaneAnchorInfo
{
    TorvicString* identifier;
    Matrix4x4 transform;
    int64_t alignment;
    Vector3 center;
    Vector3 extent;
};

struct UserAnchorInfo
{
    TorvicString* identifier;
    Matrix4x4 transform;
};

struct HitResultInfo
{
    uint64_t type;
    double distance;
    Matrix4x4 localTransform;
    Matrix4x4 worldTransform;
    // Null when the result has no anchor.
    TorvicString* anchorIdentifier;
    bool isValid;
};

// The engine matrix of a native one, element for element.
Matrix4x4 MatrixFromRecord(const VorunARMatrix4x4& matrix);

// The user-anchor record as managed code holds it: the identifier stays a native pointer.
struct UserAnchorRecord : VorunARUserAnchorRecord
{
    // The identifier read as text; null for a null identifier.
    TorvicString* get_IdentifierText();
};

// The face-anchor record as managed code holds it.
struct FaceAnchorRecord : VorunARFaceAnchorRecord
{
    TorvicString* get_IdentifierText();
};

// UTF-8 text as a new string; null for null.
TorvicString* TextOfIdentifier(const char* identifier);
} // namespace Managed::VorunEngine::AR
