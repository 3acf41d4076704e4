/*
 * Converts each image and mip level of an upload command into its two target images.
 * ConvertTextureDataJob describes the pixels as a ConversionSource, decrunching them first if
 * needed, and calls ConvertLevel per level. That picks the source level with
 * GetConversionSourceMip, decodes it if it is compressed, scales it into the second target and
 * copies it padded into the first. Levels which the source data does not fully hold are skipped,
 * leaving their target memory as it was.
 */
#include "Runtime/Graphics/Texture/ConvertTextureDataJob.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/Texture/TextureDecrunch.h"
#include "Runtime/Image/ImagePadding.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// The position of the highest set bit: 6 has a bit width of 3 and gives 2. Values below 1 count as
// 1 and give 0.
int32_t FloorLog2(int32_t value) { return int32_t(std::bit_width(uint32_t(std::max(value, 1)))) - 1; }

int32_t LevelSize(int32_t size, int32_t mip) { return std::max(size >> mip, 1); }

// One level of the source as plain pixels: a view of the data, or its blocks decoded into
// `storage` as RGBA32. Empty when the format has no CPU decoder.
ImageReference DecodeSourceLevel(const uint8_t* level, int64_t available, int32_t width, int32_t height,
                                 TextureFormat format, dynamic_array<uint8_t>& storage)
{
    // The const_cast is needed because an image reference takes a writable pointer; ConvertLevel
    // uses the result only as a source.
    if (!IsCompressedTextureFormat(format))
        return ImageReference(width, height, width * GetBytesFromTextureFormat(format), format,
                              const_cast<uint8_t*>(level));
    // Blocks are decoded whole, so the storage is rounded up to multiples of 4: a 9x9 level gets
    // 12x12 pixels. The returned image is still 9 wide, with rows 12 * 4 = 48 bytes apart.
    const int32_t blockWidth = (width + 3) / 4 * 4;
    const int32_t blockHeight = (height + 3) / 4 * 4;
    storage.resize_initialized(size_t(blockWidth) * size_t(blockHeight) * 4, 0);
    if (available <= 0 || !DecompressNativeTextureFormat(format, kTexFormatRGBA32, width, height, level,
                                                         size_t(available), blockWidth, blockHeight, storage.data()))
        return ImageReference();
    return ImageReference(width, height, blockWidth * 4, kTexFormatRGBA32, storage.data());
}

// Borrowed pixels: images follow each other `imageSize` bytes apart, each with its mip chain from
// the largest level down. `size` covers all images together.
struct ConversionSource
{
    const uint8_t* data = nullptr;
    int64_t imageSize = 0;
    int64_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipCount = 1;
    TextureFormat format = kTexFormatRGBA32;

    // Does no bounds check; the caller compares Available with the level's size before reading.
    const uint8_t* Level(int32_t image, int32_t mip) const
    {
        return data + image * imageSize + (mip > 0 ? CalculateMipMapsSize(width, height, format, mip) : 0);
    }
    int64_t Available(const uint8_t* level) const { return data + size - level; }
};

// The first target's size sets the level size for both targets, while each target's offsets come
// from its own size and format.
void ConvertLevel(const ConversionSource& source, int32_t image, int32_t mip, int32_t usageMode,
                  AsyncUploadConvertedImage (&targets)[2])
{
    const AsyncUploadConvertedImage& first = targets[0];
    const int32_t width = LevelSize(first.width, mip);
    const int32_t height = LevelSize(first.height, mip);
    const int32_t sourceMip = GetConversionSourceMip(source.width, source.height, width, height, source.mipCount);
    const int32_t sourceWidth = LevelSize(source.width, sourceMip);
    const int32_t sourceHeight = LevelSize(source.height, sourceMip);
    const uint8_t* level = source.Level(image, sourceMip);
    if (source.Available(level) < CalculateImageSize(sourceWidth, sourceHeight, source.format))
        return;
    dynamic_array<uint8_t> storage(kMemTempJobAlloc);
    const ImageReference decoded =
        DecodeSourceLevel(level, source.Available(level), sourceWidth, sourceHeight, source.format, storage);
    if (usageMode != 6)
    {
        const AsyncUploadConvertedImage& second = targets[1];
        uint8_t* out = second.data + image * second.imageSize +
                       (mip > 0 ? CalculateMipMapsSize(second.width, second.height, second.format, mip) : 0);
        const ImageReference target(width, height, width * GetBytesFromTextureFormat(second.format), second.format,
                                    out);
        // The target is the whole level, so a source of another size is stretched over it.
        CopyImagePixels(target, 0, 0, decoded, false, 2, false);
    }
    uint8_t* out = first.data + image * first.imageSize +
                   (mip > 0 ? CalculateMipMapsSize(first.width, first.height, first.format, mip) : 0);
    if (IsCompressedTextureFormat(first.format))
    {
        // Copies the stored blocks, not the decoded pixels, so the first image keeps its
        // compressed format.
        CopyCompressedRowsPadded(first.format, level, sourceWidth, sourceHeight, out, width, height, true);
        return;
    }
    const ImageReference target(width, height, width * GetBytesFromTextureFormat(first.format), first.format, out);
    // Clipping the target to the source's size makes this a one-to-one copy without scaling. A 3x3
    // source in a 4x4 level fills columns and rows 0 to 2, and the padding then repeats number 2
    // into number 3.
    CopyImagePixels(target.ClipRect(0, 0, sourceWidth, sourceHeight), 0, 0, decoded, false, 0, false);
    PadImageEdges(target, std::min(sourceWidth, width), std::min(sourceHeight, height));
}
} // namespace

int32_t GetConversionSourceMip(int32_t sourceWidth, int32_t sourceHeight, int32_t width, int32_t height,
                               int32_t mipCount)
{
    // The larger of the two differences wins: 64x16 to 8x8 gives 6 - 3 = 3 and 4 - 3 = 1, so level
    // 3. A larger target gives a negative difference, which the 0 turns into the top level.
    const int32_t down =
        std::max({0, FloorLog2(sourceWidth) - FloorLog2(width), FloorLog2(sourceHeight) - FloorLog2(height)});
    return std::min(down, std::max(mipCount - 1, 0));
}

void ConvertTextureDataJob(void* userData)
{
    auto& command = *static_cast<AsyncUploadCommand*>(userData);
    if (command.data == nullptr || command.width <= 0 || command.height <= 0)
        return;
    ConversionSource source;
    source.data = command.data;
    source.imageSize = int64_t(command.imageSize);
    // A negative image count becomes a size of 0, so that no level passes the check in
    // ConvertLevel.
    source.size = int64_t(command.imageSize) * std::max(command.imageCount, 0);
    source.width = command.width;
    source.height = command.height;
    source.mipCount = command.GetMipCount();
    source.format = command.format;
    uint8_t* decrunched = nullptr;
    if (IsCrunchedTextureFormat(command.format))
    {
        uint32_t size = uint32_t(std::min<uint64_t>(command.imageSize, UINT32_MAX));
        decrunched = DecrunchTextureData(command.data, size, source.format, source.mipCount, command.width,
                                         command.height, std::max(command.imageCount, 1), kMemTempAlloc);
        if (decrunched == nullptr)
        {
            ErrorString("Decrunching failed.");
            return;
        }
        // From here on the source is the decrunched buffer, so its size and the distance between
        // images must be replaced along with the pointer.
        source.data = decrunched;
        source.size = size;
        source.imageSize = size / std::max(command.imageCount, 1);
    }
    for (int32_t image = 0; image < command.converted[0].imageCount; ++image)
        for (int32_t mip = 0; mip < command.GetMipCount(); ++mip)
            ConvertLevel(source, image, mip, command.GetUsageMode(), command.converted);
    // Freed only after the last level, since the source points into this buffer, and with the
    // label it was allocated with.
    if (decrunched != nullptr)
        FreeWithLabel(decrunched, kMemTempAlloc);
}
