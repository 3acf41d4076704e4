#pragma once
// An image that owns its pixels; rows are tightly packed (width x bytes per pixel). The block is
// 16-byte aligned under the "NewDelete" label, rowBytes x height + 16 bytes long with the 16
// trailing bytes zeroed; images of a non-image format or a size below 1 have none.
#include "Runtime/Image/ImageReference.h"

class Image : public ImageReference
{
  public:
    Image() = default;
    Image(int32_t width, int32_t height, TextureFormat format);
    ~Image();

    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Keeps the block when it is large enough (exactly the new size with exactSize), else
    // replaces it with an uninitialised one.
    void Reshape(int32_t width, int32_t height, TextureFormat format, bool exactSize);
    // Reshape to the other's layout, then copy its pixels; nothing when other is this image.
    void Assign(const ImageReference& other, bool exactSize);

  private:
    void AllocatePixels();
    void FreePixels();
};
