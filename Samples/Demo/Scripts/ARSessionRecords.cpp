/*
 * Converts the AR session's values between their managed and native forms and registers the
 * managed types with the scripting runtime. The ToRecord methods flatten a configuration into the
 * record a native call takes, while the matrix and identifier helpers go the other way, from
 * native data to managed values. The Construct methods only store their arguments, and the support
 * queries pass straight on to ARNativeCalls. The registration blocks in the second half tie each
 * C++ type to its managed name, and a member left out of its block is not registered. Nothing here
 * keeps state between calls.
 */
#include "Samples/Demo/Scripts/ARSessionRecords.h"

#include "Samples/Demo/Scripts/ARNativeCalls.h"
#include "Samples/Demo/Scripts/DemoScripts.h"

#include <cstring>

namespace Managed::VorunEngine::AR
{
namespace
{
// Gives exactly 0 or 1 in the 32-bit width the records use for flags.
int32_t Flag(bool value) { return value ? 1 : 0; }
} // namespace

// The record is filled by position, so the values must stay in its field order: alignment, plane
// detection, point cloud, light estimation. Camera with Horizontal and both flags off becomes {2,
// 1, 0, 0}.
VorunARWorldTrackingConfigRecord WorldTrackingConfig::ToRecord() const
{
    return {static_cast<int32_t>(worldAlignment), static_cast<int32_t>(planeDetection), Flag(getPointCloudData),
            Flag(getLightEstimation)};
}

// Reads none of the configuration's fields, so the answer does not depend on how it was filled.
bool WorldTrackingConfig::get_IsSupported() { return ARNativeCalls::WorldTrackingIsSupported(); }

// Has no plane detection, so the flags follow the alignment directly: Camera with both flags on
// becomes {2, 1, 1}.
VorunAROrientationTrackingConfigRecord OrientationTrackingConfig::ToRecord() const
{
    return {static_cast<int32_t>(worldAlignment), Flag(getPointCloudData), Flag(getLightEstimation)};
}

bool OrientationTrackingConfig::get_IsSupported() { return ARNativeCalls::OrientationTrackingIsSupported(); }

// Two values only, since this configuration has no point cloud flag either.
VorunARFaceTrackingConfigRecord FaceTrackingConfig::ToRecord() const
{
    return {static_cast<int32_t>(worldAlignment), Flag(getLightEstimation)};
}

// Nothing is caught here, so an exception raised by the query reaches the caller.
bool FaceTrackingConfig::get_IsSupported() { return ARNativeCalls::FaceTrackingIsSupported(); }

void ArMatrix::Construct(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
{
    c0 = column0;
    c1 = column1;
    c2 = column2;
    c3 = column3;
}

// Copies the native matrix as one block without transposing: the first quarter of its values
// becomes c0, the last quarter c3.
ArMatrix ArMatrix::FromRecord(const VorunARMatrix4x4& matrix)
{
    // Stops the build if the two sizes ever differ; the copy below takes its length from the
    // managed type and would otherwise read too much or too little.
    static_assert(sizeof(ArMatrix) == sizeof(VorunARMatrix4x4));
    // Left uninitialised because the copy writes every byte of it.
    ArMatrix result;
    std::memcpy(&result, matrix.values, sizeof(result));
    return result;
}

// The same block copy into the engine's matrix type, so it relies on both types storing their
// elements in the same order.
Matrix4x4 MatrixFromRecord(const VorunARMatrix4x4& matrix)
{
    static_assert(sizeof(Matrix4x4) == sizeof(VorunARMatrix4x4));
    Matrix4x4 result;
    std::memcpy(&result, matrix.values, sizeof(result));
    return result;
}

// Keeps the array itself, not a copy, so later writes to its elements show through this object.
// The length is not checked here.
void DirectionalLightEstimate::Construct(Vector3 direction, float intensity, TorvicArrayOf<float>* coefficients)
{
    lightDirection = direction;
    lightIntensity = intensity;
    shCoefficients = coefficients;
}

void VorunARLightRecordValue::Construct(LightDataKind type, float intensity, float colorTemperature,
                                        MarshalDirectionalLightEstimate estimate)
{
    arLightingType = type;
    ambientIntensity = intensity;
    ambientColorTemperature = colorTemperature;
    // Not a parameter. It fills the fourth four-byte slot, so the directional part starts at byte
    // 16; with 64-bit pointers that part's 24 bytes bring the whole to 40.
    reserved = 0;
    directional = estimate;
}

// Copies the structures by value, but the pointers inside them still refer to the same objects:
// the pixel buffer, the directional estimate and the feature points. State and reason are stored
// as given, without a range check.
void VorunARCamera::Construct(ArMatrix pose, ArMatrix projectionMatrix, int32_t state, int32_t reason, VideoInfo video,
                              VorunARLightData light, ArMatrix display, TorvicArrayOf<Vector3>* points)
{
    cameraPose = pose;
    projection = projectionMatrix;
    trackingState = state;
    trackingStateReason = reason;
    videoInfo = video;
    lightData = light;
    displayMatrix = display;
    featurePoints = points;
}

// The text must end in a zero byte, since its length is measured here. That length counts bytes,
// not characters: a two-byte UTF-8 letter counts as 2.
TorvicString* TextOfIdentifier(const char* identifier)
{
    // Has to come first, because strlen must not be given a null pointer.
    if (identifier == nullptr)
        return nullptr;
    return torvic_string_new_utf8(identifier, std::strlen(identifier));
}

// Makes a new string on each call and reads through the native pointer, so call it while the
// native text is still alive.
TorvicString* UserAnchorRecord::get_IdentifierText() { return TextOfIdentifier(identifier); }

// The same conversion and the same lifetime rule as for a user anchor.
TorvicString* FaceAnchorRecord::get_IdentifierText() { return TextOfIdentifier(identifier); }

// Sequential layout keeps fields in declared order, which the types sharing memory with native
// records depend on. Enums have a single value and go without it.
constexpr uint32_t kStruct = kTorvicTypePublic | kTorvicTypeSealed | kTorvicTypeSequentialLayout;
constexpr uint32_t kEnum = kTorvicTypePublic | kTorvicTypeSealed;

// The numbers come from the C++ enum, so they are written once, in the header. The control panel's
// alignment table holds the same numbers as plain integers and must follow a change there.
TORVIC_CLASS(kDemoScriptAssembly, WorldAlignment, System::Enum, "VorunEngine.AR", "WorldAlignment", kEnum)
{
    Value("Gravity", WorldAlignment::Gravity);
    Value("GravityAndHeading", WorldAlignment::GravityAndHeading);
    Value("Camera", WorldAlignment::Camera);
}
TORVIC_CLASS(kDemoScriptAssembly, PlaneDetection, System::Enum, "VorunEngine.AR", "PlaneDetection", kEnum)
{
    Value("None", PlaneDetection::None);
    Value("Horizontal", PlaneDetection::Horizontal);
}
// The values are bits to be combined: 1 | 2 = 3 asks for both and 0 for neither, and those two
// combinations have no name of their own.
TORVIC_CLASS(kDemoScriptAssembly, RunOptions, System::Enum, "VorunEngine.AR", "RunOptions", kEnum)
{
    Value("ResetTracking", RunOptions::ResetTracking);
    Value("RemoveExistingAnchors", RunOptions::RemoveExistingAnchors);
}
TORVIC_CLASS(kDemoScriptAssembly, LightDataKind, System::Enum, "VorunEngine.AR", "LightDataKind", kEnum)
{
    Value("LightEstimate", LightDataKind::LightEstimate);
    Value("DirectionalLightEstimate", LightDataKind::DirectionalLightEstimate);
}

// The flags remain plain bools in the managed type, so this value is not an image of the native
// record; ToRecord does that conversion and is not registered.
TORVIC_CLASS(kDemoScriptAssembly, WorldTrackingConfig, System::ValueType, "VorunEngine.AR", "WorldTrackingConfig",
             kStruct)
{
    Field("worldAlignment", &WorldTrackingConfig::worldAlignment);
    Field("planeDetection", &WorldTrackingConfig::planeDetection);
    Field("getPointCloudData", &WorldTrackingConfig::getPointCloudData);
    Field("getLightEstimation", &WorldTrackingConfig::getLightEstimation);
    // The special-name flag marks the get_ and set_ pair as property accessors rather than
    // ordinary methods.
    Method<&WorldTrackingConfig::get_IsSupported>("get_IsSupported", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&WorldTrackingConfig::set_IsSupported>("set_IsSupported", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
TORVIC_CLASS(kDemoScriptAssembly, OrientationTrackingConfig, System::ValueType, "VorunEngine.AR",
             "OrientationTrackingConfig", kStruct)
{
    Field("worldAlignment", &OrientationTrackingConfig::worldAlignment);
    Field("getPointCloudData", &OrientationTrackingConfig::getPointCloudData);
    Field("getLightEstimation", &OrientationTrackingConfig::getLightEstimation);
    Method<&OrientationTrackingConfig::get_IsSupported>("get_IsSupported",
                                                        kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&OrientationTrackingConfig::set_IsSupported>("set_IsSupported",
                                                        kTorvicMethodPublic | kTorvicMethodSpecialName);
}
TORVIC_CLASS(kDemoScriptAssembly, FaceTrackingConfig, System::ValueType, "VorunEngine.AR", "FaceTrackingConfig",
             kStruct)
{
    Field("worldAlignment", &FaceTrackingConfig::worldAlignment);
    Field("getLightEstimation", &FaceTrackingConfig::getLightEstimation);
    Method<&FaceTrackingConfig::get_IsSupported>("get_IsSupported", kTorvicMethodPublic | kTorvicMethodSpecialName);
    Method<&FaceTrackingConfig::set_IsSupported>("set_IsSupported", kTorvicMethodPublic | kTorvicMethodSpecialName);
}

// The four columns are registered in memory order, the order FromRecord's block copy fills.
TORVIC_CLASS(kDemoScriptAssembly, ArMatrix, System::ValueType, "VorunEngine.AR", "ArMatrix", kStruct)
{
    Field("c0", &ArMatrix::c0);
    Field("c1", &ArMatrix::c1);
    Field("c2", &ArMatrix::c2);
    Field("c3", &ArMatrix::c3);
    Constructor<&ArMatrix::Construct>();
}
TORVIC_CLASS(kDemoScriptAssembly, VideoInfo, System::ValueType, "VorunEngine.AR", "VideoInfo",
             kStruct | kTorvicTypeSerializable)
{
    Field("width", &VideoInfo::width);
    Field("height", &VideoInfo::height);
    Field("screenOrientation", &VideoInfo::screenOrientation);
    Field("uvScale", &VideoInfo::uvScale);
    Field("pixelBuffer", &VideoInfo::pixelBuffer);
}
TORVIC_CLASS(kDemoScriptAssembly, AmbientLightEstimate, System::ValueType, "VorunEngine.AR", "AmbientLightEstimate",
             kStruct | kTorvicTypeSerializable)
{
    Field("ambientIntensity", &AmbientLightEstimate::ambientIntensity);
    Field("ambientColorTemperature", &AmbientLightEstimate::ambientColorTemperature);
}
// A class, not a value type, so it takes no kStruct flags and VorunARLightData can hold a null
// reference to it.
TORVIC_CLASS(kDemoScriptAssembly, DirectionalLightEstimate, System::Object, "VorunEngine.AR",
             "DirectionalLightEstimate", kTorvicTypePublic)
{
    Field("lightDirection", &DirectionalLightEstimate::lightDirection);
    Field("lightIntensity", &DirectionalLightEstimate::lightIntensity);
    Field("shCoefficients", &DirectionalLightEstimate::shCoefficients);
    Constructor<&DirectionalLightEstimate::Construct>();
}
// Check arLightingType before following the directional reference, which is null for an ambient
// estimate.
TORVIC_CLASS(kDemoScriptAssembly, VorunARLightData, System::ValueType, "VorunEngine.AR", "VorunARLightData", kStruct)
{
    Field("arLightingType", &VorunARLightData::arLightingType);
    Field("arLightEstimate", &VorunARLightData::arLightEstimate);
    Field("arDirectonalLightEstimate", &VorunARLightData::arDirectonalLightEstimate);
}
// Registered without fields, so managed code can hold and pass the value while its contents are
// reached from C++.
TORVIC_CLASS(kDemoScriptAssembly, MarshalDirectionalLightEstimate, System::ValueType, "VorunEngine.AR",
             "MarshalDirectionalLightEstimate", kStruct)
{
}
// The managed name has no "Value" at the end; in C++ that suffix tells this type apart from the
// native VorunARLightRecord, whose size it must match.
TORVIC_CLASS(kDemoScriptAssembly, VorunARLightRecordValue, System::ValueType, "VorunEngine.AR", "VorunARLightRecord",
             kStruct)
{
    Field("arLightingType", &VorunARLightRecordValue::arLightingType);
    Field("ambientIntensity", &VorunARLightRecordValue::ambientIntensity);
    Field("ambientColorTemperature", &VorunARLightRecordValue::ambientColorTemperature);
    // Private, unlike its neighbours, as it only fills space in the layout.
    Field("reserved", &VorunARLightRecordValue::reserved, kTorvicFieldPrivate);
    Field("directional", &VorunARLightRecordValue::directional);
    Constructor<&VorunARLightRecordValue::Construct>();
}
// Holds managed references for the light estimate and the feature points, so it cannot be copied
// byte for byte from a native frame record.
TORVIC_CLASS(kDemoScriptAssembly, VorunARCamera, System::ValueType, "VorunEngine.AR", "VorunARCamera", kStruct)
{
    Field("cameraPose", &VorunARCamera::cameraPose);
    Field("projection", &VorunARCamera::projection);
    Field("trackingState", &VorunARCamera::trackingState);
    Field("trackingStateReason", &VorunARCamera::trackingStateReason);
    Field("videoInfo", &VorunARCamera::videoInfo);
    Field("lightData", &VorunARCamera::lightData);
    Field("displayMatrix", &VorunARCamera::displayMatrix);
    Field("featurePoints", &VorunARCamera::featurePoints);
    Constructor<&VorunARCamera::Construct>();
}
// The identifier is a managed string here, whereas the native anchor records carry a character
// pointer.
TORVIC_CLASS(kDemoScriptAssembly, PlaneAnchorInfo, System::ValueType, "VorunEngine.AR", "PlaneAnchorInfo", kStruct)
{
    Field("identifier", &PlaneAnchorInfo::identifier);
    Field("transform", &PlaneAnchorInfo::transform);
    Field("alignment", &PlaneAnchorInfo::alignment);
    Field("center", &PlaneAnchorInfo::center);
    Field("extent", &PlaneAnchorInfo::extent);
}
TORVIC_CLASS(kDemoScriptAssembly, UserAnchorInfo, System::ValueType, "VorunEngine.AR", "UserAnchorInfo", kStruct)
{
    Field("identifier", &UserAnchorInfo::identifier);
    Field("transform", &UserAnchorInfo::transform);
}
// A zero-filled value has isValid false and no anchor identifier, so it already reads as not
// valid.
TORVIC_CLASS(kDemoScriptAssembly, HitResultInfo, System::ValueType, "VorunEngine.AR", "HitResultInfo", kStruct)
{
    Field("type", &HitResultInfo::type);
    Field("distance", &HitResultInfo::distance);
    Field("localTransform", &HitResultInfo::localTransform);
    Field("worldTransform", &HitResultInfo::worldTransform);
    Field("anchorIdentifier", &HitResultInfo::anchorIdentifier);
    Field("isValid", &HitResultInfo::isValid);
}

// The native records' managed images: their layouts are the native ones.
TORVIC_CLASS(kDemoScriptAssembly, VorunARFrameRecord, System::ValueType, "VorunEngine.AR", "VorunARFrameRecord",
             kStruct)
{
}
TORVIC_CLASS(kDemoScriptAssembly, VorunARPlaneAnchorRecord, System::ValueType, "VorunEngine.AR",
             "VorunARPlaneAnchorRecord", kStruct)
{
}
// Registered under the native record's name. The C++ type adds just a non-virtual method to that
// record, so size and layout stay the same; a data member or virtual method added to it would
// break this.
TORVIC_CLASS(kDemoScriptAssembly, UserAnchorRecord, System::ValueType, "VorunEngine.AR", "VorunARUserAnchorRecord",
             kStruct)
{
    Method<&UserAnchorRecord::get_IdentifierText>("get_IdentifierText", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
// Built like the user-anchor record, with the same limit on what may be added.
TORVIC_CLASS(kDemoScriptAssembly, FaceAnchorRecord, System::ValueType, "VorunEngine.AR", "VorunARFaceAnchorRecord",
             kStruct)
{
    Method<&FaceAnchorRecord::get_IdentifierText>("get_IdentifierText", kTorvicMethodPublic | kTorvicMethodSpecialName);
}
TORVIC_CLASS(kDemoScriptAssembly, VorunARHitTestResultRecord, System::ValueType, "VorunEngine.AR",
             "VorunARHitTestResultRecord", kStruct)
{
}
// An opaque value like the hit-test record above: its type is known to the runtime, its members
// are not.
TORVIC_CLASS(kDemoScriptAssembly, VorunARTextureHandles, System::ValueType, "VorunEngine.AR", "VorunARTextureHandles",
             kStruct)
{
}
} // namespace Managed::VorunEngine::AR
