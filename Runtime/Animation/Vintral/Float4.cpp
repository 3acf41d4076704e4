#include "Runtime/Animation/Vintral/Float4.h"

namespace vintral
{
namespace
{
float SignedNearest(float x)
{
    const float magic = 8388608.0f;
    const float a = std::fabs(x);
    const float n = (a + magic) - magic;
    return std::copysign(n, x);
}
float QuarterTurnPolynomial(float y)
{
    const float y2 = y * y;
    return y * (6.283185f + y2 * (-41.34166f + y2 * (81.60182f + y2 * (-76.56862f + y2 * 39.657032f))));
}
} // namespace

void SinCos(float angle, float& sine, float& cosine)
{
    const float u = angle * 0.15915494f;
    cosine = QuarterTurnPolynomial(0.25f - std::fabs(u - SignedNearest(u)));
    const float s = u - 0.25f;
    sine = QuarterTurnPolynomial(0.25f - std::fabs(s - SignedNearest(s)));
}

float4 QuatFromEulerXYZ(const float4& angles)
{
    float sx, cx, sy, cy, sz, cz;
    SinCos(angles.x * 0.5f, sx, cx);
    SinCos(angles.y * 0.5f, sy, cy);
    SinCos(angles.z * 0.5f, sz, cz);
    return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
            cx * cy * cz + sx * sy * sz};
}
} // namespace vintral
