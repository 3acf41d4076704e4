// The session interface's conversions: native records to managed ones, and poses to the engine's
// left-handed convention.
#include "Samples/Demo/Scripts/ARAmbientLightDriver.h"
#include "Samples/Demo/Scripts/ARNativeCalls.h"
#include "Samples/Demo/Scripts/ArSessionInterface.h"

#include "Platform/Torvic/ClassLibrary/CorlibInteropServices.h"

#include <algorithm>
#include <cmath>

namespace Managed::VorunEngine::AR
{
namespace
{
using System::Collections::Generic::TorvicNewArrayOf;
using System::Runtime::InteropServices::Marshal;

// The engine's sign rule: exactly 0 counts as positive.
float WithSignOf(float magnitude, float difference) { return difference >= 0.0f ? magnitude : -magnitude; }

// Rounding can take a sum that should be 0 slightly below it. The clamp keeps the square root from
// giving NaN, which would spread into the quaternion.
float HalfRoot(float value) { return std::sqrt(std::max(0.0f, value)) / 2.0f; }

Vector3 VectorOf(const float (&values)[3]) { return Vector3{values[0], values[1], values[2]}; }
} // namespace

// The ambient estimate is filled for each lighting type. The directional object is made only for
// the directional type and stays null otherwise.
VorunARLightData ArSessionInterface::LightDataFromRecord(VorunARLightRecordValue record)
{
    VorunARLightData light{};
    light.arLightingType = record.arLightingType;
    light.arLightEstimate = AmbientLightEstimate{record.ambientIntensity, record.ambientColorTemperature};
    if (record.arLightingType != LightDataKind::DirectionalLightEstimate)
        return light;
    // Per colour channel, the odd coefficients 1, 3, 5 and 7 change sign.
    auto* coefficients = DirectionalLightPart::CoefficientsFrom(record.directional.sphericalHarmonicCoefficientsPtr);
    auto* estimate =
        reinterpret_cast<DirectionalLightEstimate*>(torvic_object_new(TorvicClassOf<DirectionalLightEstimate>()));
    if (estimate == nullptr)
        TorvicThrow(TorvicClassOf<System::OutOfMemoryException>(), nullptr);
    const MarshalDirectionalLightEstimate& directional = record.directional;
    estimate->Construct(VectorOf(directional.primaryDirection), directional.primaryLightIntensity, coefficients);
    light.arDirectonalLightEstimate = estimate;
    return light;
}

// When the native call reports no cloud, featurePoints keeps the value the caller gave it. An
// empty cloud is different: it gives an array of length 0.
void ArSessionInterface::UpdatePointCloud(VorunARCamera& camera)
{
    const float* points = nullptr;
    uint32_t count = 0;
    if (!ARNativeCalls::GetPointCloud(points, count))
        return;
    // The count is in floats, four to a point: 8 floats make 2 points, and 10 would also make 2,
    // with the last two left over.
    const int32_t floats = static_cast<int32_t>(count);
    auto* copied = TorvicNewArrayOf<float>(floats);
    if (floats > 0)
        Marshal::Copy(const_cast<float*>(points), copied, 0, floats);
    auto* result = TorvicNewArrayOf<Vector3>(floats / 4);
    // The fourth float of each group is not used, and z changes sign for the left-handed
    // convention: (1, 2, 3, 9) becomes the point (1, 2, -3).
    for (int32_t i = 0; i < floats / 4; ++i)
        TorvicArrayAt(result, i) =
            Vector3{TorvicArrayAt(copied, 4 * i), TorvicArrayAt(copied, 4 * i + 1), -TorvicArrayAt(copied, 4 * i + 2)};
    camera.featurePoints = result;
}

PlaneAnchorInfo ArSessionInterface::PlaneAnchorFromRecord(VorunARPlaneAnchorRecord record)
{
    return PlaneAnchorInfo{TextOfIdentifier(record.identifier), MatrixFromRecord(record.transform), record.alignment,
                           VectorOf(record.center), VectorOf(record.extent)};
}

UserAnchorInfo ArSessionInterface::UserAnchorFromRecord(UserAnchorRecord record)
{
    return UserAnchorInfo{TextOfIdentifier(record.identifier), MatrixFromRecord(record.transform)};
}

HitResultInfo ArSessionInterface::HitResultFromRecord(VorunARHitTestResultRecord record)
{
    return HitResultInfo{record.type,
                         record.distance,
                         MatrixFromRecord(record.localTransform),
                         MatrixFromRecord(record.worldTransform),
                         TextOfIdentifier(record.anchorIdentifier),
                         record.isValid != 0};
}

// The translation is read from e03, e13 and e23, so a pose at (1, 2, 3) gives (1, 2, -3).
Vector3 ArSessionInterface::PositionFromPose(Matrix4x4 pose) { return Vector3{pose.e03, pose.e13, -pose.e23}; }

// The diagonal gives the size of each component, and the differences of mirrored off-diagonal
// elements give the signs of x, y and z. The upper 3 x 3 part has to be a pure rotation, since a
// scale would change the diagonal sums.
Quaternion ArSessionInterface::RotationFromPose(Matrix4x4 m)
{
    const float w = HalfRoot(1.0f + m.e00 + m.e11 + m.e22);
    const float x = WithSignOf(HalfRoot(1.0f + m.e00 - m.e11 - m.e22), m.e21 - m.e12);
    const float y = WithSignOf(HalfRoot(1.0f - m.e00 + m.e11 - m.e22), m.e02 - m.e20);
    const float z = WithSignOf(HalfRoot(1.0f - m.e00 - m.e11 + m.e22), m.e10 - m.e01);
    // Mirroring the z axis turns (x, y, z, w) into (-x, -y, z, w), and this is its negation, which
    // stands for the same rotation. The identity has w = sqrt(4) / 2 = 1 and comes out as (0, 0,
    // 0, -1), equal in effect to (0, 0, 0, 1).
    return Quaternion{x, y, -z, -w};
}
} // namespace Managed::VorunEngine::AR
