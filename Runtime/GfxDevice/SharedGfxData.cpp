/*
 * Implements the last-release destruction of shared blocks and the layout of texture pixels in
 * memory. Images lie back to back, each starting with its largest mip, and views point into those
 * bytes without copying, so they are valid only while the record keeps its storage.
 */
#include "Runtime/GfxDevice/SharedGfxData.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>

void ReleaseSharedGfxData(SharedGfxData* data)
{
    // fetch_sub returns the count before the decrement, so 1 means this caller held the last
    // reference.
    if (data == nullptr || data->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Copied out first, because the label lives in the block being destroyed.
    const MemLabelId label = data->label;
    VORUN_DELETE(data, label);
}

SharedTextureData::SharedTextureData(MemLabelId inLabel, int32_t width_, int32_t height_, TextureFormat format_,
                                     int64_t imageSize_, int32_t imageCount_, int32_t mipCount_, uint32_t options)
    : SharedGfxData(inLabel), data(inLabel), width(width_), height(height_), format(format_), imageSize(imageSize_),
      imageCount(imageCount_), mipCount(mipCount_)
{
    if ((options & kAllocate) == 0)
        return;
    // Two images of 1000 bytes with 4-byte pixels take 2004 bytes, uninitialized unless the fill
    // below runs.
    data.resize_uninitialized(size_t(imageSize) * size_t(imageCount) + GetBytesPerPixelUncompressed(format));
    if ((options & kFillWithCD) != 0 && !data.empty())
        std::memset(data.data(), 0xCD, data.size());
}

SharedTextureData::SharedTextureData(MemLabelId inLabel, const SharedTextureData& source)
    : SharedGfxData(inLabel), data(inLabel), width(source.width), height(source.height), format(source.format),
      imageSize(source.imageSize), imageCount(source.imageCount), mipCount(source.mipCount)
{
    data.assign(source.data.begin(), source.data.end());
}

bool SharedTextureData::GetImage(int32_t image, int32_t mip, ImageReference& out) const
{
    if (IsCompressedTextureFormat(format) || data.empty())
        return false;
    // Halving stops at one pixel: 256 x 16 at mip 5 is 8 x 1.
    const int32_t mipWidth = std::max(width >> mip, 1);
    const int32_t mipHeight = std::max(height >> mip, 1);
    uint8_t* pixels =
        const_cast<uint8_t*>(data.data()) + image * imageSize + CalculateMipMapsSize(width, height, format, mip);
    out = ImageReference(mipWidth, mipHeight, int32_t(GetRowBytesFromWidthAndFormat(mipWidth, format)), format, pixels);
    return true;
}

bool SharedTextureData::EqualLayout(const SharedTextureData& other) const
{
    // Compares the shape only; pixels and labels may differ.
    return width == other.width && height == other.height && format == other.format && imageSize == other.imageSize &&
           imageCount == other.imageCount && mipCount == other.mipCount;
}

void SharedTextureData::AdoptExternalBytes(uint8_t* begin, uint8_t* end)
{
    data.clear_dealloc();
    data.assign_external(begin, end);
}

void SharedTextureData::InitPixelBuffer(MemLabelId inLabel)
{
    label = inLabel;
    // Resets the count outright, so no other holder may exist at this point.
    refCount.store(1, std::memory_order_relaxed);
    data = dynamic_array<uint8_t>(inLabel);
    width = height = 0;
    imageSize = 0;
    imageCount = mipCount = 0;
}
