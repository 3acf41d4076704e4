#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>

// Library-free approximations so that whole poses convert with the same arithmetic in every
// lane. Accurate to about 1e-6 radians.

namespace
{
constexpr float kApproxPI = 3.14159274f;
constexpr float kApproxHalfPI = 1.57079637f;
// (2D)^2 at and above which the middle axis counts as locked.
constexpr float kVectorizedGimbalLock = 0.99999595f;

inline float CopySignOf(float magnitude, float signSource) { return signSource < 0.0f ? -magnitude : magnitude; }

// atan on [0, 1] by a minimax polynomial in u^2.
inline float AtanUnit(float u)
{
    float u2 = u * u;
    return u * (0.999999464f +
                u2 * (-0.333264589f +
                      u2 * (0.19881524f +
                            u2 * (-0.13487266f + u2 * (0.0838713571f + u2 * (-0.0370131433f + u2 * 0.0078625083f))))));
}

inline float AtanNonNegative(float u) { return u <= 1.0f ? AtanUnit(u) : kApproxHalfPI - AtanUnit(1.0f / u); }

inline float ApproxAtan2(float a, float b)
{
    float angle = AtanNonNegative(std::fabs(a) * (1.0f / std::fabs(b)));
    if (b < 0.0f)
        angle = kApproxPI - angle;
    return CopySignOf(angle, a);
}

inline float ApproxAsin(float s)
{
    return CopySignOf(AtanNonNegative(std::fabs(s) * (1.0f / std::sqrt(1.0f - s * s))), s);
}

// Axes of one rotation order: the one applied first, the middle one and the one applied last.
struct OrderAxes
{
    int first, middle, last;
    float middleSign;
};

constexpr OrderAxes kOrderAxes[kRotationOrderCount] = {
    {0, 1, 2, -1.0f}, // XYZ
    {0, 2, 1, 1.0f},  // XZY
    {1, 2, 0, -1.0f}, // YZX
    {1, 0, 2, 1.0f},  // YXZ
    {2, 0, 1, -1.0f}, // ZXY
    {2, 1, 0, 1.0f},  // ZYX
};
} // namespace

Vector4f QuaternionToEulerVectorized(const Quaternionf& q, RotationOrder order)
{
    int orderIndex = static_cast<int>(order);
    if (orderIndex < 0 || orderIndex >= kRotationOrderCount)
        orderIndex = kDefaultRotationOrder;
    const OrderAxes& axes = kOrderAxes[orderIndex];

    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z, ww = q.w * q.w;
    float xy = q.x * q.y, xz = q.x * q.z, xw = q.x * q.w;
    float yz = q.y * q.z, yw = q.y * q.w, zw = q.z * q.w;

    // Per axis, the atan2 arguments of the regular case; the middle axis's entries are unused.
    float num[3];
    float den[3];
    float d;
    switch (orderIndex)
    {
    case kOrderXYZ:
        d = xz - yw;
        num[0] = 2.0f * (yz + xw);
        den[0] = ww - xx - yy + zz;
        num[2] = 2.0f * (xy + zw);
        den[2] = ww + xx - yy - zz;
        break;
    case kOrderXZY:
        d = xy + zw;
        num[0] = 2.0f * (xw - yz);
        den[0] = ww - xx + yy - zz;
        num[1] = 2.0f * (yw - xz);
        den[1] = ww + xx - yy - zz;
        break;
    case kOrderYZX:
        d = xy - zw;
        num[0] = 2.0f * (yz + xw);
        den[0] = ww - xx + yy - zz;
        num[1] = 2.0f * (xz + yw);
        den[1] = ww + xx - yy - zz;
        break;
    case kOrderYXZ:
        d = yz + xw;
        num[1] = 2.0f * (yw - xz);
        den[1] = ww - xx - yy + zz;
        num[2] = 2.0f * (zw - xy);
        den[2] = ww - xx + yy - zz;
        break;
    case kOrderZYX:
        d = xz + yw;
        num[0] = 2.0f * (xw - yz);
        den[0] = ww - xx - yy + zz;
        num[2] = 2.0f * (zw - xy);
        den[2] = ww + xx - yy - zz;
        break;
    case kOrderZXY:
    default:
        d = yz - xw;
        num[1] = 2.0f * (xz + yw);
        den[1] = ww - xx - yy + zz;
        num[2] = 2.0f * (xy + zw);
        den[2] = ww - xx + yy - zz;
        break;
    }

    float twoD = 2.0f * d;
    float angles[3];
    if (twoD * twoD >= kVectorizedGimbalLock)
    {
        // The axis applied last is zeroed and the first absorbs the rest of the rotation.
        const float components[3] = {q.x, q.y, q.z};
        float c = components[axes.first];
        float other = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            if (i != axes.first)
                other += components[i] * components[i];
        }
        angles[axes.middle] = axes.middleSign * ApproxAsin(Clamp(twoD, -1.0f, 1.0f));
        angles[axes.last] = 0.0f;
        angles[axes.first] = ApproxAtan2(2.0f * c * q.w * other, (ww - c * c) * other);
    }
    else
    {
        angles[axes.middle] = axes.middleSign * ApproxAsin(twoD);
        angles[axes.first] = ApproxAtan2(num[axes.first], den[axes.first]);
        angles[axes.last] = ApproxAtan2(num[axes.last], den[axes.last]);
    }
    return Vector4f(angles[0], angles[1], angles[2], 0.0f);
}
