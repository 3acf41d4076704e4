#pragma once
// The one orientation table of cube faces, in face order +X, -X, +Y, -Y, +Z, -Z: for each face
// the world directions of its u (columns) and v (rows) axes and its normal. A texel at face
// coordinates (a, b) in -1..1 looks along n + a * u + b * v. Cube rendering, cube convolution and
// the projection of faces to spherical harmonics all read it.
#include "Runtime/Math/Vector3.h"

struct CubemapFaceAxes
{
    Vector3f u;
    Vector3f v;
    Vector3f n;
};

inline constexpr int kCubemapFaceCount = 6;
inline constexpr CubemapFaceAxes kCubemapFaceAxes[kCubemapFaceCount] = {
    {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
};
static_assert(sizeof(kCubemapFaceAxes) / sizeof(kCubemapFaceAxes[0]) == kCubemapFaceCount);
