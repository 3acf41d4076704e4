#pragma once
// The GI meta-pass images after rendering: empty texels (alpha 0) filled from their covered
// neighbours, then 2 x 2 box downsampling. Texels are RGBA8 (alpha last) or four IEEE half
// floats. Any thread; the caller owns every buffer.
#include <cstdint>

// width x height texels of the image are dilated `dilationPasses` times, then halved
// `downsampleSteps` times (integer division); the final image goes to the destination. With a
// chart-id image (one per texel), only neighbours of the texel's own chart count.
void DilateAndDownsampleRGBA8(const uint8_t* image, int32_t width, int32_t height, int32_t downsampleSteps,
                              int32_t dilationPasses, uint8_t* destination, const int32_t* chartIds);
void DilateAndDownsampleRGBAHalf(const uint16_t* image, int32_t width, int32_t height, int32_t downsampleSteps,
                                 int32_t dilationPasses, uint16_t* destination, const int32_t* chartIds);
