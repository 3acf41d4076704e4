#pragma once
// An image that owns its pixels; rows are tightly packed.
#include "Runtime/Image/ImageReference.h"

class Image : public ImageReference
{
  public:
    // Without pixels when the format has no bytes per pixel, a size is below 1 or the block
    // would not fit 32-bit row bytes.
    Image(int32_t width, int32_t height, TextureFormat format);
    ~Image();

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
};
