#include "Runtime/Image/Image.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>
#include <limits>

namespace
{
// Zeroed bytes after the last row let vector code read a little past the end.
constexpr size_t kTrailingBytes = 16;
} // namespace

Image::Image(int32_t width_, int32_t height_, TextureFormat format_)
{
    format = format_;
    width = width_;
    height = height_;
    uint32_t bytesPerPixel = GetBytesFromTextureFormat(format_);
    int64_t rowBytes64 = static_cast<int64_t>(width_) * bytesPerPixel;
    if (bytesPerPixel == 0 || width_ < 1 || height_ < 1 || rowBytes64 > std::numeric_limits<int32_t>::max())
        return;
    rowBytes = static_cast<int32_t>(rowBytes64);
    size_t pixelBytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(height_);
    data = static_cast<uint8_t*>(VORUN_MALLOC_ALIGNED(kMemNewDelete, pixelBytes + kTrailingBytes, 16));
    std::memset(data + pixelBytes, 0, kTrailingBytes);
}

Image::~Image()
{
    if (data != nullptr)
        VORUN_FREE(kMemNewDelete, data);
}
