#pragma once
// The look rotation the script API's LookAt and LookRotation share: the rotation that looks along
// `forward` with `up`, else (up parallel to forward) the one that turns the forward axis onto
// `forward`. False, with `out` untouched, when `forward` is too short to give a direction.
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

inline bool LookRotationWithFallback(const Vector3f& forward, const Vector3f& up, Quaternionf& out)
{
    constexpr float kMinimumLookLength = 0.00001f;
    Quaternionf rotation = Quaternionf::identity;
    if (!LookRotationToQuaternion(forward, up, &rotation))
    {
        const float length = Magnitude(forward);
        if (!(length > kMinimumLookLength))
            return false;
        Matrix3x3f turn;
        FromToRotation(Vector3f(0.0f, 0.0f, 1.0f), forward / length, turn);
        MatrixToQuaternion(turn, rotation);
    }
    out = rotation;
    return true;
}
