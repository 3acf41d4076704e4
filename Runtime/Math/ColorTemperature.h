#pragma once
// The linear RGB tint of a black body at a colour temperature, for lights that are set by
// temperature (their colour is multiplied by it). Kelvin below 1000 count as 1000, above 40000
// as 40000; each channel is a fitted ratio of quadratics in kelvin / 1000, clamped to [0, 1].
#include "Runtime/Math/Color.h"

// Alpha is 1. A NaN temperature gives black rather than a NaN tint.
ColorRGBAf ColorTemperatureToRGB(float kelvin);
