#pragma once
// The four-float vectors with which shaders decode a texture's colours for its usage mode (the
// "m_LightmapFormat" of a texture): double-LDR (1, 7), RGBM (2, 5, 9), plain normal map (4) and
// no decoding (every other value). Any thread.
#include "Runtime/Math/Vector4.h"

#include <cstdint>

// linear: the decode vector for linear colour space.
Vector4f GetTextureDecodeValues(int32_t usageMode, bool linear);
// With an intensity folded into x: textureLinear is the texture's linear flag when the active
// colour space is linear (else false), colorSpace the active colour space.
Vector4f GetTextureDecodeValuesWithIntensity(int32_t usageMode, bool textureLinear, int32_t colorSpace,
                                             float intensity);
