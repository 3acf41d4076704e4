#pragma once
// Copying a level into a larger, padded buffer: compressed levels block row by block row, plain
// images by repeating their edge pixels. Any thread owning the pixels.
#include "Runtime/Image/ImageReference.h"

#include <cstdint>

// Copies the block rows of a width x height compressed level into a buffer laid out for
// destinationWidth x destinationHeight; with zeroFill the rest of the buffer is zeroed.
void CopyCompressedRowsPadded(TextureFormat format, const uint8_t* source, int32_t width, int32_t height,
                              uint8_t* destination, int32_t destinationWidth, int32_t destinationHeight, bool zeroFill);

// Fills the image outside its top-left validWidth x validHeight rectangle with edge pixels.
void PadImageEdges(const ImageReference& image, int32_t validWidth, int32_t validHeight);
