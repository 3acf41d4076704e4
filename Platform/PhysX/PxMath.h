#pragma once
// The kit's value types: vectors, unit quaternions and rigid transforms, plain data in the
// engine's float precision.
#include <cmath>

namespace physx
{
struct PxVec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

struct PxQuat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
    // Within the kit's tolerance of unit length (|1 - |q|| < 1e-3, as the kit checks poses).
    bool isSane() const { return isFinite() && std::fabs(std::sqrt(x * x + y * y + z * z + w * w) - 1.0f) < 1e-3f; }
};

struct PxTransform
{
    PxVec3 p;
    PxQuat q;

    bool isValid() const { return p.isFinite() && q.isSane(); }
};
} // namespace physx
