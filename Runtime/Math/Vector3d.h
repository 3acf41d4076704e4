#pragma once
// A double-precision point for geometry that float rounding would spoil (fits, hull normals,
// matrix inverses); only the few operations those need.
#include "Runtime/Math/Vector3.h"

#include <cmath>

struct Vector3d
{
    double x, y, z;
};

inline Vector3d ToDouble(const Vector3f& v) { return {v.x, v.y, v.z}; }
inline Vector3d operator-(const Vector3d& a, const Vector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3d operator+(const Vector3d& a, const Vector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3d operator*(const Vector3d& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
inline double Dot(const Vector3d& a, const Vector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3d Cross(const Vector3d& a, const Vector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Magnitude(const Vector3d& v) { return std::sqrt(Dot(v, v)); }
