/*
 * Evaluates the fit in thousands of kelvin, choosing the red and green formulas by side of the
 * white point, and blue separately.
 */
#include "Runtime/Math/ColorTemperature.h"

#include <algorithm>

namespace
{
// NaN clamps to 0 along with negative values.
float ClampChannel(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// The fit changes formulas at 6570 K, where the curve crosses white.
const float kWhitePointThousands = 6.57f;
} // namespace

ColorRGBAf ColorTemperatureToRGB(float kelvin)
{
    // NaN passes both limits, since its comparisons are false, and reaches ClampChannel through
    // every ratio.
    float t = kelvin < 1000.0f ? 1.0f : std::min(kelvin, 40000.0f) / 1000.0f;
    float t2 = t * t;

    float r, g, b;
    if (t < kWhitePointThousands)
    {
        r = 1.0f;
        g = (414.271f * t - 399.809f + 111.543f * t2) / (164.143f * t + 2779.24f + 84.7356f * t2);
    }
    else
    {
        r = (0.216422f * t + 1.35651f + 0.000633715f * t2) / (0.918711f * t - 3.24223f);
        g = (734.616f * t + 1370.38f + 0.689955f * t2) / (1699.87f * t - 4625.69f);
    }
    if (t > kWhitePointThousands)
        b = 1.0f;
    else
        b = (348.963f - 523.53f * t + 183.62f * t2) / (2848.82f - 214.52f * t + 78.8614f * t2);

    // The ratios can overshoot: at 6570 K red comes out near 1.004 before clamping.
    return ColorRGBAf(ClampChannel(r), ClampChannel(g), ClampChannel(b), 1.0f);
}
