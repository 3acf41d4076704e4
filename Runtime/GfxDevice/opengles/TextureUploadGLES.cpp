/*
 * Uploads texture data from memory into GL, either all levels of a texture or one rectangle of a
 * 2D level. Both paths check the input, bind the texture, choose a format the GPU can sample, and
 * compare the texel size GL would read with the size the format holds. Each image then goes to the
 * call layer directly, or through a scratch buffer when it has to be converted. Positions in the
 * source are counted in the source format, while sizes given to GL are counted in the upload
 * format.
 */
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"

#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Image/GfxPixelFormatConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// A full chain for the largest accepted side: 16384 halves 14 times to reach 1, which makes 15
// levels, 0 to 14.
constexpr int32_t kMaxMipCount = 15;
constexpr int32_t kMaxLayers = 2048 * 6;

// Sides stop shrinking at 1 while longer ones go on: at mip 6 a 256x16 texture is 4x1, because 16
// >> 6 is 0.
int32_t MipExtent(int32_t size, int32_t mip) { return std::max(1, size >> mip); }

// Zero is rejected too, which leaves it free to mean "no usable format" in FindUploadFormat.
bool IsValidFormat(int32_t format) { return format > 0 && format < static_cast<int32_t>(kGfxPixelFormatCount); }

// All three extents shrink with the mip, so callers whose depth must not shrink pass 1.
uint64_t LevelSize(int32_t format, int32_t width, int32_t height, int32_t depth, int32_t mip)
{
    return ComputeGfxPixelFormatImageSize3D(MipExtent(width, mip), MipExtent(height, mip), MipExtent(depth, mip),
                                            GfxPixelFormat(format));
}

// The format the GPU samples for `format`: itself, else the first supported fallback, else 0.
int32_t FindUploadFormat(int32_t format)
{
    return static_cast<int32_t>(GetGraphicsCaps().FindSupportedFormatForSampling(static_cast<uint32_t>(format)));
}

// Bytes per texel GL reads for an uncompressed upload of a format record (alignment 1).
uint32_t GLTexelBytes(const GLFormatRecordGLES& record)
{
    // Formats not listed below, such as single-channel and depth ones, count as one component.
    uint32_t components = 1;
    switch (record.format)
    {
    case GL_RG:
    case GL_RG_INTEGER:
    case GL_LUMINANCE_ALPHA:
    case GL_DEPTH_STENCIL: components = 2; break;
    case GL_RGB:
    case GL_RGB_INTEGER: components = 3; break;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
    case GL_BGRA_EXT: components = 4; break;
    default: break;
    }
    // Packed types hold a whole texel in one value, so the component count does not apply: GL_RGBA
    // with GL_UNSIGNED_SHORT_4_4_4_4 is 2 bytes, while GL_RGBA with GL_HALF_FLOAT is 4 * 2 = 8.
    switch (record.type)
    {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE: return components;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_HALF_FLOAT:
    case GL_HALF_FLOAT_OES: return components * 2;
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1: return 2;
    case GL_UNSIGNED_INT_2_10_10_10_REV:
    case GL_UNSIGNED_INT_24_8:
    case GL_UNSIGNED_INT_10F_11F_11F_REV:
    case GL_UNSIGNED_INT_5_9_9_9_REV: return 4;
    case GL_FLOAT_32_UNSIGNED_INT_24_8_REV: return 8;
    // Other types are taken as four bytes per component, which fits GL_FLOAT and the 32-bit
    // integers.
    default: return components * 4;
    }
}

// False, with an error entry, when GL would read a texel of the upload format with a size other
// than the format's own (depth formats uploaded as 32-bit values, for one): GL would read past
// or misread the caller's bytes.
bool TexelSizesAgree(const CallLayerGLES& layer, const char* what, int32_t uploadFormat)
{
    // Compressed data is passed to GL in blocks with an explicit byte size, so there is no texel
    // size to compare.
    if (IsGfxPixelFormatCompressed(GfxPixelFormat(uploadFormat)))
        return true;
    const uint32_t own = GetGfxPixelFormatBlockSize(GfxPixelFormat(uploadFormat));
    const uint32_t read = GLTexelBytes(layer.GetEnumTables().GetFormat(uploadFormat));
    if (own == read)
        return true;
    ErrorString(FormatString("%s: format %d holds %u bytes per texel but GL would read %u; it is not uploaded", what,
                             uploadFormat, own, read)
                    .c_str());
    return false;
}

// Plain cube maps are not included: their number of faces is fixed, while these targets take a
// layer count that has to be given when storage is allocated.
bool IsLayeredTarget(uint32_t target) { return target == GL_TEXTURE_2D_ARRAY || target == GL_TEXTURE_CUBE_MAP_ARRAY; }

void ReportShortData(const char* what, int32_t level, int32_t width, int32_t height, uint64_t needed,
                     uint64_t remaining, uint64_t given)
{
    // The casts are needed because %llu expects unsigned long long, and uint64_t is a different
    // type on some platforms.
    ErrorString(FormatString("%s: level %d of %dx%d needs %llu bytes, but only %llu of the %llu bytes given remain; "
                             "it is not uploaded",
                             what, level, width, height, static_cast<unsigned long long>(needed),
                             static_cast<unsigned long long>(remaining), static_cast<unsigned long long>(given))
                    .c_str());
}

// The level's bytes in the upload format: the data itself, or its conversion into `scratch`.
const uint8_t* ConvertedLevel(int32_t format, int32_t uploadFormat, const uint8_t* source, int32_t width,
                              int32_t height, int32_t depth, dynamic_array<uint8_t>& scratch, uint64_t& size)
{
    // `size` is left alone here, so the caller must set it to the source size beforehand.
    if (uploadFormat == format)
        return source;
    size = ComputeGfxPixelFormatImageSize3D(width, height, depth, GfxPixelFormat(uploadFormat));
    // The buffer is reused from level to level, so a converted pointer is valid only until the
    // next call. A failed conversion answers null, after `size` has already changed.
    scratch.resize_uninitialized(static_cast<size_t>(size));
    if (!ConvertGfxPixelFormatImagesTight(GfxPixelFormat(format), source, GfxPixelFormat(uploadFormat), scratch.data(),
                                          width, height, depth))
        return nullptr;
    return scratch.data();
}
} // namespace

uint64_t UploadTextureLevels(CallLayerGLES& layer, DeviceStateGLES& state, GLTextureRecord& record,
                             const TextureLevelsGLES& levels)
{
    const int32_t format = levels.format;
    // These limits come before any size arithmetic or GL call. mipCount needs only a lower limit
    // here, because it is clamped to kMaxMipCount further down.
    if (!IsValidFormat(format) || levels.width < 1 || levels.height < 1 || levels.depth < 1 ||
        levels.width > kMaxTextureUploadSize || levels.height > kMaxTextureUploadSize ||
        levels.depth > kMaxTextureUploadSize || levels.layerCount < 1 || levels.layerCount > kMaxLayers ||
        levels.mipCount < 1 || levels.data == nullptr)
    {
        ErrorString(FormatString("Texture upload: invalid texture (format %d, %dx%dx%d, %d mips, %d layers)", format,
                                 levels.width, levels.height, levels.depth, levels.mipCount, levels.layerCount)
                        .c_str());
        return 0;
    }
    const uint32_t target = record.target;
    // Must come before the swizzle call, which is given a target and no texture name and so works
    // on the bound texture.
    SetTextureGLES(state, layer, record.name, target, 0, 0xFFFFFFFFu);
    const int32_t uploadFormat = FindUploadFormat(format);
    const int32_t mipCount = std::min(levels.mipCount, kMaxMipCount);
    // The record keeps the source format even when another one is uploaded. It is filled before
    // the format checks, so a return of 0 from those checks leaves the new format and size in
    // place but mipCount untouched.
    record.format = static_cast<uint32_t>(format);
    record.width = static_cast<uint32_t>(levels.width);
    record.height = static_cast<uint32_t>(levels.height);
    record.depth = target == GL_TEXTURE_CUBE_MAP ? 6u : static_cast<uint32_t>(levels.depth);
    if (uploadFormat == 0)
    {
        ErrorString(FormatString("Texture upload: format %d cannot be sampled on this GPU", format).c_str());
        return 0;
    }
    if (!TexelSizesAgree(layer, "Texture upload", uploadFormat))
        return 0;
    // A supported format samples its channels through the swizzle of its descriptor; the 16-bit
    // colour layouts upload in GL's own order and keep the identity.
    if (uploadFormat == format && GetGraphicsCaps().gles.hasTextureSwizzle &&
        !IsGfxPixelFormat16BitColor(GfxPixelFormat(format)))
    {
        const uint32_t* swizzle = GetGfxPixelFormatDesc(GfxPixelFormat(format)).swizzle;
        layer.SetTextureSwizzle(target, static_cast<int32_t>(swizzle[0]), static_cast<int32_t>(swizzle[1]),
                                static_cast<int32_t>(swizzle[2]), static_cast<int32_t>(swizzle[3]));
    }
    if (uploadFormat != format && IsGfxPixelFormatCompressed(GfxPixelFormat(format)))
        WarnFormatDecompressed(GfxPixelFormat(format));

    const bool layered = IsLayeredTarget(target);
    // Layers are separate images that do not shrink with the mip, so the loops below see a depth
    // of 1 and the layer count goes to the allocation instead. A 3D texture keeps its depth, which
    // halves from level to level.
    const int32_t depth = layered ? 1 : levels.depth;
    // Array targets always get their storage first, because the loop writes one layer at a time
    // into levels that must already exist.
    if (layered || layer.GetEnumTables().GetFormat(uploadFormat).UsesTextureStorage())
    {
        const int32_t storageDepth = layered ? levels.layerCount : depth;
        record.mipCount = static_cast<uint32_t>(layer.AllocateTextureStorage(
            record.name, target, uploadFormat, mipCount, 1, levels.width, levels.height, storageDepth));
    }
    else
    {
        record.mipCount = static_cast<uint32_t>(mipCount);
    }

    // A cube map has six faces whatever layerCount says. A cube array counts faces, so two cubes
    // are 12 layers.
    const int32_t layers = layered ? levels.layerCount : (target == GL_TEXTURE_CUBE_MAP ? 6 : 1);
    // The source holds all mips of one layer, then all mips of the next. With 4-byte texels, a 4x4
    // layer of 3 mips takes 64 + 16 + 4 = 84 bytes, so layer 2 starts at byte 168.
    uint64_t layerStride = 0;
    for (int32_t mip = 0; mip < mipCount; ++mip)
        layerStride += LevelSize(format, levels.width, levels.height, depth, mip);

    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    uint64_t uploaded = 0;
    for (int32_t layerIndex = 0; layerIndex < layers; ++layerIndex)
    {
        uint64_t offset = layerStride * static_cast<uint64_t>(layerIndex);
        for (int32_t mip = 0; mip < mipCount; ++mip)
        {
            const int32_t width = MipExtent(levels.width, mip);
            const int32_t height = MipExtent(levels.height, mip);
            const int32_t levelDepth = MipExtent(depth, mip);
            const uint64_t size = LevelSize(format, levels.width, levels.height, depth, mip);
            // The comparison comes first because the unsigned subtraction would wrap once the
            // offset is past the end, and the level would seem to fit.
            const uint64_t remaining = offset < levels.dataSize ? levels.dataSize - offset : 0;
            if (size > remaining)
            {
                ReportShortData("Texture upload", mip, width, height, size, remaining, levels.dataSize);
                // Later levels and layers lie even further on, so the whole upload stops. With
                // 84-byte layers and 100 bytes given, layer 0 is uploaded, layer 1 has 16 bytes
                // left of the 64 it needs, and without conversion the answer is 84.
                return uploaded;
            }
            uint64_t uploadSize = size;
            const uint8_t* bytes = ConvertedLevel(format, uploadFormat, levels.data + offset, width, height, levelDepth,
                                                  scratch, uploadSize);
            // A failed conversion skips only this level. The offset still advances by the source
            // size, so the next level is read from its own position.
            if (bytes != nullptr)
            {
                layer.UploadTextureLevel(record.name, target, layerIndex, uploadFormat, mip, width, height, levelDepth,
                                         static_cast<int32_t>(uploadSize), bytes);
                // Counts bytes after conversion, so the total can differ from the size of the
                // source data.
                uploaded += uploadSize;
            }
            offset += size;
        }
    }
    return uploaded;
}

bool UploadTextureSubImage(CallLayerGLES& layer, DeviceStateGLES& state, uint32_t name, const TextureRegionGLES& region)
{
    const int32_t format = region.format;
    if (!IsValidFormat(format) || region.width < 1 || region.height < 1 || region.width > kMaxTextureUploadSize ||
        region.height > kMaxTextureUploadSize || region.x < 0 || region.y < 0 || region.mip < 0 ||
        region.mip >= kMaxMipCount || region.data == nullptr)
    {
        ErrorString(FormatString("Texture sub-image upload: invalid region (format %d, %dx%d at %d, %d, mip %d)",
                                 format, region.width, region.height, region.x, region.y, region.mip)
                        .c_str());
        return false;
    }
    // Width and height are already those of the region at its mip, so they are not shifted. The
    // rows are expected tightly packed, without the rest of the level between them.
    const uint64_t size = ComputeGfxPixelFormatImageSize(region.width, region.height, GfxPixelFormat(format));
    // Checked before the texture is bound, so short data changes no GL state.
    if (size > region.dataSize)
    {
        // A region starts at the beginning of its data, so the bytes remaining and the bytes given
        // are the same number.
        ReportShortData("Texture sub-image upload", region.mip, region.width, region.height, size, region.dataSize,
                        region.dataSize);
        return false;
    }
    SetTextureGLES(state, layer, name, GL_TEXTURE_2D, 0, 0xFFFFFFFFu);
    const int32_t uploadFormat = FindUploadFormat(format);
    if (uploadFormat == 0)
    {
        ErrorString(FormatString("Texture sub-image upload: format %d cannot be sampled on this GPU", format).c_str());
        return false;
    }
    if (!TexelSizesAgree(layer, "Texture sub-image upload", uploadFormat))
        return false;
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    // Stays as it is when no conversion is needed; otherwise ConvertedLevel replaces it with the
    // converted size.
    uint64_t uploadSize = size;
    const uint8_t* bytes =
        ConvertedLevel(format, uploadFormat, region.data, region.width, region.height, 1, scratch, uploadSize);
    if (bytes == nullptr)
        return false;
    layer.UploadTextureRegion(name, GL_TEXTURE_2D, uploadFormat, region.mip, region.x, region.y, 0, region.width,
                              region.height, 1, static_cast<int32_t>(uploadSize), bytes);
    return true;
}
