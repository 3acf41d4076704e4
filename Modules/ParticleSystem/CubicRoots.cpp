#include "Modules/ParticleSystem/CubicRoots.h"
#include "Runtime/Math/FloatConversion.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kCubicEpsilon = 1e-4;
constexpr float kQuadraticEpsilon = 1e-5f;
constexpr float kFourPi = 12.5663706143591729538f;

int QuadraticRoots(float a, float b, float c, float roots[2])
{
    if (std::fabs(a) < kQuadraticEpsilon)
    {
        if (std::fabs(b) > kQuadraticEpsilon)
        {
            roots[0] = -c / b;
            return 1;
        }
        return 0;
    }
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return 0;
    const float root = std::sqrt(disc);
    roots[0] = (root - b) / (2.0f * a);
    roots[1] = (-root - b) / (2.0f * a);
    return 2;
}
} // namespace

int CubicRoots(double k3, double k2, double k1, double k0, float roots[3])
{
    if (std::fabs(k3) < kCubicEpsilon)
        return QuadraticRoots(static_cast<float>(k2), static_cast<float>(k1), static_cast<float>(k0), roots);

    const double f = k2 / (3.0 * k3);
    const double g = k1 / (3.0 * k3) - f * f;
    const double h = g * g * g;
    const double q = k0 / (2.0 * k3) + f * f * f - (k1 / k3) * f / 2.0;
    double x1;
    if (h + q * q > 0.0)
    {
        // Of the two cube roots w (w and −g/w give the same root) take the one away from 0: for
        // q > 0 and g = 0 the other one is 0 and the root would be 0/0.
        const double d = std::sqrt(h + q * q);
        const double w = std::cbrt(q > 0.0 ? -d - q : d - q);
        x1 = w - f - g / w;
    }
    else
    {
        const double rho = std::sqrt(-h);
        if (rho == 0.0)
        {
            // h = q = 0: a triple root, where the trigonometric form divides by zero.
            x1 = -f;
        }
        else
        {
            // Rounding can take the cosine argument just past ±1.
            const double theta = std::acos(std::clamp(-q / rho, -1.0, 1.0));
            const double cubeRoot = std::cbrt(rho);
            const double m = cubeRoot - g / cubeRoot;
            const double a = m * std::cos(theta / 3.0) - f;
            const double b = m * std::cos((theta + static_cast<double>(kTwoPI)) / 3.0) - f;
            const double c = m * std::cos((theta + static_cast<double>(kFourPi)) / 3.0) - f;
            x1 = std::max(a, std::max(b, c));
        }
    }
    roots[0] = static_cast<float>(x1);

    // The other two roots from the deflated quadratic, |k3| keeping it quadratic.
    return 1 + QuadraticRoots(static_cast<float>(k3), static_cast<float>(x1 * k3 + k2),
                              static_cast<float>(x1 * k2 + k1 + x1 * x1 * k3), roots + 1);
}
