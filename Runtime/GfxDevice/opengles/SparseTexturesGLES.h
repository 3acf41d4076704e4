#pragma once
// Sparse (tiled) 2D textures of the OpenGL ES device: created with sparse storage whose mip tail
// is always committed, then filled or released tile by tile. The registry keeps the tile size and
// sparse level count of every sparse texture the device made; deleting a texture forgets it.
// Thread that owns the device.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <map>

class GfxDeviceGLES;

struct SparseTextureRecordGLES
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    // Levels from this one on form the mip tail.
    int32_t sparseLevels = 0;
    int32_t format = 0;
};

class SparseTextureRegistryGLES
{
  public:
    // The tile size; (1, 1) and nothing registered when the texture cannot be made.
    SparseTextureInfo CreateSparseTextureGLES(GfxDeviceGLES& device, TextureID texture, int32_t width, int32_t height,
                                              int32_t format, int32_t mipCount);
    // Commits and fills a tile with data of one tile (or the whole level when it is smaller), or
    // releases it with null data. Nothing for an id that is not a sparse texture.
    void UploadSparseTextureTileGLES(GfxDeviceGLES& device, TextureID texture, int32_t tileX, int32_t tileY,
                                     int32_t mipLevel, const uint8_t* data);
    void ForgetSparseTexture(TextureID texture) { m_Records.erase(static_cast<uint32_t>(texture.m_ID)); }
    const SparseTextureRecordGLES* Find(TextureID texture) const;

  private:
    std::map<uint32_t, SparseTextureRecordGLES> m_Records;
};
