#pragma once
// The light-probe block that stands in where a renderer has no probe data: seven float4 in the
// order SHAr, SHAg, SHAb, SHBr, SHBg, SHBb, SHC, all zero except the last component of SHC.
#include "Runtime/Math/Vector4.h"

inline constexpr Vector4f DefaultLightProbeCoefficients[7] = {
    Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0),
    Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 1),
};
