/*
 * Packs a colour into four RGBM bytes and unpacks it again, with the range and the alpha curve
 * picked by the colour space flag. Both directions work out the scale from the stored alpha byte,
 * so the decoder must be given the same flag that was used to encode.
 */
#include "Platform/Enlighten/EnlightenOutputEncoding.h"

#include <algorithm>
#include <cmath>

namespace Enlighten
{
namespace
{
constexpr float kRangeLinear = 34.493244f;
constexpr float kRangeGamma = 5.0f;
constexpr float kGamma = 2.2f;

} // namespace

void EncodeRgbm(const ColorRGBAf& irradiance, bool linearColourSpace, uint8_t* destination)
{
    const float range = linearColourSpace ? kRangeLinear : kRangeGamma;
    const float r = std::max(irradiance.r, 0.0f), g = std::max(irradiance.g, 0.0f), b = std::max(irradiance.b, 0.0f);
    const float largest = std::min(std::max(r, std::max(g, b)), range);
    if (!(largest > 0.0f))
    {
        destination[0] = destination[1] = destination[2] = destination[3] = 0;
        return;
    }
    // The multiplier is rounded up so that rgb stays within 1.
    float m = largest / range;
    if (linearColourSpace)
        m = std::pow(m, 1.0f / kGamma);
    // The lower bound of 1 keeps scale above zero for the divisions below. In gamma space (0.5,
    // 0.25, 0.125) gives m = 0.1 and 25.5 before rounding, so a is 26, scale about 0.51 and red
    // about 0.98.
    const uint8_t a = uint8_t(std::clamp(int(std::ceil(m * 255.0f)), 1, 255));
    const float am = float(a) / 255.0f;
    const float scale = linearColourSpace ? kRangeLinear * std::pow(am, kGamma) : kRangeGamma * am;
    destination[0] = NormalizedFloatToByte(r / scale);
    destination[1] = NormalizedFloatToByte(g / scale);
    destination[2] = NormalizedFloatToByte(b / scale);
    destination[3] = a;
}

ColorRGBAf DecodeRgbm(const uint8_t* texel, bool linearColourSpace)
{
    const float am = float(texel[3]) / 255.0f;
    const float scale = linearColourSpace ? kRangeLinear * std::pow(am, kGamma) : kRangeGamma * am;
    return {texel[0] / 255.0f * scale, texel[1] / 255.0f * scale, texel[2] / 255.0f * scale, 1.0f};
}
} // namespace Enlighten
