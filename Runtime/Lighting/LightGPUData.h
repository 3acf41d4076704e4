#pragma once
// The 16 floats shaders read of one light, precomputed whenever the light changes so that draws
// only copy them: position or direction, forward axis, colour, range, 25 / range^2, spot angle
// and the light type.
#include "Runtime/Math/Vector4.h"

struct LightGPUData
{
    Vector4f position;
    Vector4f direction;
    Vector4f color;
    float range;
    float attenuationScale;
    float spotAngle;
    float type;
};
static_assert(sizeof(LightGPUData) == 16 * sizeof(float));
