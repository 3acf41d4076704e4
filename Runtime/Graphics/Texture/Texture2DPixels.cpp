// The pixel access of Texture2D that scripts reach: single pixels, blocks and whole mips. Each
// call first checks that the pixels can be reached; its message is logged once per text.
#include "Runtime/Graphics/Texture/Texture2D.h"

#include "Runtime/Graphics/Texture/TextureDecrunch.h"
#include "Runtime/Image/ImagePixels.h"
#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogMessageOnce.h"

#include <algorithm>

namespace
{
constexpr int32_t kLogOnceMode = 256;
// What the single-pixel reads return when the pixels can not be reached.
const ColorRGBAf kOpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);

bool IsSetPixels32Format(TextureFormat format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32 || format == kTexFormatBGR24;
}
} // namespace

bool Texture2D::CheckPixelAccess()
{
    if (m_TexData != nullptr)
    {
        // The record's own size is tested here, not the texture's m_Width and m_Height.
        if (m_TexData->width != 0 && m_TexData->height != 0)
            return true;
        LogMessageOnce(FormatString("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_TexData->width,
                                    m_TexData->height)
                           .c_str(),
                       kLogOnceMode, GetInstanceID());
        return false;
    }
    // Without a record the readable flag picks the message: a readable texture simply has no
    // pixels, while for the other the user is pointed to the import setting.
    if (m_IsReadable)
        LogMessageOnce(FormatString("Texture '%s' has no data", GetName()).c_str(), kLogOnceMode, GetInstanceID());
    else
        LogMessageOnce(FormatString("Texture '%s' is not readable, the texture memory can not be accessed from "
                                    "scripts. You can make the texture readable in the Texture Import Settings.",
                                    GetName())
                           .c_str(),
                       kLogOnceMode, GetInstanceID());
    return false;
}

namespace
{
void LogUndefinedImage(const char* operation, int32_t imageCount, const SharedTextureData* data)
{
    ErrorString(
        FormatString("%s called on an undefined image (valid values are 0 - %d", operation, data ? imageCount - 1 : -1)
            .c_str());
}
} // namespace

// Writes the top level of the CPU copy only. The lower mips keep their old pixels and nothing is
// uploaded here, so a change shows on the device only after a later upload.
void Texture2D::SetPixel(int32_t image, int32_t x, int32_t y, const ColorRGBAf& color)
{
    if (!CheckPixelAccess())
        return;
    if (!IsValidImage(image))
    {
        LogUndefinedImage("SetPixel", m_ImageCount, m_TexData);
        return;
    }
    ImageReference reference;
    // Each axis passes on just whether its wrap mode is nonzero, so the pixel helpers tell two
    // cases apart, not the single modes.
    if (GetWriteImageReference(reference, image, 0))
        SetImagePixel(reference, x, y, m_TextureSettings.m_WrapU != 0, m_TextureSettings.m_WrapV != 0, color);
    else if (IsCompressedTextureFormat(m_TextureFormat))
        ErrorString("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats");
    else
        ErrorString("Unable to retrieve image reference");
    IncrementUpdateCount();
}

ColorRGBAf Texture2D::GetPixel(int32_t image, int32_t x, int32_t y)
{
    if (!CheckPixelAccess())
        return kOpaqueWhite;
    if (!IsValidImage(image))
    {
        LogUndefinedImage("GetPixel", m_ImageCount, m_TexData);
        return kOpaqueWhite;
    }
    // Reading works on the shared record directly. No private copy is needed, as nothing is
    // written.
    return GetImagePixel(m_TexData->GetImageData(image), m_Width, m_Height, m_TextureFormat,
                         m_TextureSettings.m_WrapU != 0, m_TextureSettings.m_WrapV != 0, x, y);
}

ColorRGBAf Texture2D::GetPixelBilinear(int32_t image, float u, float v)
{
    if (!CheckPixelAccess())
        return kOpaqueWhite;
    if (!IsValidImage(image))
    {
        LogUndefinedImage("GetPixelBilinear", m_ImageCount, m_TexData);
        return kOpaqueWhite;
    }
    return GetImagePixelBilinear(m_TexData->GetImageData(image), m_Width, m_Height, m_TextureFormat,
                                 m_TextureSettings.m_WrapU != 0, m_TextureSettings.m_WrapV != 0, u, v);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colorCount,
                          const ColorRGBAf* colors, int32_t mip, int32_t image)
{
    // An empty block returns before the access check, so it logs nothing even on an unreadable
    // texture.
    if (width == 0 || height == 0 || !CheckPixelAccess())
        return;
    if (mip < 0 || mip >= GetMipCount())
    {
        ErrorString("Invalid mip level");
        return;
    }
    if (!IsValidImage(image))
    {
        LogUndefinedImage("SetPixels", m_ImageCount, m_TexData);
        return;
    }
    // Must come before the level pointer is taken: it may replace m_TexData by a private copy, and
    // an earlier pointer would write into the record an upload still holds.
    UnshareTextureData();
    // The mip index serves as a level count here, giving the bytes of all levels above the wanted
    // one. For 8x4 RGBA32, mip 2 starts at 128 + 32 = 160 bytes, and mip 0 at 0.
    uint8_t* level = m_TexData->GetImageData(image) + CalculateMipMapsSize(m_Width, m_Height, m_TextureFormat, mip);
    // A side never goes below 1: at mip 3 of an 8x4 texture, 4 >> 3 is 0 and is raised to 1.
    SetImagePixels(level, std::max(m_Width >> mip, 1), std::max(m_Height >> mip, 1), m_TextureFormat, x, y, width,
                   height, colorCount, colors);
    IncrementUpdateCount();
}

// The pointer leads into the shared record and is not owned by the caller. Use it at once, since
// unsharing or releasing the data can leave it stale.
const uint8_t* Texture2D::GetReadableLevel(int32_t mip, int32_t image)
{
    if (!CheckPixelAccess())
        return nullptr;
    if (mip < 0 || mip >= GetMipCount())
    {
        ErrorString("Invalid mip level");
        return nullptr;
    }
    if (!IsValidImage(image))
    {
        LogUndefinedImage("GetPixels", m_ImageCount, m_TexData);
        return nullptr;
    }
    return m_TexData->GetImageData(image) + CalculateMipMapsSize(m_Width, m_Height, m_TextureFormat, mip);
}

bool Texture2D::GetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBAf* out,
                          int32_t image)
{
    // An empty region counts as success: out is left untouched and the access, mip and image
    // checks are not made.
    if (width == 0 || height == 0)
        return true;
    const uint8_t* level = GetReadableLevel(mip, image);
    // A null level has already been logged, so it only turns into false here.
    return level != nullptr && GetImagePixels(level, std::max(m_Width >> mip, 1), std::max(m_Height >> mip, 1),
                                              m_TextureFormat, x, y, width, height, out);
}

bool Texture2D::GetPixels32Region(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBA32* out,
                                  int32_t image)
{
    if (width == 0 || height == 0)
        return true;
    const uint8_t* level = GetReadableLevel(mip, image);
    return level != nullptr && GetImagePixels32(level, std::max(m_Width >> mip, 1), std::max(m_Height >> mip, 1),
                                                m_TextureFormat, x, y, width, height, out);
}

// Reads a whole level of image 0. Unlike the block reads it does not go through CheckPixelAccess,
// so missing data or a bad mip returns false without a message.
bool Texture2D::GetPixels32(int32_t mip, ColorRGBA32* out, int32_t count)
{
    // A record with a mip count of 0 still counts as having its top level.
    if (m_TexData == nullptr || m_TexData->imageCount < 1 || mip < 0 || mip >= std::max(m_TexData->mipCount, 1))
        return false;
    if (m_Width == 0 || m_Height == 0)
    {
        ErrorString(
            FormatString("GetPixels32 called on a degenerate image (dimensions %dx%d)", m_Width, m_Height).c_str());
        return false;
    }
    // Crunched data is read through its decrunched blocks.
    const SharedTextureData* source = m_TexData;
    // Declared outside the branch because source may point to it until the pixels are read at the
    // end.
    SharedTextureData decrunched(kMemTempAlloc);
    if (IsCrunchedTextureFormat(m_TextureFormat))
    {
        if (!DecrunchTextureData(decrunched, *m_TexData))
            return false;
        source = &decrunched;
    }
    // Decrunched blocks have another format than the texture itself, so the sizes and the offset
    // below must use the format of the record that is read.
    const TextureFormat format = source->format;
    // Small levels of a compressed format are rounded up to its minimum side when the buffer is
    // checked. With a minimum of 4, mip 2 of an 8x8 texture is 2x2 but asks for room for 16
    // pixels.
    const int32_t minimum =
        IsCompressedTextureFormat(format) ? std::max(GetMinimumTextureMipSizeForFormat(format), 1) : 1;
    const int32_t mipWidth = std::max(m_Width >> mip, minimum);
    const int32_t mipHeight = std::max(m_Height >> mip, minimum);
    // Multiplied in 64 bits so that large sides can not overflow. A larger buffer than needed is
    // accepted.
    if (int64_t(count) < int64_t(mipWidth) * mipHeight)
    {
        ErrorString(FormatString("GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d",
                                 count, mipWidth, mipHeight)
                        .c_str());
        return false;
    }
    const uint8_t* level = source->GetImageData(0) + CalculateMipMapsSize(m_Width, m_Height, format, mip);
    return GetImagePixels32(level, std::max(m_Width >> mip, 1), std::max(m_Height >> mip, 1), format, 0, 0,
                            std::max(m_Width >> mip, 1), std::max(m_Height >> mip, 1), out);
}

void Texture2D::SetPixels32(int32_t mip, const ColorRGBA32* pixels, int32_t count)
{
    // Tested before the write reference is requested, so a refused format leaves the record as it
    // is.
    if (!IsSetPixels32Format(m_TextureFormat))
    {
        ErrorString(FormatString("SetPixels32 can only be called on a RGBA32 or BGRA32 texture but is being called on "
                                 "TextureFormat(%d)",
                                 int32_t(m_TextureFormat))
                        .c_str());
        return;
    }
    ImageReference destination;
    // A mip out of range, or a level that can not be written, ends the call without a message from
    // here.
    if (mip < 0 || mip >= GetMipCount() || !GetWriteImageReference(destination, 0, mip))
        return;
    // The count must match exactly, unlike in GetPixels32: level 1 of an 8x4 texture is 4x2 and
    // takes 8 pixels, no more and no fewer.
    if (int64_t(count) != int64_t(destination.width) * destination.height)
    {
        ErrorString("SetPixels32 called with invalid number of pixels in the array");
        return;
    }
    // Wraps the caller's tightly packed pixels, 4 bytes each, without copying them. The cast is
    // needed because the reference takes a mutable pointer; the image serves only as the source of
    // the copy.
    const ImageReference source(destination.width, destination.height, destination.width * 4, kTexFormatRGBA32,
                                const_cast<ColorRGBA32*>(pixels));
    destination.CopyFrom(source, 0);
}

void Texture2D::SetPixels32Region(int32_t x, int32_t y, int32_t width, int32_t height, const ColorRGBA32* pixels,
                                  int32_t mip)
{
    if (!IsSetPixels32Format(m_TextureFormat))
    {
        ErrorString(FormatString("SetPixels32 can only be called on a RGBA32 or BGRA32 texture but is being called on "
                                 "TextureFormat(%d)",
                                 int32_t(m_TextureFormat))
                        .c_str());
        return;
    }
    // Empty and negative regions are ignored quietly, before a write reference is requested.
    if (width <= 0 || height <= 0)
        return;
    ImageReference destination;
    if (mip < 0 || mip >= GetMipCount() || !GetWriteImageReference(destination, 0, mip))
        return;
    // A region that sticks out is refused whole, not clipped: on a level 4 wide, x 2 with width 3
    // ends at 5 and fails.
    if (x < 0 || y < 0 || x + width > destination.width || y + height > destination.height)
    {
        ErrorString("SetPixels32 called with invalid number of pixels in the array");
        return;
    }
    // No pixel count is passed in, so the caller must supply at least width * height pixels, with
    // rows as wide as the region and not as the level.
    const ImageReference source(width, height, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(pixels));
    destination.CopyFromAt(x, y, source);
}
