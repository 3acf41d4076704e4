/*
 * Unpacks Crunch containers into plain block-compressed mip chains. The first overload works on
 * raw bytes: it opens the container, checks it against the sizes asked for and unpacks level by
 * level into a new buffer. The second wraps it for shared texture records and copies the result
 * into the destination. Failures are logged, apart from a buffer that can not be allocated, which
 * the raw overload reports by null alone.
 */
#include "Runtime/Graphics/Texture/TextureDecrunch.h"

#include "Platform/Crunch/Crunch.h"
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The texture format of a container's block format; -1 for the ones the engine does not load.
TextureFormat TextureFormatOfCrunch(uint32_t format)
{
    switch (format)
    {
    case Crunch::kFormatDXT1: return kTexFormatDXT1;
    case Crunch::kFormatDXT3: return kTexFormatDXT3;
    case Crunch::kFormatDXT5: return kTexFormatDXT5;
    case Crunch::kFormatETC1: return kTexFormatETC_RGB4;
    case Crunch::kFormatETC2A: return kTexFormatETC2_RGBA8;
    default: return TextureFormat(-1);
    }
}

// Ends the context on every early return. The success path clears the pointer and ends it by hand,
// so it is not ended twice.
struct ContextEnd
{
    Crunch::UnpackContext* context;
    ~ContextEnd()
    {
        if (context != nullptr)
            Crunch::EndUnpacking(context);
    }
};
} // namespace

TextureFormat GetDecrunchedTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatDXT1Crunched: return kTexFormatDXT1;
    case kTexFormatDXT5Crunched: return kTexFormatDXT5;
    case kTexFormatETC_RGB4Crunched: return kTexFormatETC_RGB4;
    case kTexFormatETC2_RGBA8Crunched: return kTexFormatETC2_RGBA8;
    default: return format;
    }
}

// On entry size is the container's length, on success the length of the decoded data; format
// becomes the decoded format. The caller owns the returned buffer and frees it with the same
// label. A refused container can still have changed format, so callers should not rely on it after
// null.
uint8_t* DecrunchTextureData(const uint8_t* data, uint32_t& size, TextureFormat& format, int32_t mipCount,
                             int32_t width, int32_t height, int32_t imageCount, MemLabelId label)
{
    ContextEnd end{Crunch::BeginUnpacking(data, size)};
    Crunch::TextureInfo info;
    // Tells the library which struct it is about to fill, so it has to be set before the query.
    info.structSize = sizeof(Crunch::TextureInfo);
    if (end.context == nullptr || !Crunch::GetTextureInfo(end.context, info))
    {
        ErrorString("Failed getting crunch texture info.");
        return nullptr;
    }
    if (info.userData0 != 1)
    {
        ErrorString("The texture could not be loaded because it has been encoded with an older version of Crunch. "
                    "This can happen when loading AssetBundles containing Crunch-compressed textures built with "
                    "Vorun version prior to 2017.3");
        return nullptr;
    }
    const TextureFormat decrunched = TextureFormatOfCrunch(info.format);
    // A texture that asks for a crunched format must get its exact counterpart, so DXT1Crunched
    // with a DXT5 container is refused. A plain format accepts whatever the container holds.
    const bool formatAsked = IsCrunchedTextureFormat(format);
    const bool formatAgrees = !formatAsked || GetDecrunchedTextureFormat(format) == decrunched;
    if (decrunched != TextureFormat(-1))
        format = decrunched;
    // The container must describe what the texture asks for, or the levels would not fit.
    if (decrunched == TextureFormat(-1) || !formatAgrees || int64_t(info.width) != width ||
        int64_t(info.height) != height || int64_t(info.levels) != mipCount || int64_t(info.faces) != imageCount ||
        mipCount < 1 || imageCount < 1)
    {
        ErrorString("Failed getting crunch texture info.");
        return nullptr;
    }
    // Uses the decoded format set above. An 8x8 DXT1 chain of four levels is 32 + 8 + 8 + 8 = 56
    // bytes, as the levels below 4x4 still fill a whole block.
    const int64_t chainSize = CalculateMipMapsSize(width, height, format, mipCount);
    const int64_t total = chainSize * imageCount;
    uint8_t* buffer = static_cast<uint8_t*>(
        AllocateWithLabel(size_t(total), 16, label, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (buffer == nullptr)
        return nullptr;
    std::vector<void*> destinations(static_cast<size_t>(imageCount));
    int64_t levelOffset = 0;
    int32_t levelWidth = width;
    int32_t levelHeight = height;
    for (int32_t level = 0; level < mipCount; ++level)
    {
        const int64_t levelSize = CalculateImageSize(levelWidth, levelHeight, format);
        // The library unpacks one level for all images at once, while the buffer keeps each
        // image's chain together. With the 56-byte chain above, level 1 of image 1 lands at 56 +
        // 32 = 88.
        for (int32_t image = 0; image < imageCount; ++image)
            destinations[size_t(image)] = buffer + image * chainSize + levelOffset;
        // Bytes in one row of blocks, rounded up: widths 8, 4, 2 and 1 give 2, 1, 1 and 1 blocks.
        const uint32_t rowPitch = uint32_t((levelWidth + 3) / 4) * info.bytesPerBlock;
        if (!Crunch::UnpackLevel(end.context, destinations.data(), uint32_t(levelSize), rowPitch, uint32_t(level)))
        {
            VORUN_FREE(label, buffer);
            ErrorString("Failed unpacking crunch mip level.");
            return nullptr;
        }
        levelOffset += levelSize;
        levelWidth = std::max(levelWidth / 2, 1);
        levelHeight = std::max(levelHeight / 2, 1);
    }
    // Taken out of the guard so that the result of ending can be checked; a failure here still
    // discards the decoded buffer.
    Crunch::UnpackContext* context = end.context;
    end.context = nullptr;
    if (!Crunch::EndUnpacking(context))
    {
        VORUN_FREE(label, buffer);
        ErrorString("Failed crunch end.");
        return nullptr;
    }
    size = uint32_t(total);
    return buffer;
}

// Copies the description first and lets the raw overload replace the format. On failure the
// destination keeps that description without new pixels, so its contents count only when true is
// returned.
bool DecrunchTextureData(SharedTextureData& destination, const SharedTextureData& source)
{
    destination.format = source.format;
    destination.width = source.width;
    destination.height = source.height;
    destination.mipCount = source.mipCount;
    destination.imageCount = source.imageCount;
    // The stored container; the record's spare bytes are not part of it.
    const uint64_t stored =
        std::min<uint64_t>(uint64_t(std::max<int64_t>(source.imageSize, 0)) * uint64_t(std::max(source.imageCount, 1)),
                           source.data.size());
    // The byte count is limited by both the record's sizes and its real buffer, so a record that
    // claims too much is not read past its end.
    uint32_t size = uint32_t(std::min<uint64_t>(stored, UINT32_MAX));
    uint8_t* bytes = DecrunchTextureData(source.data.data(), size, destination.format, source.mipCount, source.width,
                                         source.height, std::max(source.imageCount, 1), kMemTempAlloc);
    if (bytes == nullptr)
    {
        ErrorString("Decrunching failed.");
        return false;
    }
    // The size now holds the decoded length. The pixels are copied out of the temporary buffer,
    // which is then freed under the label it was allocated with.
    destination.data.resize_uninitialized(size);
    std::memcpy(destination.data.data(), bytes, size);
    FreeWithLabel(bytes, kMemTempAlloc);
    // Size per image, not in total: two images of 56 bytes give 112 / 2 = 56. An image count of
    // zero is treated as one throughout.
    destination.imageSize = size / std::max(source.imageCount, 1);
    return true;
}
