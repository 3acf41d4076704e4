#pragma once
// How irradiance is stored in an output texel: RGB9e5 (shared exponent) or RGBM. RGBM in linear
// colour space decodes as 34.493244 x a^2.2 x rgb, in gamma space as 5 x a x rgb.
#include "Runtime/Math/Color.h"

#include <cstdint>

namespace Enlighten
{
void EncodeRgbm(const ColorRGBAf& irradiance, bool linearColourSpace, uint8_t* destination);
ColorRGBAf DecodeRgbm(const uint8_t* texel, bool linearColourSpace);
} // namespace Enlighten
