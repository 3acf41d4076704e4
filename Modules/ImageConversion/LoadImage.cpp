/*
 * Picks a decoder by the file's first byte, sizes the texture from the decoded header and lets the
 * decoder write the pixels. If any of these steps fails, the texture is set up again as the
 * placeholder, so a bad file does not leave half-decoded pixels behind. The temporary buffer
 * passed down from LoadMemoryFileIntoTexture receives the pixels when compression is in effect;
 * otherwise they go straight into the texture. Upload comes last, in LoadImageIntoTexture.
 */
#include "Modules/ImageConversion/LoadImage.h"

#include "Modules/ImageConversion/ImageDecoder.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
constexpr uint32_t kDXT5GraphicsFormat = 99;

bool IsDXTFormat(TextureFormat format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

// 8 x 8 RGB24, rows from the bottom up: a red question mark on white.
const char* const kPlaceholderRows[8] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW",
                                         "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};

// Assumes tightly packed rows of 24 bytes, 192 bytes in total. Row 2, column 3 starts at byte (2 *
// 8 + 3) * 3 = 57.
void WritePlaceholder(uint8_t* pixels)
{
    for (int32_t row = 0; row < 8; ++row)
    {
        for (int32_t column = 0; column < 8; ++column)
        {
            const bool red = kPlaceholderRows[row][column] == 'R';
            uint8_t* pixel = pixels + (row * 8 + column) * 3;
            pixel[0] = 255;
            pixel[1] = red ? 0 : 255;
            pixel[2] = red ? 0 : 255;
        }
    }
}

// The two decoders share this path. The header is read before the texture is touched, since its
// size decides the target; a file with a bad header fails before any resizing.
template <typename Decoder>
bool DecodeIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress, TextureFormat defaultFormat,
                       dynamic_array<uint8_t>& buffer)
{
    Decoder decoder;
    decoder.Open(data, size);
    if (decoder.IsFailed())
        return false;
    ImageReference target;
    if (!PrepareLoadImageTarget(texture, compress ? kTexFormatDXT5 : defaultFormat, decoder.GetWidth(),
                                decoder.GetHeight(), compress, target, buffer))
        return false;
    // Flipped, because image files store the top row first while the texture's rows run from the
    // bottom up.
    decoder.Decode(target.data, target.rowBytes, true, target.format);
    if (decoder.IsFailed())
    {
        // Drops the partly decoded pixels; the caller then replaces the texture's contents with
        // the placeholder.
        buffer.clear_dealloc();
        return false;
    }
    return true;
}
} // namespace

TextureFormat GetLoadImageCurrentFormat(const Texture2D& texture)
{
    if (texture.GetTextureData() != nullptr)
        return texture.GetTextureData()->format;
    return texture.GetTextureFormat() == TextureFormat(-1) ? kTexFormatARGB32 : texture.GetTextureFormat();
}

bool PrepareLoadImageTarget(Texture2D& texture, TextureFormat format, int32_t width, int32_t height, bool compress,
                            ImageReference& out, dynamic_array<uint8_t>& buffer)
{
    // Read before InitTexture below, so that a texture with mips gets them again at its new size.
    const bool mips = (texture.GetInitFlags() & kTexture2DInitMipMaps) != 0 || texture.HasMipMap();
    const SharedTextureData* data = texture.GetTextureData();
    // Storage of the same size and format is reused as it is, without zeroing; the decoder
    // overwrites its top level.
    const bool keep = data != nullptr && !data->data.empty() && data->width == width && data->height == height &&
                      data->format == format;
    if (!keep)
    {
        if (!texture.InitTexture(width, height, format, (mips ? kTexture2DInitMipMaps : 0u) | kTexture2DInitDontFill, 1,
                                 -1))
            return false;
        // The pixels are written by the decoder; what it does not reach (the mips, a DXT
        // texture's blocks) starts out zero.
        SharedTextureData* fresh = const_cast<SharedTextureData*>(texture.GetTextureData());
        if (fresh != nullptr)
            std::fill(fresh->data.begin(), fresh->data.end(), uint8_t(0));
    }
    if (compress)
    {
        const int64_t pixels = int64_t(width) * height;
        // Sizes are computed in 64 bits and must fit an int32: 32768 x 16384 pixels at 4 bytes
        // come to 2147483648, one more than INT32_MAX, and are refused.
        if (pixels * 4 > INT32_MAX)
            return false;
        // With mips the buffer has room for the whole RGBA32 chain, which can exceed the limit
        // even if the top level does not, hence the second check.
        int64_t total = mips ? CalculateMipMapsSize(width, height, kTexFormatRGBA32,
                                                    CalculateMipMapCount3D(uint32_t(width), uint32_t(height), 1))
                             : pixels * 4;
        if (total > INT32_MAX)
            return false;
        buffer.resize_initialized(size_t(total), 0);
        // The view covers the top level alone; the mip levels behind it stay zero. It points into
        // buffer, so buffer must not be resized or freed while the view is in use.
        out = ImageReference(width, height, width * 4, kTexFormatRGBA32, buffer.data());
        return !out.IsEmpty();
    }
    // Without compression the view is the texture's own top level, and buffer stays untouched.
    return texture.GetWriteImageReference(out, 0, 0) && !out.IsEmpty();
}

bool DecodeJpegIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress,
                           TextureFormat defaultFormat, dynamic_array<uint8_t>& buffer)
{
    return DecodeIntoTexture<JpegDecoder>(texture, data, size, compress, defaultFormat, buffer);
}

bool DecodePngIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool compress,
                          TextureFormat defaultFormat, dynamic_array<uint8_t>& buffer)
{
    return DecodeIntoTexture<PngDecoder>(texture, data, size, compress, defaultFormat, buffer);
}

bool LoadMemoryFileIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, uint32_t flags,
                               bool markNonReadable)
{
    // Without sampling support for DXT5 the flag is ignored, and the file loads in its
    // uncompressed default format.
    const bool compress =
        (flags & kLoadImageCompress) != 0 && GetGraphicsCaps().IsFormatSupportedForSampling(kDXT5GraphicsFormat, 0);
    // Comes before the first write, as a texture of matching size and format keeps its storage and
    // is decoded into directly.
    texture.UnshareTextureData();
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    bool decoded = false;
    if (data != nullptr && size > 0)
    {
        // The first byte only chooses the decoder; the library then checks the rest. A file
        // starting with any other byte goes straight to the placeholder.
        if (data[0] == 0xFF)
            decoded = DecodeJpegIntoTexture(texture, data, size, compress, kTexFormatRGB24, buffer);
        else if (data[0] == 0x89)
            decoded = DecodePngIntoTexture(texture, data, size, compress, kTexFormatARGB32, buffer);
    }
    if (!decoded)
    {
        // Made without mips, whatever the texture had before. The load fails here if even this
        // small texture cannot be created.
        if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1, -1))
            return false;
        texture.UnshareTextureData();
        ImageReference pixels;
        if (texture.GetWriteImageReference(pixels, 0, 0))
            WritePlaceholder(pixels.data);
    }
    if (IsDXTFormat(texture.GetTextureFormat()))
        return false;
    buffer.clear_dealloc();
    if (markNonReadable)
        texture.MarkNoLongerReadable();
    return true;
}

bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, uint32_t flags, bool markNonReadable)
{
    // A failed load returns before anything is uploaded.
    if (!LoadMemoryFileIntoTexture(texture, data, size, flags, markNonReadable))
        return false;
    if (!IsDXTFormat(texture.GetTextureFormat()))
        texture.RebuildMipMapAndUpload();
    else
        texture.UploadWithoutMipRebuild();
    return true;
}
