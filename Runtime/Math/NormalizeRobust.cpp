/*
 * Scales by the largest magnitude before squaring, so the squares neither overflow nor vanish; the
 * second function turns the two scale factors into one reciprocal length.
 */
#include "Runtime/Math/NormalizeRobust.h"

#include <cmath>

Vector3f NormalizeRobust(const Vector3f& v, float& invScaledLength, float& maxComponent, float epsilon)
{
    Vector3f c = v;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(c[i]) <= epsilon)
            c[i] = 0.0f;
    }
    float ax = std::fabs(c.x);
    float ay = std::fabs(c.y);
    float az = std::fabs(c.z);
    int largest;
    if (ay > ax)
        largest = az > ay ? 2 : 1;
    else
        largest = az > ax ? 2 : 0;

    float m = std::fabs(c[largest]);
    // Strict comparisons give ties to the lower index, so an all-zero vector always selects index
    // 0 and the other indices need no test.
    if (largest == 0 && m <= 0.0f)
    {
        invScaledLength = 0.0f;
        maxComponent = 1.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    int i1 = (largest + 1) % 3;
    int i2 = (largest + 2) % 3;
    float a = c[i1] / m;
    float b = c[i2] / m;
    // The 1.0 is the largest component's own squared ratio, which keeps the sum between 1 and 3.
    double sum = static_cast<double>(a) * a + static_cast<double>(b) * b + 1.0;
    float g = static_cast<float>(1.0 / std::sqrt(sum));
    invScaledLength = g;
    maxComponent = m;

    Vector3f result;
    // m is a magnitude, so the sign has to be restored here; a and b kept theirs.
    result[largest] = c[largest] < 0.0f ? -g : g;
    result[i1] = a * g;
    result[i2] = b * g;
    return result;
}

Vector3f NormalizeRobustWithInvLength(const Vector3f& v, float& invLength, float epsilon)
{
    float invScaledLength;
    float maxComponent;
    Vector3f result = NormalizeRobust(v, invScaledLength, maxComponent, epsilon);
    invLength = invScaledLength / maxComponent;
    return result;
}
