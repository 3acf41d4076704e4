// The native side of the managed VorunEngine.Quaternion's injected helpers. Values cross
// through pointers (quaternions 16 bytes, Euler vectors 12, in radians). Any thread, except that
// a zero look direction logs.
#include "Runtime/Export/Math/LookRotation.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The managed Euler convention: about z first, then x, then y.
constexpr RotationOrder kScriptRotationOrder = kOrderZXY;
// Below this length ToEulerRad answers for the identity instead of dividing by a value at or near
// zero.
constexpr float kMinimumLength = 0.00001f;

// The conjugate, which is the inverse of a unit quaternion. The length is left as it is, so an
// input with w = 2 comes back with w = 2.
void Inverse(const Quaternionf* q, Quaternionf* out) { *out = Quaternionf(-q->x, -q->y, -q->z, q->w); }

// Blends the components in a straight line and normalises the result; this is not a spherical
// interpolation, so the angular speed varies with t.
void Lerp(const Quaternionf* a, const Quaternionf* b, float t, Quaternionf* out)
{
    t = std::clamp(t, 0.0f, 1.0f);
    Quaternionf to = *b;
    // q and -q are the same rotation, and a negative dot product means the straight blend would go
    // the long way round. With b = -a the flip makes both ends equal; without it the blend at t =
    // 0.5 would be zero and have no direction.
    if (Dot(*a, to) < 0.0f)
        to = Quaternionf(-to.x, -to.y, -to.z, -to.w);
    Quaternionf r(a->x + (to.x - a->x) * t, a->y + (to.y - a->y) * t, a->z + (to.z - a->z) * t,
                  a->w + (to.w - a->w) * t);
    // For unit inputs the dot product is now at least 0, so this length is at least about 0.71 and
    // the division is well defined.
    const float length = Magnitude(r);
    *out = Quaternionf(r.x / length, r.y / length, r.z / length, r.w / length);
}

void FromEulerRad(const Vector3f* euler, Quaternionf* out) { *out = EulerToQuaternion(*euler, kScriptRotationOrder); }

void ToEulerRad(const Quaternionf* q, Vector3f* out)
{
    // Dividing by the length first lets a scaled quaternion give the same angles as its unit form.
    const float length = Magnitude(*q);
    const Quaternionf unit = length < kMinimumLength
                                 ? Quaternionf::identity
                                 : Quaternionf(q->x / length, q->y / length, q->z / length, q->w / length);
    *out = QuaternionToEuler(unit, kScriptRotationOrder);
}

void LookRotation(const Vector3f* forward, const Vector3f* upwards, Quaternionf* out)
{
    // The helper leaves *out untouched when it fails, so the identity has to be written here.
    if (!LookRotationWithFallback(*forward, *upwards, *out))
    {
        LogString("Look rotation viewing vector is zero");
        *out = Quaternionf::identity;
    }
}

#define QUATERNION_CALL(member, function)                                                                              \
    {                                                                                                                  \
        "VorunEngine.Quaternion::" member, reinterpret_cast<const void*>(&function)                                    \
    }
// The cast to const void* hides each function's type from the compiler, so parameters and return
// type must be kept in step with the managed declaration by hand.
const InternalCallDefinition kQuaternionCalls[] = {
    QUATERNION_CALL("Inverse_Injected", Inverse),
    QUATERNION_CALL("Lerp_Injected", Lerp),
    QUATERNION_CALL("Internal_FromEulerRad_Injected", FromEulerRad),
    QUATERNION_CALL("Internal_ToEulerRad_Injected", ToEulerRad),
    QUATERNION_CALL("LookRotation_Injected", LookRotation),
};
#undef QUATERNION_CALL
const InternalCallTable g_QuaternionCalls(0, kQuaternionCalls, std::size(kQuaternionCalls));
} // namespace
