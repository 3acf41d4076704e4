/*
 * Manages the pixel block behind an image. The constructor and Reshape set the format and size
 * first, then AllocatePixels derives rowBytes and the block from those fields. Reshape keeps the
 * old block when the footprints allow it, and Assign builds on Reshape before copying. A layout
 * that cannot have pixels leaves data null.
 */
#include "Runtime/Image/Image.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Image/ImageOps.h"

#include <cstring>
#include <limits>

namespace
{
// Bytes of the layout as the reuse test counts them.
int64_t Footprint(int32_t width, int32_t height, TextureFormat format)
{
    const int64_t bytesPerPixel = GetBytesFromTextureFormat(format);
    return int64_t(height) * int64_t(width) * bytesPerPixel + bytesPerPixel;
}
} // namespace

Image::Image(int32_t width_, int32_t height_, TextureFormat format_)
{
    format = format_;
    width = width_;
    height = height_;
    AllocatePixels();
}

Image::~Image() { FreePixels(); }

void Image::AllocatePixels()
{
    const int64_t rowBytes64 = int64_t(width) * GetBytesFromTextureFormat(format);
    // A row longer than 2147483647 bytes gives 0, which the next test turns into an image without
    // pixels.
    rowBytes = rowBytes64 <= std::numeric_limits<int32_t>::max() ? int32_t(rowBytes64) : 0;
    if (!IsImageFormat(format) || width < 1 || height < 1 || rowBytes == 0)
        return;
    const size_t pixelBytes = size_t(rowBytes) * size_t(height);
    data = static_cast<uint8_t*>(
        VORUN_MALLOC_ALIGNED(kMemNewDelete, pixelBytes + size_t(GetImageAllocationPadding()), 16));
    std::memset(data + pixelBytes, 0, size_t(GetImageAllocationPadding()));
}

void Image::FreePixels()
{
    if (data != nullptr)
        VORUN_FREE(kMemNewDelete, data);
    data = nullptr;
}

void Image::Reshape(int32_t width_, int32_t height_, TextureFormat format_, bool exactSize)
{
    // Taken before the fields are overwritten. It measures the current shape, not the block, so
    // shrinking and then growing back replaces the block.
    const int64_t oldFootprint = data != nullptr ? Footprint(width, height, format) : -1;
    const int64_t newFootprint = Footprint(width_, height_, format_);
    format = format_;
    width = width_;
    height = height_;
    const int64_t rowBytes64 = int64_t(width_) * GetBytesFromTextureFormat(format_);
    const bool keeps = data != nullptr && IsImageFormat(format_) && width_ > 0 && height_ > 0 &&
                       (exactSize ? oldFootprint == newFootprint : oldFootprint >= newFootprint);
    if (keeps)
    {
        rowBytes = int32_t(rowBytes64);
        return;
    }
    FreePixels();
    AllocatePixels();
}

void Image::Assign(const ImageReference& other, bool exactSize)
{
    // Reshape could free the very pixels that are to be copied.
    if (&other == this)
        return;
    Reshape(other.width, other.height, other.format, exactSize);
    if (data != nullptr && other.data != nullptr)
        CopyFrom(other, kImageBlitCopy);
}
