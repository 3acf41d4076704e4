#include "Runtime/Math/ColorSpaceConversion.h"

#include <atomic>
#include <cmath>

namespace
{
// Written on the main thread while settings load; read from render and job threads. A plain
// value with no ordering against other data is all readers need.
std::atomic<int32_t> g_ActiveColorSpace{kUninitializedColorSpace};
} // namespace

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 2.2f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return 12.92f * value;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 0.4166667f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    return std::pow(value, 0.45454547f);
}

ColorRGBAf GammaToLinearSpace(const ColorRGBAf& color)
{
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

ColorRGBAf LinearToGammaSpace(const ColorRGBAf& color)
{
    return ColorRGBAf(LinearToGammaSpace(color.r), LinearToGammaSpace(color.g), LinearToGammaSpace(color.b), color.a);
}

int32_t GetActiveColorSpace() { return g_ActiveColorSpace.load(std::memory_order_relaxed); }

void SetActiveColorSpace(int32_t colorSpace) { g_ActiveColorSpace.store(colorSpace, std::memory_order_relaxed); }
