/*
 * Implements textures held in plain CPU memory, the descriptors that shape them, and copies in and
 * out. A texture built from a descriptor allocates one byte vector per level of each slice; a view
 * allocates no images and reaches the same vectors through base level and slice offsets. Image
 * turns a level and slice into a storage index, SampleImage adds the plane and sample offset, and
 * replaceRegion and getBytes copy rows there once CheckRegion has accepted the request.
 */
#include "Platform/Metal/MTLTexture.h"

#include "Platform/Metal/MTLDevice.h"

#include <algorithm>
#include <cstring>

MetalRef<MTLTextureDescriptor> MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormat format,
                                                                                        uint64_t width, uint64_t height,
                                                                                        bool mipmapped)
{
    MetalRef<MTLTextureDescriptor> descriptor = MetalNew<MTLTextureDescriptor>();
    descriptor->pixelFormat = format;
    descriptor->width = width;
    descriptor->height = height;
    if (mipmapped)
    {
        // Counts halvings of the longer side down to 1, plus the base level: 256 x 64 passes
        // through 256, 128, ... 2, which is 8 halvings and so 9 levels. A size of 0 or 1 gives 1
        // level.
        uint64_t levels = 1;
        for (uint64_t size = std::max(width, height); size > 1; size >>= 1)
            ++levels;
        descriptor->mipmapLevelCount = levels;
    }
    return descriptor;
}

// Copies m_Usage directly rather than through usage(), so copying works, and reports no error,
// where the selector is unknown. New descriptor fields must be added to this list.
MetalRef<MTLTextureDescriptor> MTLTextureDescriptor::copy() const
{
    MetalRef<MTLTextureDescriptor> copied = MetalNew<MTLTextureDescriptor>();
    copied->textureType = textureType;
    copied->pixelFormat = pixelFormat;
    copied->width = width;
    copied->height = height;
    copied->depth = depth;
    copied->mipmapLevelCount = mipmapLevelCount;
    copied->arrayLength = arrayLength;
    copied->sampleCount = sampleCount;
    copied->m_Usage = m_Usage;
    copied->storageMode = storageMode;
    return copied;
}

void MTLTextureDescriptor::setUsage(uint64_t value)
{
    if (!MetalRespondsToSelector("MTLTextureDescriptor", "setUsage:"))
    {
        MetalReportValidationError("-[MTLTextureDescriptor setUsage:]: unrecognized selector sent to instance");
        return;
    }
    // An added accessor takes the value in place of m_Usage, which stays as it was. The texture
    // constructor and copy() read m_Usage, not the accessor.
    if (const auto added = GetMetalSystemConfiguration().addedSetUsage)
    {
        added(value);
        return;
    }
    m_Usage = static_cast<uint32_t>(value);
}

uint64_t MTLTextureDescriptor::usage() const
{
    if (!MetalRespondsToSelector("MTLTextureDescriptor", "usage"))
    {
        MetalReportValidationError("-[MTLTextureDescriptor usage]: unrecognized selector sent to instance");
        // After the error is reported, callers get 0, meaning no usage flags, rather than the
        // stored value.
        return 0;
    }
    if (const auto added = GetMetalSystemConfiguration().addedUsage)
        return added();
    return m_Usage;
}

// Raises zero sizes and counts to 1, so that at least one level of one slice exists and the index
// arithmetic never works with an empty dimension.
MTLTexture::MTLTexture(const MTLTextureDescriptor& descriptor)
    : m_Type(descriptor.textureType), m_Format(descriptor.pixelFormat),
      m_Width(std::max<uint64_t>(1, descriptor.width)), m_Height(std::max<uint64_t>(1, descriptor.height)),
      m_Depth(std::max<uint64_t>(1, descriptor.depth)),
      m_LevelCount(std::max<uint64_t>(1, descriptor.mipmapLevelCount)),
      m_ArrayLength(std::max<uint64_t>(1, descriptor.arrayLength)),
      m_SampleCount(std::max<uint64_t>(1, descriptor.sampleCount)), m_Usage(descriptor.m_Usage),
      m_StorageMode(descriptor.storageMode), m_Storage(std::make_shared<Storage>())
{
    const bool cube = m_Type == MTLTextureTypeCube || m_Type == MTLTextureTypeCubeArray;
    // A cube array with arrayLength 2 has 12 slices; other types have one slice per array element.
    m_SliceCount = m_ArrayLength * (cube ? 6 : 1);
    // Kept in the storage because a view has its own, possibly smaller, m_LevelCount, while the
    // index must step by the count used for the allocation.
    m_Storage->levelCount = m_LevelCount;
    m_Storage->images.resize(m_SliceCount * m_LevelCount);
    // Each level is sized from its own dimensions, so deeper levels take less memory. resize
    // zero-fills, so a new texture reads as zeros until written.
    for (uint64_t slice = 0; slice < m_SliceCount; ++slice)
        for (uint64_t level = 0; level < m_LevelCount; ++level)
            m_Storage->images[slice * m_LevelCount + level].resize(SampleImageBytes(level) * m_SampleCount *
                                                                   LevelDepth(level));
}

// The view's level 0 is the parent's levels.location, so its size is the parent's size at that
// level. Bases add up, which lets a view of a view index the root storage directly: a view from
// level 1 of a view from level 2 has base level 3. Ranges must have been checked by the caller.
MTLTexture::MTLTexture(MTLTexture& parent, MTLPixelFormat format, MTLTextureType type, MTLRange levels, MTLRange slices)
    : m_Type(type), m_Format(format), m_Width(parent.LevelWidth(levels.location)),
      m_Height(parent.LevelHeight(levels.location)), m_Depth(parent.LevelDepth(levels.location)),
      m_LevelCount(levels.length), m_SampleCount(parent.m_SampleCount), m_SliceCount(slices.length),
      m_Usage(parent.m_Usage), m_StorageMode(parent.m_StorageMode), m_Storage(parent.m_Storage),
      m_BaseLevel(parent.m_BaseLevel + levels.location), m_BaseSlice(parent.m_BaseSlice + slices.location),
      m_Parent(&parent)
{
    const bool cube = type == MTLTextureTypeCube || type == MTLTextureTypeCubeArray;
    // Reverses the slice count for cubes: 12 slices are 2 cubes. Fewer than 6 slices still report
    // an array length of 1.
    m_ArrayLength = cube ? std::max<uint64_t>(1, m_SliceCount / 6) : m_SliceCount;
}

// The shift needs a level below 64, so check the level against m_LevelCount first. A width of 5
// gives 5, 2, 1 and then stays at 1.
uint64_t MTLTexture::LevelWidth(uint64_t level) const { return std::max<uint64_t>(1, m_Width >> level); }
uint64_t MTLTexture::LevelHeight(uint64_t level) const { return std::max<uint64_t>(1, m_Height >> level); }
uint64_t MTLTexture::LevelDepth(uint64_t level) const
{
    // Only 3D textures have depth planes, and these halve per level as width does: depth 8 has 2
    // planes at level 2. Other types have one plane whatever m_Depth says.
    return m_Type == MTLTextureType3D ? std::max<uint64_t>(1, m_Depth >> level) : 1;
}

uint64_t MTLTexture::SampleImageBytes(uint64_t level) const
{
    return MTLPixelFormatImageBytes(m_Format, static_cast<uint32_t>(LevelWidth(level)),
                                    static_cast<uint32_t>(LevelHeight(level)));
}

std::vector<uint8_t>* MTLTexture::Image(uint64_t level, uint64_t slice) const
{
    if (level >= m_LevelCount || slice >= m_SliceCount)
        return nullptr;
    // The bounds above are those of this texture or view; the bases then shift into the storage.
    // With 4 stored levels, base slice 2 and base level 1, slice 1 level 0 is image (2 + 1) * 4 +
    // 1 + 0 = 13.
    return &m_Storage->images[(m_BaseSlice + slice) * m_Storage->levelCount + m_BaseLevel + level];
}

uint8_t* MTLTexture::SampleImage(uint64_t level, uint64_t slice, uint64_t plane, uint64_t sample)
{
    std::vector<uint8_t>* image = Image(level, slice);
    // The null test comes first, so LevelDepth never shifts by an out-of-range level.
    if (image == nullptr || plane >= LevelDepth(level) || sample >= m_SampleCount)
        return nullptr;
    // With 4 samples, sample 2 of plane 1 starts 1 * 4 + 2 = 6 sample images into the block.
    return image->data() + (plane * m_SampleCount + sample) * SampleImageBytes(level);
}

const uint8_t* MTLTexture::SampleImage(uint64_t level, uint64_t slice, uint64_t plane, uint64_t sample) const
{
    return const_cast<MTLTexture*>(this)->SampleImage(level, slice, plane, sample);
}

// Reports the first problem found and returns false. The order matters: level and slice are tested
// before the region, whose limits depend on a valid level.
bool MTLTexture::CheckRegion(const MTLRegion& region, uint64_t level, uint64_t slice, const char* call) const
{
    std::string problem;
    if (m_FramebufferOnly)
        problem = "framebufferOnly texture";
    else if (m_SampleCount > 1)
        problem = "multisample texture";
    else if (m_StorageMode == MTLStorageModePrivate || m_StorageMode == MTLStorageModeMemoryless)
        problem = "texture without CPU access";
    else if (level >= m_LevelCount || slice >= m_SliceCount)
        problem = "level or slice out of range";
    else if (region.origin.x + region.size.width > LevelWidth(level) ||
             region.origin.y + region.size.height > LevelHeight(level) ||
             region.origin.z + region.size.depth > LevelDepth(level))
        problem = "region outside the level";
    if (problem.empty())
        return true;
    MetalReportValidationError(std::string(call) + ": " + problem);
    return false;
}

void MTLTexture::replaceRegion(const MTLRegion& region, uint64_t level, uint64_t slice, const void* bytes,
                               uint64_t bytesPerRow, uint64_t bytesPerImage)
{
    // The region is checked before the pointer, so a bad region is reported even with null bytes,
    // while null bytes with a good region return silently.
    if (!CheckRegion(region, level, slice, "replaceRegion") || bytes == nullptr)
        return;
    const MTLPixelFormatLayout layout = MTLPixelFormatGetLayout(m_Format);
    const uint64_t levelRowBytes = MTLPixelFormatRowBytes(m_Format, static_cast<uint32_t>(LevelWidth(level)));
    const uint64_t rowBytes = MTLPixelFormatRowBytes(m_Format, static_cast<uint32_t>(region.size.width));
    // Rows are rows of blocks, rounded up: with 4-high blocks a region 6 high has (6 + 3) / 4 = 2
    // rows, and a level 2 high still has 1.
    const uint64_t rows = std::max<uint64_t>(1, (region.size.height + layout.blockHeight - 1) / layout.blockHeight);
    // Block formats of PVRTC take 0 strides: tightly packed rows and images.
    const uint64_t sourceRow = bytesPerRow != 0 ? bytesPerRow : rowBytes;
    const uint64_t sourceImage = bytesPerImage != 0 ? bytesPerImage : sourceRow * rows;
    const uint64_t firstRow = region.origin.y / layout.blockHeight;
    // Divides before multiplying to count whole blocks: x = 8 with 4-wide blocks of 8 bytes is 2
    // blocks, so byte 16. The origin should lie on a block boundary, as a remainder is dropped.
    const uint64_t firstColumnByte = region.origin.x / layout.blockWidth * layout.bytesPerBlock;
    for (uint64_t z = 0; z < region.size.depth; ++z)
    {
        // Cannot be null here, because CheckRegion has bounded level, slice and planes. Sample 0
        // is the only one, since multisample textures were refused.
        uint8_t* plane = SampleImage(level, slice, region.origin.z + z, 0);
        const uint8_t* source = static_cast<const uint8_t*>(bytes) + z * sourceImage;
        for (uint64_t row = 0; row < rows; ++row)
            std::memcpy(plane + (firstRow + row) * levelRowBytes + firstColumnByte, source + row * sourceRow, rowBytes);
    }
}

void MTLTexture::replaceRegion(const MTLRegion& region, uint64_t level, const void* bytes, uint64_t bytesPerRow)
{
    replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
}

// Runs the replaceRegion copy in the other direction, with the same checks and the same meaning
// for zero strides. Caller memory between rows, when bytesPerRow exceeds the row's bytes, is left
// untouched.
void MTLTexture::getBytes(void* bytes, uint64_t bytesPerRow, uint64_t bytesPerImage, const MTLRegion& region,
                          uint64_t level, uint64_t slice) const
{
    if (!CheckRegion(region, level, slice, "getBytes") || bytes == nullptr)
        return;
    const MTLPixelFormatLayout layout = MTLPixelFormatGetLayout(m_Format);
    const uint64_t levelRowBytes = MTLPixelFormatRowBytes(m_Format, static_cast<uint32_t>(LevelWidth(level)));
    const uint64_t rowBytes = MTLPixelFormatRowBytes(m_Format, static_cast<uint32_t>(region.size.width));
    const uint64_t rows = std::max<uint64_t>(1, (region.size.height + layout.blockHeight - 1) / layout.blockHeight);
    const uint64_t destinationRow = bytesPerRow != 0 ? bytesPerRow : rowBytes;
    const uint64_t destinationImage = bytesPerImage != 0 ? bytesPerImage : destinationRow * rows;
    const uint64_t firstRow = region.origin.y / layout.blockHeight;
    const uint64_t firstColumnByte = region.origin.x / layout.blockWidth * layout.bytesPerBlock;
    for (uint64_t z = 0; z < region.size.depth; ++z)
    {
        const uint8_t* plane = SampleImage(level, slice, region.origin.z + z, 0);
        uint8_t* destination = static_cast<uint8_t*>(bytes) + z * destinationImage;
        for (uint64_t row = 0; row < rows; ++row)
            std::memcpy(destination + row * destinationRow, plane + (firstRow + row) * levelRowBytes + firstColumnByte,
                        rowBytes);
    }
}

void MTLTexture::getBytes(void* bytes, uint64_t bytesPerRow, const MTLRegion& region, uint64_t level) const
{
    getBytes(bytes, bytesPerRow, 0, region, level, 0);
}

MetalRef<MTLTexture> MTLTexture::newTextureViewWithPixelFormat(MTLPixelFormat format)
{
    return newTextureViewWithPixelFormat(format, m_Type, {0, m_LevelCount}, {0, m_SliceCount});
}

MetalRef<MTLTexture> MTLTexture::newTextureViewWithPixelFormat(MTLPixelFormat format, MTLTextureType type,
                                                               MTLRange levels, MTLRange slices)
{
    // The view reads the parent's bytes in place without conversion, so the size of a block must
    // match. Ranges count from this texture's own first level and slice, which keeps a view of a
    // view inside its parent.
    if (MTLPixelFormatGetLayout(format).bytesPerBlock != MTLPixelFormatGetLayout(m_Format).bytesPerBlock ||
        levels.length == 0 || slices.length == 0 || levels.location + levels.length > m_LevelCount ||
        slices.location + slices.length > m_SliceCount)
    {
        MetalReportValidationError("newTextureViewWithPixelFormat: incompatible format or range");
        return nullptr;
    }
    return MetalRef<MTLTexture>::Adopt(new MTLTexture(*this, format, type, levels, slices));
}
