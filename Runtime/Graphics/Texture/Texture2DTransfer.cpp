// The serialized form of Texture2D, version 2 (version 1 stored `m_MipMap` for the mip count).
// Reading checks the stored sizes against the sizes, format, mips and count; a texture whose
// stored sizes disagree keeps no data.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/Texture/GLTextureSettingsTransfer.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TexturePixelByteOrder.h"
#include "Runtime/Serialize/Transfer/TransferKinds.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <type_traits>

namespace
{
// The bytes one image with its chain must hold; -1 when the sizes make no valid texture.
int64_t ExpectedImageSize(int32_t width, int32_t height, TextureFormat format, int32_t mipCount)
{
    // A side of zero passes here and is left to the caller, which accepts image data only for
    // sides above zero.
    if (width < 0 || height < 0 || width > Texture2D::kMaxSize || height > Texture2D::kMaxSize ||
        !IsValidTextureFormat(format) || mipCount < 1 || mipCount > 32)
        return -1;
    // Crunched data is one container whose size only its decrunching checks.
    if (IsCrunchedTextureFormat(format))
        return 0;
    // A 2x2 RGBA32 image needs 16 bytes with one level and 16 + 4 = 20 with two.
    return mipCount > 1 ? CalculateMipMapsSize(width, height, format, mipCount)
                        : CalculateImageSize(width, height, format);
}
} // namespace

// One body serves reading and writing, so the order of the Transfer calls is the stored layout: a
// field moved or added on one side only would shift what comes after it. Compile-time branches
// pick the steps that belong to one direction, and a remapping pass goes no further than the
// version.
template <typename TransferFunction> void TransferTexture2DLayout(Texture2D& texture, TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsRemapping())
    {
        return;
    }
    else
    {
        const SharedTextureData* data = texture.m_TexData;
        int32_t width = data != nullptr ? data->width : 0;
        int32_t height = data != nullptr ? data->height : 0;
        int32_t completeImageSize = data != nullptr ? int32_t(data->imageSize) : 0;
        int32_t format = data != nullptr ? int32_t(data->format) : 0;
        int32_t mipCount = data != nullptr ? data->mipCount : 1;
        int32_t imageCount = data != nullptr ? data->imageCount : 0;
        if constexpr (TransferFunction::IsReading())
        {
            // Reading starts from the values of an empty texture, so the data the object still
            // holds cannot leak into the sizes that are checked below.
            width = height = completeImageSize = format = imageCount = 0;
            mipCount = 1;
        }
        transfer.Transfer("m_Width", width, 0x10);
        transfer.Transfer("m_Height", height, 0x10);
        transfer.Transfer("m_CompleteImageSize", completeImageSize, 0x10);
        transfer.Transfer("m_TextureFormat", format, 0x1);
        bool legacyMipMap = false;
        bool readLegacy = false;
        // Only the type-tree reader is asked for the stored version. Other transfers always use
        // m_MipCount.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
            readLegacy = transfer.StoredVersionAtMost(1);
        if (readLegacy)
            transfer.Transfer("m_MipMap", legacyMipMap);
        else
            transfer.Transfer("m_MipCount", mipCount, 0x10);
        transfer.Transfer("m_IsReadable", texture.m_IsReadable);
        // The flag before this is a single bool; aligning puts the integer that follows on its
        // boundary, and both directions must do it.
        transfer.Align();
        transfer.Transfer("m_ImageCount", imageCount, 0x10);
        transfer.Transfer("m_TextureDimension", texture.m_TextureDimension, 0x1);
        transfer.Transfer("m_TextureSettings", texture.m_TextureSettings);
        transfer.Transfer("m_LightmapFormat", texture.m_LightmapFormat);
        transfer.Transfer("m_ColorSpace", texture.m_ColorSpace);

        // A texture whose pixels stay in the resource file writes none inline.
        int32_t byteCount = texture.m_StreamData.path.empty() ? int32_t(int64_t(imageCount) * completeImageSize) : 0;
        // Two images of 64 bytes write a count of 128. When reading, the count is compared with
        // the sizes before any of the bytes are used.
        transfer.TransferTypelessSize("image data", byteCount, 0x1);
        if constexpr (TransferFunction::IsReading())
        {
            const TextureFormat textureFormat = TextureFormat(format);
            if (readLegacy)
            {
                // The old form stored only whether mips exist, so their number is worked out from
                // the device size. Where 100x50 is padded to 128x64, that gives 8 levels, from 128
                // down to 1.
                const int32_t gpuWidth = GetGPUSize(width, legacyMipMap, textureFormat);
                const int32_t gpuHeight = GetGPUSize(height, legacyMipMap, textureFormat);
                mipCount = legacyMipMap ? CalculateMipMapCount3D(uint32_t(gpuWidth), uint32_t(gpuHeight), 1) : 1;
            }
            // The old device texture and pixels go before the new sizes are stored, while the
            // members still describe them.
            texture.UnloadFromGfxDevice(false);
            texture.ReleaseTextureData();
            texture.m_StreamInOtherByteOrder = false;
            texture.m_Width = width;
            texture.m_Height = height;
            texture.m_TextureFormat = textureFormat;
            texture.m_CompleteImageSize = completeImageSize;
            texture.m_ImageCount = imageCount;
            texture.SetMipCount(mipCount);
            const int64_t expected = ExpectedImageSize(width, height, textureFormat, mipCount);
            // Crunched images are containers of their stored size, never empty.
            const bool crunchedFormat = IsCrunchedTextureFormat(textureFormat);
            // The expected size is 0 for a crunched format with valid sizes and -1 for invalid
            // ones, so this test also keeps the range checks for crunched data.
            const bool crunched = crunchedFormat && expected == 0 && completeImageSize > 0;
            const int64_t imageBytes = int64_t(imageCount) * completeImageSize;
            // No bytes inline: the stream that follows must hold them (checked once it is read).
            const bool maybeStreamed = byteCount == 0 && imageBytes > 0;
            // For two 4x4 RGBA32 images without mips, each image must store 64 bytes, and the
            // inline count must be 128, or 0 if a stream is to supply them.
            const bool sizesAgree = (crunchedFormat ? crunched : expected >= 0 && completeImageSize == expected) &&
                                    imageCount >= 0 && (imageBytes == int64_t(byteCount) || maybeStreamed);
            // A texture saved without any pixels has all of these at zero. It takes the same path
            // as bad data but logs nothing.
            const bool empty = width == 0 && height == 0 && byteCount == 0 && imageCount == 0;
            const bool valid = byteCount >= 0 && imageCount >= 1 && width > 0 && height > 0 && sizesAgree;
            if (!valid)
            {
                if (!empty)
                    ErrorString(
                        FormatString("Texture2D '%s' stores %d bytes of image data where %dx%d format %d with %d "
                                     "mips and %d images need other sizes; its data is dropped",
                                     texture.GetName(), byteCount, width, height, format, mipCount, imageCount)
                            .c_str());
                // The bytes are passed over even though they are dropped, because m_StreamData
                // comes after them in the file. A negative count is treated as zero.
                transfer.TransferTypelessBytes(std::max(byteCount, 0), nullptr);
                texture.m_Width = texture.m_Height = 0;
                texture.m_CompleteImageSize = texture.m_ImageCount = 0;
                texture.SetMipCount(1);
                // This comes after the sizes are reset, so the derived sizes belong to the empty
                // texture.
                texture.SetGPUSizeAndTexelSize(false);
                transfer.TransferStreamingInfo("m_StreamData", texture.m_StreamData);
                return;
            }
            texture.SetGPUSizeAndTexelSize(mipCount > 1);
            const MemLabelId label = texture.GetTextureDataLabel();
            const auto makeData = [&]
            {
                texture.m_TexData =
                    VORUN_NEW(SharedTextureData, label)(label, width, height, textureFormat, completeImageSize,
                                                        imageCount, mipCount, SharedTextureData::kAllocate);
            };
            // Streamed pixels get no memory yet, since the stream's own size has not been read or
            // checked at this point.
            const bool streamed = byteCount == 0 && imageCount > 0 && completeImageSize > 0;
            if (!streamed)
                makeData();
            uint8_t none = 0;
            // With no inline bytes there may be no data object, so the call gets the address of a
            // dummy byte instead of a null pointer.
            transfer.TransferTypelessBytes(byteCount, byteCount > 0 ? texture.m_TexData->data.data() : &none);
            bool otherByteOrder = false;
            if constexpr (std::is_same_v<TransferFunction, TypeTreeCheckedRead>)
                otherByteOrder = transfer.SwapsEndian();
            // Inline pixels are put into this machine's byte order at once. Streamed ones are
            // handled after they are loaded, or the flag below records that they still need it.
            if (otherByteOrder && !streamed)
                SwapTexturePixelBytes(texture.m_TexData->data.data(), size_t(byteCount), textureFormat);
            // The resource file keeps the pixels in the byte order of the file that names it.
            texture.m_StreamInOtherByteOrder = streamed && otherByteOrder;
            if (streamed)
            {
                // The length accepted provisionally above is settled here: the stream must name a
                // file and hold exactly the bytes of all images, or the texture is reset to empty.
                transfer.TransferStreamingInfo("m_StreamData", texture.m_StreamData);
                if (texture.m_StreamData.path.empty() || int64_t(texture.m_StreamData.size) != imageBytes)
                {
                    ErrorString(FormatString("Texture2D '%s' keeps no image data inline and its stream holds %u bytes "
                                             "where %lld are needed; its data is dropped",
                                             texture.GetName(), texture.m_StreamData.size, (long long)imageBytes)
                                    .c_str());
                    texture.m_StreamData = StreamingInfo();
                    texture.m_Width = texture.m_Height = 0;
                    texture.m_CompleteImageSize = texture.m_ImageCount = 0;
                    texture.SetMipCount(1);
                    texture.SetGPUSizeAndTexelSize(false);
                }
                else if (!texture.HasStreamedImageData(transfer))
                {
                    // Pixels are allocated and loaded now only if HasStreamedImageData returned
                    // false. Otherwise the texture keeps its sizes and stream entry with no pixels
                    // in memory.
                    makeData();
                    // A failed load releases the new buffer, so unfilled pixels are never left in
                    // place as if they were the image.
                    if (!texture.LoadStreamedImageData(texture.m_TexData->data.data(), uint64_t(imageBytes)))
                        texture.ReleaseTextureData();
                    else if (otherByteOrder)
                        SwapTexturePixelBytes(texture.m_TexData->data.data(), size_t(imageBytes), textureFormat);
                }
                // The stream entry was already read on this path; going on to the last call would
                // read it a second time.
                return;
            }
        }
        else
        {
            uint8_t none = 0;
            // The transfer call takes a writable pointer in both directions, hence the cast.
            // Without data the image count is 0, so the byte count is 0 too and the null pointer
            // is never followed.
            transfer.TransferTypelessBytes(byteCount, byteCount > 0 ? const_cast<uint8_t*>(data->data.data()) : &none);
        }
        // Writing and inline reading meet here, which keeps the stream entry directly after the
        // image bytes on every path.
        transfer.TransferStreamingInfo("m_StreamData", texture.m_StreamData);
    }
}

IMPLEMENT_TRANSFER_FIELDS(Texture2D, Texture, TransferTexture2DLayout)
