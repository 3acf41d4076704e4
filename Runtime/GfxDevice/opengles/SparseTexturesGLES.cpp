/*
 * Makes sparse 2D textures and commits, fills or releases their tiles. Creation gives the texture
 * a GL name, binds it, requests sparse storage and, on success, registers the tile size and sparse
 * level count. Uploads start from that entry, so an id without one is ignored. Both paths bind the
 * texture first, because the calls that follow work on the bound GL_TEXTURE_2D.
 */
#include "Runtime/GfxDevice/opengles/SparseTexturesGLES.h"

#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"

#include <algorithm>

namespace
{
constexpr int32_t kFragmentStage = 2;

// The texture's record with a GL_TEXTURE_2D name, bound on unit 0 through the texture slots.
GLTextureRecord* BindSparseRecord(GfxDeviceGLES& device, TextureID texture)
{
    GLTextureRecord* record = FindOrCreateGLTextureRecord(texture);
    if (record == nullptr)
        return nullptr;
    // The name is generated once and must exist before the binding by texture id below.
    if (record->name == 0)
    {
        record->name = device.GetCallLayer().GenTexture();
        record->target = GL_TEXTURE_2D;
    }
    const GfxTextureBinding binding{0, -1, 0, texture};
    device.SetTextures(kFragmentStage, 1, &binding);
    return record;
}
} // namespace

SparseTextureInfo SparseTextureRegistryGLES::CreateSparseTextureGLES(GfxDeviceGLES& device, TextureID texture,
                                                                     int32_t width, int32_t height, int32_t format,
                                                                     int32_t mipCount)
{
    // The old entry goes first, so a failed attempt to make the texture again leaves no outdated
    // tile size for uploads to use.
    ForgetSparseTexture(texture);
    if (width <= 0 || height <= 0 || mipCount <= 0 || format <= 0 ||
        format >= static_cast<int32_t>(kGfxPixelFormatCount))
        return SparseTextureInfo{1, 1};
    GLTextureRecord* record = BindSparseRecord(device, texture);
    if (record == nullptr)
        return SparseTextureInfo{1, 1};
    record->format = static_cast<uint32_t>(format);
    record->width = static_cast<uint32_t>(width);
    record->height = static_cast<uint32_t>(height);
    record->depth = 1;
    record->mipCount = static_cast<uint32_t>(mipCount);
    SparseTextureRecordGLES sparse;
    if (!device.GetCallLayer().CreateSparseTexture(GL_TEXTURE_2D, format, mipCount, width, height, sparse.tileWidth,
                                                   sparse.tileHeight, sparse.sparseLevels))
        return SparseTextureInfo{1, 1};
    sparse.width = width;
    sparse.height = height;
    sparse.format = format;
    m_Records[static_cast<uint32_t>(texture.m_ID)] = sparse;
    return SparseTextureInfo{sparse.tileWidth, sparse.tileHeight};
}

const SparseTextureRecordGLES* SparseTextureRegistryGLES::Find(TextureID texture) const
{
    const auto found = m_Records.find(static_cast<uint32_t>(texture.m_ID));
    return found != m_Records.end() ? &found->second : nullptr;
}

void SparseTextureRegistryGLES::UploadSparseTextureTileGLES(GfxDeviceGLES& device, TextureID texture, int32_t tileX,
                                                            int32_t tileY, int32_t mipLevel, const uint8_t* data)
{
    const SparseTextureRecordGLES* sparse = Find(texture);
    // Levels above 31 are refused because shifting a 32-bit size that far is undefined.
    if (sparse == nullptr || tileX < 0 || tileY < 0 || mipLevel < 0 || mipLevel > 31)
        return;
    const int32_t x = sparse->tileWidth * tileX;
    const int32_t y = sparse->tileHeight * tileY;
    GLTextureRecord* record = BindSparseRecord(device, texture);
    if (record == nullptr)
        return;
    CallLayerGLES& layer = device.GetCallLayer();
    // Pages are committed before the upload, since writes to uncommitted pages are lost. Levels in
    // the mip tail are already committed and skip this.
    if (mipLevel < sparse->sparseLevels)
        layer.CommitTexturePages(GL_TEXTURE_2D, mipLevel, x, y, 0, sparse->tileWidth, sparse->tileHeight, 1,
                                 data != nullptr);
    if (data == nullptr)
        return;
    // Small levels are narrower than a tile: a 256 wide texture with 64 wide tiles gives 64 at
    // level 1, but 256 >> 3 = 32 at level 3.
    const int32_t width = std::min(std::max(sparse->width >> mipLevel, 1), sparse->tileWidth);
    const int32_t height = std::min(std::max(sparse->height >> mipLevel, 1), sparse->tileHeight);
    const uint64_t size = ComputeGfxPixelFormatImageSize(width, height, GfxPixelFormat(record->format));
    layer.UploadTextureRegion(record->name, GL_TEXTURE_2D, static_cast<int32_t>(record->format), mipLevel, x, y, 0,
                              width, height, 1, static_cast<int32_t>(size), data);
}
