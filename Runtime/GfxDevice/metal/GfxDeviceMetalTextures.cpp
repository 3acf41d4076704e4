// Textures from engine data (descriptor, mip limits, the upload of every face, slice and level),
// sub-rectangle updates, deletion, and binding textures and samplers by id.
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/TextureSettings/TextureDecompressionSupport.h"
#include "Runtime/Image/GfxPixelFormatConversion.h"
#include "Runtime/Image/TextureDecompression.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Utilities/ConsoleOutput.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// Counts the halvings of the longest edge down to 1: 8 x 2 x 1 gives 8, 4, 2, 1, so 4 levels.
// Sizes of 1 or less give 1.
int32_t FullMipCount(int32_t width, int32_t height, int32_t depth)
{
    int32_t levels = 1;
    for (int32_t size = std::max({width, height, depth}); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// The smallest edge the format keeps a level for (levels below one block are not created);
// PVRTC 4 bits per pixel cube maps and cube arrays keep 16.
int32_t MinimumTextureEdge(TextureFormat format, int32_t dimension)
{
    // Dimensions 4 and 6 are the cube map and the cube array, as in the type switch of
    // CreateTextureFromData.
    const bool cube = dimension == 4 || dimension == 6;
    if (cube && (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4))
        return 16;
    return GetMinimumTextureMipSizeForFormat(format);
}

// Relies on the PVRTC formats being neighbours in the enum, with RGB2 first and RGBA4 last.
bool IsPVRTC(TextureFormat format) { return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4; }

// One width x height image of `source` in `sourceFormat` turned into `dataFormat`: compressed
// sources are decompressed, others blitted. False when the image code cannot do it.
bool ConvertTextureImage(TextureFormat sourceFormat, const uint8_t* source, TextureFormat dataFormat,
                         uint8_t* destination, int32_t width, int32_t height)
{
    if (IsCompressedTextureFormat(sourceFormat))
    {
        // The byte count covers this one image, so `source` must already point at the level and
        // slice to convert.
        const int64_t sourceBytes = CalculateImageSize(width, height, sourceFormat);
        return DecompressNativeTextureFormat(sourceFormat, dataFormat, width, height, source,
                                             static_cast<size_t>(sourceBytes), width, height, destination);
    }
    return ConvertGfxPixelFormatImagesTight(GetGfxPixelFormatForTextureFormat(sourceFormat, 0), source,
                                            GetGfxPixelFormatForTextureFormat(dataFormat, 0), destination, width,
                                            height, 1);
}
} // namespace

// Takes off the requested count the levels that would be smaller than the format's edge. With an
// edge of 4, FullMipCount gives 3, so 2 levels go: a 32 x 32 texture asking for 6 gets min(6, 4) =
// 4. Depth counts for volumes alone, because array slices do not shrink from level to level.
int32_t MetalTextureLevelCount(int32_t format, int32_t dimension, int32_t width, int32_t height, int32_t depth,
                               int32_t requested)
{
    const int32_t edge = MinimumTextureEdge(static_cast<TextureFormat>(format), dimension);
    const int32_t blockLevels = FullMipCount(edge, edge, 1) - 1;
    // Keeps the result at 1 or more, since the subtraction below would reach zero or less.
    if (requested <= blockLevels)
        return 1;
    return std::min(FullMipCount(width, height, dimension == 3 ? depth : 1), requested - blockLevels);
}

// The Upload functions for the different dimensions end here. The data is read slice by slice,
// within a slice level by level, and within a level plane by plane, without gaps; `sliceStride` is
// the distance from one slice's start to the next. `depth` means planes for a volume, slices for
// an array and cubes for a cube array. When the format is unsupported or the texture cannot be
// made, the id is removed, so it does not go on naming an older texture.
void GfxDeviceMetalBase::CreateTextureFromData(TextureID id, int32_t dimension, int32_t format, const uint8_t* data,
                                               int32_t sliceStride, int32_t width, int32_t height, int32_t depth,
                                               int32_t mipCount, bool sRGB)
{
    const TextureFormat sourceFormat = static_cast<TextureFormat>(format);
    // Only `format` changes to RGBA32. `sourceFormat` keeps describing the incoming bytes, and the
    // difference between the two is what turns conversion on further down.
    if (NeedsDecompression(sourceFormat, sRGB))
    {
        PrintDecompressionWarning(sourceFormat);
        format = kTexFormatRGBA32;
    }
    TextureFormat dataFormat;
    // Also sets `dataFormat`, the layout in which the bytes must be handed to Metal, which can
    // differ from the format asked for.
    const MTLPixelFormat pixelFormat = TextureFormatToMetal(static_cast<TextureFormat>(format), sRGB, dataFormat);
    if (pixelFormat == MTLPixelFormatInvalid)
    {
        ErrorString("Metal: texture format is not supported by this device");
        RemoveTextureId(id);
        return;
    }
    // Uses the format the texture will have, not that of the source: a 32 x 32 block-compressed
    // image with 6 levels gets all 6 once it is decompressed to RGBA32, but 4 if it stays in 4 x 4
    // blocks.
    const int32_t levels = MetalTextureLevelCount(dataFormat, dimension, width, height, depth, mipCount);
    const bool arrayed = dimension == 5 || dimension == 6;
    MetalRef<MTLTextureDescriptor> descriptor = MetalNew<MTLTextureDescriptor>();
    descriptor->setWidth(static_cast<uint64_t>(width));
    descriptor->setHeight(static_cast<uint64_t>(height));
    // Metal accepts a depth above 1 for volumes and an array length above 1 for arrays, so the one
    // `depth` argument goes to one of the two and the other is 1.
    descriptor->setDepth(arrayed ? 1 : static_cast<uint64_t>(std::max(1, depth)));
    descriptor->setPixelFormat(pixelFormat);
    // A cube array's length counts cubes, not faces: a length of 2 has 12 slices to fill.
    descriptor->setArrayLength(arrayed ? static_cast<uint64_t>(std::max(1, depth)) : 1);
    descriptor->setMipmapLevelCount(static_cast<uint64_t>(levels));
    // Besides being sampled, a texture can be drawn into by a converting copy and seen through a
    // view of another pixel format. Metal ties both to usage flags that are fixed when the texture
    // is created.
    descriptor->setUsage(MTLTextureUsageShaderRead | MTLTextureUsageRenderTarget | MTLTextureUsagePixelFormatView);
    switch (dimension)
    {
    case 3: descriptor->setTextureType(MTLTextureType3D); break;
    case 4: descriptor->setTextureType(MTLTextureTypeCube); break;
    case 5: descriptor->setTextureType(MTLTextureType2DArray); break;
    // Cube arrays: six slices per cube fit the cube-array type.
    case 6: descriptor->setTextureType(MTLTextureTypeCubeArray); break;
    default: descriptor->setTextureType(MTLTextureType2D); break;
    }
    MetalRef<MTLTexture> texture = m_Device->newTextureWithDescriptor(descriptor.get());
    if (!texture)
    {
        RemoveTextureId(id);
        return;
    }
    // Registered before the data is looked at, so an upload without data still leaves a usable
    // texture whose contents are not set.
    SetTextureForId(id, texture.get(), false);
    if (data == nullptr)
        return;
    const bool converting = dataFormat != sourceFormat;
    std::vector<uint8_t> conversion;
    // Counts single faces: a cube array of depth 2 gives 12. A volume is one slice, and its depth
    // is walked as planes instead.
    const int32_t slices = dimension == 4 ? 6 : dimension == 5 ? depth : dimension == 6 ? 6 * depth : 1;
    const int32_t planes = dimension == 3 ? std::max(1, depth) : 1;
    for (int32_t slice = 0; slice < slices; ++slice)
    {
        // Each slice starts from its own stride, so padding after the last level of the slice
        // before does no harm. The casts keep the product from overflowing 32 bits.
        const uint8_t* source = data + static_cast<size_t>(sliceStride) * static_cast<size_t>(slice);
        // Sized for level 0, the largest; smaller levels reuse the front of the buffer.
        if (converting)
            conversion.assign(static_cast<size_t>(CalculateImageSize(width, height, dataFormat)), 0);
        for (int32_t level = 0; level < levels; ++level)
        {
            // An edge stops at 1 when the other is longer: 8 x 2 is 2 x 1 at level 2, not 2 x 0.
            const uint32_t levelWidth = static_cast<uint32_t>(std::max(1, width >> level));
            const uint32_t levelHeight = static_cast<uint32_t>(std::max(1, height >> level));
            // Volume planes halve with each level, so 4 planes become 2 and then 1; other textures
            // have one throughout.
            const int32_t levelPlanes = std::max(1, planes >> level);
            // Metal requires zero for both the row and the image size of PVRTC data, which is not
            // stored in rows.
            const uint32_t rowBytes = IsPVRTC(dataFormat) ? 0 : MTLPixelFormatRowBytes(pixelFormat, levelWidth);
            const uint32_t imageBytes = MTLPixelFormatImageBytes(pixelFormat, levelWidth, levelHeight);
            // The step through the source must follow the source's own format: a 4 x 4 ETC2 RGB
            // image takes 8 bytes, while its RGBA32 result takes 64.
            const int64_t sourceImageBytes = converting
                                                 ? CalculateImageSize(static_cast<int32_t>(levelWidth),
                                                                      static_cast<int32_t>(levelHeight), sourceFormat)
                                                 : imageBytes;
            for (int32_t z = 0; z < levelPlanes; ++z)
            {
                const uint8_t* bytes = source;
                if (converting)
                {
                    // A failure is reported but does not end the loop, so the images after it are
                    // still read from their right place in the source.
                    if (!ConvertTextureImage(sourceFormat, source, dataFormat, conversion.data(),
                                             static_cast<int32_t>(levelWidth), static_cast<int32_t>(levelHeight)))
                        ErrorString("Metal: texture data could not be converted to the device's format");
                    bytes = conversion.data();
                }
                // `z` picks the plane of a volume and `slice` the face or array slice; in each
                // kind of texture one of them at least stays 0.
                texture->replaceRegion({{0, 0, static_cast<uint64_t>(z)}, {levelWidth, levelHeight, 1}},
                                       static_cast<uint64_t>(level), static_cast<uint64_t>(slice), bytes, rowBytes,
                                       IsPVRTC(dataFormat) ? 0 : imageBytes);
                source += sourceImageBytes;
            }
        }
        // The conversion buffer lives for one slice.
        conversion = std::vector<uint8_t>();
    }
}

namespace
{
// The upload slots receive graphics formats; the texture records work in texture formats.
struct UploadFormat
{
    int32_t format = 0;
    bool sRGB = false;
};
// Checks the range before any lookup, refusing zero, negative values and the count itself. `out`
// is written on success alone, so callers must stop on false.
bool ToUploadFormat(int32_t graphicsFormat, UploadFormat& out)
{
    if (graphicsFormat <= 0 || graphicsFormat >= static_cast<int32_t>(kGfxPixelFormatCount))
    {
        ErrorString("Metal: texture format is not supported by this device");
        return false;
    }
    const GfxPixelFormat format = GfxPixelFormat(graphicsFormat);
    out.format = static_cast<int32_t>(GetGfxPixelFormatTextureFormat(format));
    out.sRGB = IsGfxPixelFormatSRGB(format);
    return true;
}
} // namespace

void GfxDeviceMetalBase::UploadTexture2D(TextureID texture, const TextureUploadDesc& upload)
{
    UploadFormat format;
    // The size is tested first, so an empty upload returns without an error message and leaves
    // whatever the id already holds.
    if (upload.width == 0 || upload.height == 0 || !ToUploadFormat(upload.format, format))
        return;
    CreateTextureFromData(texture, 2, format.format, upload.data, 0, upload.width, upload.height, 1, upload.mipCount,
                          format.sRGB);
}

void GfxDeviceMetalBase::UploadTextureCube(TextureID texture, const TextureUploadDesc& upload)
{
    UploadFormat format;
    if (!ToUploadFormat(upload.format, format))
        return;
    // One face with its whole mip chain. A 4 x 4 RGBA32 cube with 768 bytes gives 128 per face, of
    // which level 0 uses 64.
    const int32_t faceSize = upload.dataSize / 6;
    // Cube faces are square, so the width serves for both edges.
    CreateTextureFromData(texture, 4, format.format, upload.data, faceSize, upload.width, upload.width, 1,
                          upload.mipCount, format.sRGB);
}

void GfxDeviceMetalBase::UploadTexture3D(TextureID texture, const TextureUploadDesc& upload)
{
    // Volume textures take the format alone.
    UploadFormat format;
    if (!ToUploadFormat(upload.format, format))
        return;
    // A volume is a single slice, so no stride is needed: the planes of a level follow one another
    // directly.
    CreateTextureFromData(texture, 3, format.format, upload.data, 0, upload.width, upload.height, upload.depth,
                          upload.mipCount, false);
}

void GfxDeviceMetalBase::UploadTexture2DArray(TextureID texture, const TextureUploadDesc& upload)
{
    UploadFormat format;
    if (!ToUploadFormat(upload.format, format))
        return;
    // The test for zero depth avoids dividing by zero. The data must be split evenly over the
    // slices.
    const int32_t sliceSize = upload.depth > 0 ? upload.dataSize / upload.depth : 0;
    CreateTextureFromData(texture, 5, format.format, upload.data, sliceSize, upload.width, upload.height, upload.depth,
                          upload.mipCount, format.sRGB);
}

void GfxDeviceMetalBase::UploadTextureCubeArray(TextureID texture, const TextureUploadDesc& upload)
{
    UploadFormat format;
    if (!ToUploadFormat(upload.format, format))
        return;
    // Divides by faces, not cubes: 2 cubes in 1536 bytes make 12 faces of 128. The six faces of
    // one cube lie together before those of the next.
    const int32_t sliceSize = upload.depth > 0 ? upload.dataSize / (6 * upload.depth) : 0;
    CreateTextureFromData(texture, 6, format.format, upload.data, sliceSize, upload.width, upload.width, upload.depth,
                          upload.mipCount, format.sRGB);
}

void GfxDeviceMetalBase::UploadTextureSubData2D(TextureID texture, const uint8_t* source, int32_t mipLevel,
                                                const RectInt& rect, int32_t format)
{
    UploadFormat upload;
    // The sRGB flag is not passed on, because it does not change the layout of the bytes.
    if (ToUploadFormat(format, upload))
        UpdateTextureRegion(texture, source, mipLevel, rect, static_cast<TextureFormat>(upload.format));
}

// Overwrites part of one level of slice 0. `format` describes the source bytes and must have the
// texture's own layout, since nothing is converted here. Rows are taken as packed to the width of
// `rect`: 4 RGBA32 pixels make 16 bytes a row. A negative mip level counts as 0.
void GfxDeviceMetalBase::UpdateTextureRegion(TextureID texture, const uint8_t* source, int32_t mipLevel,
                                             const RectInt& rect, TextureFormat format)
{
    MTLTexture* target = GetNativeTextureForId(texture);
    if (target == nullptr || source == nullptr)
        return;
    TextureFormat dataFormat;
    const MTLPixelFormat pixelFormat = TextureFormatToMetal(format, false, dataFormat);
    target->replaceRegion(MTLRegionMake2D(static_cast<uint64_t>(rect.x), static_cast<uint64_t>(rect.y),
                                          static_cast<uint64_t>(rect.width), static_cast<uint64_t>(rect.height)),
                          static_cast<uint64_t>(std::max(mipLevel, 0)), source,
                          MTLPixelFormatRowBytes(pixelFormat, static_cast<uint32_t>(rect.width)));
}

void GfxDeviceMetalBase::DeleteTexture(TextureID texture)
{
    VORUN_ASSERT_RENDER_THREAD();
    // The texture leaves the map before the id is given back, so a later user of the same id does
    // not find the old texture.
    RemoveTextureId(texture);
    FreeTextureID(texture);
}

void* GfxDeviceMetalBase::GetNativeTexturePointer(TextureID texture)
{
    VORUN_ASSERT_RENDER_THREAD();
    return GetNativeTextureForId(texture);
}

void GfxDeviceMetalBase::SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Other shader stages are ignored without a message.
    if (shaderStage != kShaderVertex && shaderStage != kShaderFragment)
        return;
    const int32_t stage = shaderStage == kShaderVertex ? kMetalStageVertex : kMetalStageFragment;
    for (int32_t i = 0; i < count; ++i)
    {
        const GfxTextureBinding& binding = textures[i];
        // An entry out of range is reported and skipped, and the rest are still bound. Of the
        // sampler slot just the upper end is checked, so a negative one is passed on to
        // SetTextureForStage.
        if (binding.textureSlot < 0 || binding.textureSlot >= TextureBindingStateMetal::kTextureSlots ||
            binding.samplerSlot >= TextureBindingStateMetal::kSamplerSlots)
        {
            // The text takes 53 characters and two 32-bit numbers at most 11 each, so 96 is
            // enough.
            char message[96];
            std::snprintf(message, sizeof(message), "Metal: texture slot %d or sampler slot %d is out of range",
                          binding.textureSlot, binding.samplerSlot);
            ErrorString(message);
            continue;
        }
        // Passes the current render encoder along, so that a texture set during an open pass can
        // take effect in that pass.
        m_TextureBinding.SetTextureForStage(stage, binding.textureSlot, binding.samplerSlot, binding.texture,
                                            m_Encoder.renderEncoder.get(), nullptr);
    }
}

void GfxDeviceMetalBase::SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params)
{
    VORUN_ASSERT_RENDER_THREAD();
    SetTextureSamplerParams(texture, params, false);
}
