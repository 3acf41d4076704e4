#pragma once
// Metal textures in CPU memory. A texture has slices (array elements; six per cube), mip levels,
// depth planes and samples; each level of each slice is one block of bytes holding its planes one
// after another, each plane its samples one after another, each sample a tightly packed image.
// Views share the memory of the texture they are made from.
#include "Platform/Metal/MTLPixelFormat.h"
#include "Platform/Metal/MTLResource.h"

#include <memory>
#include <vector>

enum MTLTextureType : uint32_t
{
    MTLTextureType1D = 0,
    MTLTextureType1DArray = 1,
    MTLTextureType2D = 2,
    MTLTextureType2DArray = 3,
    MTLTextureType2DMultisample = 4,
    MTLTextureTypeCube = 5,
    MTLTextureTypeCubeArray = 6,
    MTLTextureType3D = 7,
};

enum MTLTextureUsage : uint32_t
{
    MTLTextureUsageShaderRead = 1,
    MTLTextureUsageShaderWrite = 2,
    MTLTextureUsageRenderTarget = 4,
    MTLTextureUsagePixelFormatView = 16,
};

enum MTLStorageMode : uint32_t
{
    MTLStorageModeShared = 0,
    MTLStorageModeManaged = 1,
    MTLStorageModePrivate = 2,
    MTLStorageModeMemoryless = 3,
};

struct MTLOrigin
{
    uint64_t x, y, z;
};
struct MTLSize
{
    uint64_t width, height, depth;
};
struct MTLRegion
{
    MTLOrigin origin;
    MTLSize size;
};
inline MTLRegion MTLRegionMake2D(uint64_t x, uint64_t y, uint64_t width, uint64_t height)
{
    return {{x, y, 0}, {width, height, 1}};
}

class MTLTextureDescriptor : public MetalObject
{
  public:
    static MetalRef<MTLTextureDescriptor> texture2DDescriptorWithPixelFormat(MTLPixelFormat format, uint64_t width,
                                                                             uint64_t height, bool mipmapped);
    MetalRef<MTLTextureDescriptor> copy() const;

    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatRGBA8Unorm;
    uint64_t width = 1;
    uint64_t height = 1;
    uint64_t depth = 1;
    uint64_t mipmapLevelCount = 1;
    uint64_t arrayLength = 1;
    uint64_t sampleCount = 1;
    MTLStorageMode storageMode = MTLStorageModeShared;

    void setTextureType(MTLTextureType value) { textureType = value; }
    void setPixelFormat(MTLPixelFormat value) { pixelFormat = value; }
    void setWidth(uint64_t value) { width = value; }
    void setHeight(uint64_t value) { height = value; }
    void setDepth(uint64_t value) { depth = value; }
    void setMipmapLevelCount(uint64_t value) { mipmapLevelCount = value; }
    void setArrayLength(uint64_t value) { arrayLength = value; }
    void setSampleCount(uint64_t value) { sampleCount = value; }
    void setStorageMode(MTLStorageMode value) { storageMode = value; }
    // The usage property: on a system without it both selectors are unknown (a validation error)
    // until the shell adds accessors to the class (MetalSystemConfiguration), which then answer.
    void setUsage(uint64_t value);
    uint64_t usage() const;

  private:
    friend class MTLTexture;
    uint32_t m_Usage = MTLTextureUsageShaderRead;
};

class MTLTexture : public MTLResource
{
  public:
    // Made by MTLDevice::newTextureWithDescriptor (or a layer's drawable); the descriptor is valid.
    explicit MTLTexture(const MTLTextureDescriptor& descriptor);

    MTLTextureType textureType() const { return m_Type; }
    MTLPixelFormat pixelFormat() const { return m_Format; }
    uint64_t width() const { return m_Width; }
    uint64_t height() const { return m_Height; }
    uint64_t depth() const { return m_Depth; }
    uint64_t mipmapLevelCount() const { return m_LevelCount; }
    uint64_t arrayLength() const { return m_ArrayLength; }
    uint64_t sampleCount() const { return m_SampleCount; }
    uint32_t usage() const { return m_Usage; }
    MTLStorageMode storageMode() const { return m_StorageMode; }
    bool isFramebufferOnly() const { return m_FramebufferOnly; }
    void SetFramebufferOnly(bool framebufferOnly) { m_FramebufferOnly = framebufferOnly; }
    // Slices of memory: array elements, times six for cubes.
    uint64_t SliceCount() const { return m_SliceCount; }
    MTLTexture* parentTexture() const { return m_Parent.get(); }

    void replaceRegion(const MTLRegion& region, uint64_t level, uint64_t slice, const void* bytes, uint64_t bytesPerRow,
                       uint64_t bytesPerImage);
    void replaceRegion(const MTLRegion& region, uint64_t level, const void* bytes, uint64_t bytesPerRow);
    void getBytes(void* bytes, uint64_t bytesPerRow, uint64_t bytesPerImage, const MTLRegion& region, uint64_t level,
                  uint64_t slice) const;
    void getBytes(void* bytes, uint64_t bytesPerRow, const MTLRegion& region, uint64_t level) const;

    // A view of other format (same bytes per texel), type, levels and slices, sharing memory.
    MetalRef<MTLTexture> newTextureViewWithPixelFormat(MTLPixelFormat format);
    MetalRef<MTLTexture> newTextureViewWithPixelFormat(MTLPixelFormat format, MTLTextureType type, MTLRange levels,
                                                       MTLRange slices);

    // Size of a level (at least 1 on each axis).
    uint64_t LevelWidth(uint64_t level) const;
    uint64_t LevelHeight(uint64_t level) const;
    uint64_t LevelDepth(uint64_t level) const;
    // Bytes of one sample image of a level (one plane).
    uint64_t SampleImageBytes(uint64_t level) const;
    // First byte of sample `sample` of plane `plane` of a level of a slice; null outside.
    uint8_t* SampleImage(uint64_t level, uint64_t slice, uint64_t plane, uint64_t sample);
    const uint8_t* SampleImage(uint64_t level, uint64_t slice, uint64_t plane, uint64_t sample) const;

  private:
    struct Storage
    {
        // [slice * levels + level]
        std::vector<std::vector<uint8_t>> images;
        uint64_t levelCount;
    };

    MTLTexture(MTLTexture& parent, MTLPixelFormat format, MTLTextureType type, MTLRange levels, MTLRange slices);
    bool CheckRegion(const MTLRegion& region, uint64_t level, uint64_t slice, const char* call) const;
    std::vector<uint8_t>* Image(uint64_t level, uint64_t slice) const;

    MTLTextureType m_Type;
    MTLPixelFormat m_Format;
    uint64_t m_Width, m_Height, m_Depth;
    uint64_t m_LevelCount, m_ArrayLength, m_SampleCount, m_SliceCount;
    uint32_t m_Usage;
    MTLStorageMode m_StorageMode;
    bool m_FramebufferOnly = false;
    std::shared_ptr<Storage> m_Storage;
    uint64_t m_BaseLevel = 0;
    uint64_t m_BaseSlice = 0;
    // Base-level size of the storage's level 0, for views that start deeper.
    MetalRef<MTLTexture> m_Parent;
};
