#pragma once

#include "Runtime/Math/Vector4.h"

// Pseudo-inverse of a 3x3 matrix given as three columns of four floats (the fourth lane is
// ignored and written as 0). Singular values below 1e-6 count as zero, so it never fails;
// used where a matrix may be singular (skinning roots, particle meshes).
void SVDInverse3x3(const Vector4f a[3], Vector4f out[3]);
