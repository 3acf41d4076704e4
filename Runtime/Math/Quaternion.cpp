/*
 * Converts rotations between Euler angles in radians, quaternions and matrices, and interpolates
 * between quaternions. Look and from-to rotations are first built as a 3x3 matrix, and every
 * matrix source then goes through MatrixToQuaternion, which normalises its result. The Euler
 * conversions share one convention for the six rotation orders, so a change to an order in one
 * direction needs the matching change in the other.
 */
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cmath>

namespace
{
struct EulerHalfAngleQuaternions
{
    Quaternionf qx, qy, qz;
};

// A turn by an angle about an axis stores the sine of half the angle on that axis and the cosine
// in w; 90 degrees about x gives about (0.7071, 0, 0, 0.7071).
EulerHalfAngleQuaternions MakeAxisQuaternions(const Vector3f& euler)
{
    float hx = euler.x * 0.5f;
    float hy = euler.y * 0.5f;
    float hz = euler.z * 0.5f;
    return {
        Quaternionf(std::sin(hx), 0.0f, 0.0f, std::cos(hx)),
        Quaternionf(0.0f, std::sin(hy), 0.0f, std::cos(hy)),
        Quaternionf(0.0f, 0.0f, std::sin(hz), std::cos(hz)),
    };
}

// asin in double precision of the argument clamped to [-1, 1].
float ClampedAsin(float s) { return static_cast<float>(std::asin(static_cast<double>(Clamp(s, -1.0f, 1.0f)))); }

// Products of the quaternion's components shared by every rotation order.
struct QuaternionProducts
{
    float xx, yy, zz, ww, xy, xz, xw, yz, yw, zw;

    explicit QuaternionProducts(const Quaternionf& q)
        : xx(q.x * q.x), yy(q.y * q.y), zz(q.z * q.z), ww(q.w * q.w), xy(q.x * q.y), xz(q.x * q.z), xw(q.x * q.w),
          yz(q.y * q.z), yw(q.y * q.w), zw(q.z * q.w)
    {
    }
};

// Below this |D| the middle angle is away from +-90 degrees.
constexpr float kGimbalLockThreshold = 0.499999f;

// atan2 of the rotation left over when the middle axis is at +-90 degrees, given the four
// products named by the order.
float CombinedGimbalAngle(float a, float b, float c, float d) { return std::atan2(a * b + c * d, c * b - a * d); }
} // namespace

// The rightmost factor turns a vector first, so kOrderXYZ turns about x, then y, then z. An
// unknown order is treated as kOrderZXY, as in QuaternionToEuler.
Quaternionf EulerToQuaternion(const Vector3f& euler, RotationOrder order)
{
    EulerHalfAngleQuaternions q = MakeAxisQuaternions(euler);
    switch (order)
    {
    case kOrderXYZ: return (q.qz * q.qy) * q.qx;
    case kOrderXZY: return (q.qy * q.qz) * q.qx;
    case kOrderYZX: return (q.qx * q.qz) * q.qy;
    case kOrderYXZ: return (q.qz * q.qx) * q.qy;
    case kOrderZYX: return (q.qx * q.qy) * q.qz;
    case kOrderZXY:
    default: return (q.qy * q.qx) * q.qz;
    }
}

// In each order d is half the sine of the middle angle, negated for XYZ, YZX and ZXY, which is why
// those negate the arcsine. q must be of unit length: the atan2 ratios ignore scale, but the
// arcsine and the threshold do not. Near plus or minus 90 degrees both atan2 arguments shrink
// towards zero, so the axis that turns first is set to 0 and the remaining outer axis takes the
// whole leftover turn.
Vector3f QuaternionToEuler(const Quaternionf& q, RotationOrder order)
{
    QuaternionProducts p(q);
    switch (order)
    {
    case kOrderXYZ:
    {
        float d = p.xz - p.yw;
        float y = -ClampedAsin(2.0f * d);
        // The threshold corresponds to a sine of 0.999998, so the fallback starts about 0.11
        // degrees from the pole.
        if (std::fabs(d) < kGimbalLockThreshold)
            return Vector3f(std::atan2(2.0f * (p.yz + p.xw), p.ww - p.xx - p.yy + p.zz), y,
                            std::atan2(2.0f * (p.xy + p.zw), p.ww + p.xx - p.yy - p.zz));
        // In degrees, (30, 90, 0) comes back as (0, 90, -30), a different triple for the same
        // rotation.
        return Vector3f(0.0f, y, CombinedGimbalAngle(p.xz - p.yw, p.xw - p.yz, p.yz + p.xw, p.xz + p.yw));
    }
    case kOrderXZY:
    {
        float d = p.xy + p.zw;
        float z = ClampedAsin(2.0f * d);
        if (std::fabs(d) < kGimbalLockThreshold)
            return Vector3f(std::atan2(2.0f * (p.xw - p.yz), p.ww - p.xx + p.yy - p.zz),
                            std::atan2(2.0f * (p.yw - p.xz), p.ww + p.xx - p.yy - p.zz), z);
        return Vector3f(0.0f, CombinedGimbalAngle(p.xy + p.zw, p.yz + p.xw, p.xw - p.yz, p.xy - p.zw), z);
    }
    case kOrderYZX:
    {
        float d = p.xy - p.zw;
        float z = -ClampedAsin(2.0f * d);
        if (std::fabs(d) < kGimbalLockThreshold)
            return Vector3f(std::atan2(2.0f * (p.yz + p.xw), p.ww - p.xx + p.yy - p.zz),
                            std::atan2(2.0f * (p.xz + p.yw), p.ww + p.xx - p.yy - p.zz), z);
        return Vector3f(CombinedGimbalAngle(p.xy - p.zw, p.yw - p.xz, p.xz + p.yw, p.xy + p.zw), 0.0f, z);
    }
    case kOrderYXZ:
    {
        float d = p.yz + p.xw;
        float x = ClampedAsin(2.0f * d);
        if (std::fabs(d) < kGimbalLockThreshold)
            return Vector3f(x, std::atan2(2.0f * (p.yw - p.xz), p.ww - p.xx - p.yy + p.zz),
                            std::atan2(2.0f * (p.zw - p.xy), p.ww - p.xx + p.yy - p.zz));
        return Vector3f(x, 0.0f, CombinedGimbalAngle(p.yz + p.xw, p.xz + p.yw, p.yw - p.xz, p.yz - p.xw));
    }
    case kOrderZYX:
    {
        float d = p.xz + p.yw;
        float y = ClampedAsin(2.0f * d);
        if (std::fabs(d) < kGimbalLockThreshold)
            return Vector3f(std::atan2(2.0f * (p.xw - p.yz), p.ww - p.xx - p.yy + p.zz), y,
                            std::atan2(2.0f * (p.zw - p.xy), p.ww + p.xx - p.yy - p.zz));
        return Vector3f(CombinedGimbalAngle(p.xz + p.yw, p.xy + p.zw, p.zw - p.xy, p.xz - p.yw), y, 0.0f);
    }
    case kOrderZXY:
    default:
    {
        float d = p.yz - p.xw;
        float x = -ClampedAsin(2.0f * d);
        if (std::fabs(d) < kGimbalLockThreshold)
            return Vector3f(x, std::atan2(2.0f * (p.xz + p.yw), p.ww - p.xx - p.yy + p.zz),
                            std::atan2(2.0f * (p.xy + p.zw), p.ww - p.xx + p.yy - p.zz));
        return Vector3f(x, CombinedGimbalAngle(p.xy + p.zw, p.yz + p.xw, p.xw - p.yz, p.xy - p.zw), 0.0f);
    }
    }
}

void QuaternionProduct3(const Quaternionf& a, const Quaternionf& b, const Quaternionf& c, Quaternionf& out)
{
    out = (a * b) * c;
}

// Needs a unit quaternion, since the diagonal is taken as one minus doubled squares. For 90
// degrees about z, zz and wz are both 1, so the first column becomes (0, 1, 0) and x maps to y.
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out)
{
    float x2 = q.x * 2.0f;
    float y2 = q.y * 2.0f;
    float z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    out.Get(0, 0) = 1.0f - (yy + zz);
    out.Get(1, 0) = xy + wz;
    out.Get(2, 0) = xz - wy;
    out.Get(0, 1) = xy - wz;
    out.Get(1, 1) = 1.0f - (xx + zz);
    out.Get(2, 1) = yz + wx;
    out.Get(0, 2) = xz + wy;
    out.Get(1, 2) = yz - wx;
    out.Get(2, 2) = 1.0f - (xx + yy);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    Matrix3x3f rotation;
    QuaternionToMatrix3x3(q, rotation);
    out.FromMatrix3x3(rotation);
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out)
{
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    Quaternionf q;
    if (trace > 0.0f)
    {
        // For a rotation matrix trace + 1 is 4ww, so s is twice w. A positive trace keeps s above
        // 1, and the division is well away from zero.
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        float f = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * f;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * f;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * f;
    }
    else
    {
        // Strict comparisons: on ties the lower index wins.
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        // i, j and k stay in cyclic order, which gives the difference for w its correct sign.
        static const int kNext[3] = {1, 2, 0};
        int j = kNext[i];
        int k = kNext[j];
        // The root is twice the component of the largest diagonal entry, at least 1 for a rotation
        // matrix. A half turn about y has the diagonal (-1, 1, -1), so i is 1, s is 2 and q.y is
        // 1.
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        float f = 0.5f / s;
        q[i] = s * 0.5f;
        q.w = (m.Get(k, j) - m.Get(j, k)) * f;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * f;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * f;
    }
    out = Normalize(q);
}

void Matrix4x4ToQuaternion(const Matrix4x4f& m, Quaternionf& out) { MatrixToQuaternion(Matrix3x3f(m), out); }

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* out)
{
    Matrix3x3f m;
    // On failure *out is left as it was.
    if (!LookRotationToMatrix(view, up, &m))
        return false;
    MatrixToQuaternion(m, *out);
    return true;
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    FromToRotation(from, to, m);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

// Expects unit quaternions; t is not clamped, so values outside 0 to 1 extrapolate.
Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float c = Dot(a, b);
    Quaternionf target = b;
    // q and -q are the same rotation, so flipping b when the dot product is negative takes the
    // shorter arc.
    if (c < 0.0f)
    {
        c = -c;
        target = -b;
    }
    // This limit also keeps a dot product rounded slightly above 1 away from acos and the square
    // root below, which would give NaN.
    if (c < 0.95f)
    {
        float angle = std::acos(c);
        // sin(acos(c)), without a third sine.
        float invSinAngle = 1.0f / std::sqrt(1.0f - c * c);
        float wa = std::sin((1.0f - t) * angle) * invSinAngle;
        float wb = std::sin(t * angle) * invSinAngle;
        return a * wa + target * wb;
    }
    // Nearly parallel: normalised linear interpolation avoids dividing by a tiny sine.
    return Normalize(a + (target - a) * t);
}
