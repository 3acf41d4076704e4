// GL texture objects: creation, storage, uploads, copies and sampling state. Work on a texture
// binds it on the active unit through the state cache and puts the unit's binding back after,
// so texture work never disturbs what the draw path has bound.
#include "Runtime/GfxDevice/opengles/CallLayerGLES.h"

#include "Runtime/GfxDevice/opengles/GLTranslationTables.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The range is tested before the cast, so zero, negative and too large values count as
// uncompressed and never reach the format description.
bool IsCompressedFormat(int32_t format)
{
    return format > 0 && format < static_cast<int32_t>(kGfxPixelFormatCount) &&
           IsGfxPixelFormatCompressed(GfxPixelFormat(format));
}

// Gives the longer side of a block, for example 4 for a 4x4 format. Formats out of range give 1,
// which makes the level count in AllocateTextureStorage keep every mip.
int32_t GetLargestBlockDimension(int32_t format)
{
    if (format <= 0 || format >= static_cast<int32_t>(kGfxPixelFormatCount))
        return 1;
    const GfxPixelFormatDesc& desc = GetGfxPixelFormatDesc(GfxPixelFormat(format));
    return std::max<int32_t>({1, desc.blockWidth, desc.blockHeight});
}

// Rounds down: 4 and 5 give 2, 12 gives 3. Values of 1 or less skip the loop and give 0.
int32_t FloorLog2(int32_t value)
{
    int32_t result = 0;
    while (value > 1)
    {
        value >>= 1;
        ++result;
    }
    return result;
}

// On these targets the third coordinate picks a layer, and the number of layers stays the same on
// every mip, unlike the depth of a 3D texture.
bool IsLayered(int32_t dimension)
{
    return dimension == kTextureDimension2DArray || dimension == kTextureDimensionCubeArray;
}

bool HasDepthAxis(int32_t dimension) { return dimension == kTextureDimension3D || IsLayered(dimension); }

// The internal-format argument of a mutable image: the unsized form at ES 2.0.
GLint GetMutableInternalFormat(const GLFormatRecordGLES& record, int32_t level)
{
    // ES 2.0 requires the internal format of an image to equal its format argument, so a sized
    // name there would raise an error.
    return static_cast<GLint>(level == kGLContextLevelES20 ? record.format : record.internalFormat);
}
} // namespace

// Returns the binding it displaced. Each caller hands that value to RestoreTextureBinding once its
// work is done, on every path out.
CallLayerGLES::TextureBindingGLES CallLayerGLES::BindTextureForWork(uint32_t name, GLenum target)
{
    // The cached unit can be negative, which would index before the start of the array, so such a
    // value is treated as unit 0.
    const int32_t unit = std::max(m_Cache.activeTextureUnit, 0);
    // Copied before BindTexture, since that call changes the binding being saved.
    const TextureBindingGLES previous{m_Cache.textureUnits[unit].name, m_Cache.textureUnits[unit].target};
    BindTexture(unit, name, target);
    return previous;
}

void CallLayerGLES::RestoreTextureBinding(const TextureBindingGLES& previous)
{
    // Acts on whichever unit is active now, so the work between the two calls must not switch
    // units.
    BindTextureToActiveUnit(previous.name, previous.target);
}

// Only reserves a name. GL creates the texture object, with its target fixed, when the name is
// first bound.
uint32_t CallLayerGLES::GenTexture()
{
    GLuint name = 0;
    m_GL.glGenTextures(1, &name);
    return name;
}

// Drops the level count that AllocateTextureStorage returns. A caller that needs it has to make
// the two calls itself.
uint32_t CallLayerGLES::CreateTexture(GLenum target, int32_t format, int32_t mips, int32_t samples, int32_t width,
                                      int32_t height, int32_t depth)
{
    const uint32_t name = GenTexture();
    AllocateTextureStorage(name, target, format, mips, samples, width, height, depth);
    return name;
}

// Returns the number of levels kept, also when the texture already has immutable storage and
// nothing is allocated.
int32_t CallLayerGLES::AllocateTextureStorage(uint32_t name, GLenum target, int32_t format, int32_t mips,
                                              int32_t samples, int32_t width, int32_t height, int32_t depth)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    const int32_t dimension = m_EnumTables.GetDimensionOfTarget(target);
    const GLFormatRecordGLES& record = m_EnumTables.GetFormat(format);

    // Levels smaller than one block are not allocated.
    int32_t levels = mips;
    if (mips >= 2)
    {
        // With 4x4 blocks blockLevels is 2 + 1 = 3, so a chain of 10 mips keeps 10 + 1 - 3 = 8,
        // and a chain of 2 falls back to 1. Uncompressed formats have blockLevels 1 and keep all
        // their mips.
        const int32_t blockLevels = FloorLog2(GetLargestBlockDimension(format)) + 1;
        levels = blockLevels > mips ? 1 : mips + 1 - blockLevels;
    }
    // Used for the texture storage calls only. In the example above storage gets 10 levels with
    // hasTextureMaxLevel and 8 without it.
    const int32_t storageLevels = gles.hasTextureMaxLevel ? mips : levels;

    const TextureBindingGLES previous = BindTextureForWork(name, target);
    const bool multisample = target == GL_TEXTURE_2D_MULTISAMPLE && gles.es31OrGL43;

    bool alreadyAllocated = false;
    if (gles.hasTextureStorageFlag)
    {
        GLint immutable = 0;
        // Immutable storage cannot be specified a second time, and trying to raises an error. The
        // query lets this method be called again on such a texture without effect.
        m_GL.glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        alreadyAllocated = immutable == 1;
    }
    if (!alreadyAllocated)
    {
        // Multisample textures have no filter or level state, and setting it on them is a GL
        // error.
        if (!multisample)
        {
            // The GL default for minification uses mipmaps, which would leave a texture with one
            // level incomplete. The filter is therefore chosen from the mip count.
            m_GL.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mips > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
            m_GL.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            if (gles.aboveES2)
                m_GL.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
            // Level indices start at 0, so 8 kept levels give a maximum of 7 and the dropped small
            // levels are not sampled.
            if (caps.hasMipMaxLevel)
                m_GL.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
        }
        const bool compressed = IsCompressedFormat(format);
        if (record.UsesTextureStorage())
        {
            // The depth axis is tested first, because 3D and array targets need the call that
            // takes a depth or layer count. One storage call defines all levels, and on a cube map
            // all six faces.
            if (HasDepthAxis(dimension))
                m_GL.glTexStorage3D(target, storageLevels, record.internalFormat, width, height, depth);
            else if (multisample)
                m_GL.glTexStorage2DMultisample(target, samples, record.internalFormat, width, height, GL_TRUE);
            else
                m_GL.glTexStorage2D(target, storageLevels, record.internalFormat, width, height);
        }
        else if (compressed)
        {
            if (dimension == kTextureDimension2D)
                m_GL.glCompressedTexImage2D(target, 0, record.internalFormat, width, height, 0, 0, nullptr);
            else if (dimension == kTextureDimensionCube)
            {
                for (GLenum face = 0; face < 6; ++face)
                    m_GL.glCompressedTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, record.internalFormat, width,
                                                height, 0, 0, nullptr);
            }
            else if (HasDepthAxis(dimension) && m_GL.glCompressedTexImage3D != nullptr)
                m_GL.glCompressedTexImage3D(target, 0, record.internalFormat, width, height, depth, 0, 0, nullptr);
        }
        else
        {
            const GLint internalFormat = GetMutableInternalFormat(record, gles.level);
            // Must come before the plain 2D branch, which tests the dimension alone and would also
            // accept a multisample target of that dimension.
            if (dimension == kTextureDimension2D && multisample)
                m_GL.glTexImage2DMultisample(target, samples, static_cast<GLenum>(internalFormat), width, height,
                                             GL_TRUE);
            else if (dimension == kTextureDimension2D)
                m_GL.glTexImage2D(target, 0, internalFormat, width, height, 0, record.format, record.type, nullptr);
            else if (dimension == kTextureDimensionCube)
            {
                // A cube map has no single image call. Each face is its own image, and the six
                // face targets are consecutive values starting at positive X.
                for (GLenum face = 0; face < 6; ++face)
                    m_GL.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, internalFormat, width, height, 0,
                                      record.format, record.type, nullptr);
            }
            else if (HasDepthAxis(dimension))
                m_GL.glTexImage3D(target, 0, internalFormat, width, height, depth, 0, record.format, record.type,
                                  nullptr);
        }
        if (!record.UsesTextureStorage() && mips > 1)
            m_GL.glGenerateMipmap(target);
    }
    RestoreTextureBinding(previous);
    return levels;
}

// Works on the texture currently bound to the target and, unlike the methods that take a name,
// binds and restores nothing. On failure the tile size has been written but sparseLevels is
// untouched and no storage exists.
bool CallLayerGLES::CreateSparseTexture(GLenum target, int32_t format, int32_t mips, int32_t width, int32_t height,
                                        int32_t& tileWidth, int32_t& tileHeight, int32_t& sparseLevels)
{
    const GLenum internalFormat = m_EnumTables.GetFormat(format).internalFormat;
    // Zero stays in place if the driver answers nothing. The check below then fails on its first
    // two tests, before the remainder could divide by zero.
    GLint tile[2] = {0, 0};
    m_GL.glGetInternalformativ(target, internalFormat, GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &tile[0]);
    m_GL.glGetInternalformativ(target, internalFormat, GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &tile[1]);
    tileWidth = tile[0];
    tileHeight = tile[1];
    // A driver that answers no page size cannot place the texture either.
    if (tileWidth <= 0 || tileHeight <= 0 || width % tileWidth != 0 || height % tileHeight != 0)
    {
        char message[256];
        std::snprintf(message, sizeof(message),
                      "Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is %ix%i; "
                      "trying to create texture of size %ix%i",
                      tileWidth, tileHeight, width, height);
        ErrorString(message);
        return false;
    }
    // The sparse flag has to be set before the storage call, because it cannot be changed once the
    // storage is immutable.
    m_GL.glTexParameteri(target, GL_TEXTURE_SPARSE_ARB, GL_TRUE);
    m_GL.glTexStorage2D(target, mips, internalFormat, width, height);
    GLint levels = 0;
    m_GL.glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_ARB, &levels);
    sparseLevels = levels;
    // Levels from this index on form the mip tail, which is committed as one piece here. With a
    // width of 1024, 11 mips and 3 sparse levels, the call names level 3 with a width of 1024 >> 3
    // = 128.
    if (levels < mips)
        m_GL.glTexPageCommitment(target, levels, 0, 0, 0, std::max(width >> levels, 1), std::max(height >> levels, 1),
                                 1, GL_TRUE);
    return true;
}

// Also relies on the caller's binding. Offsets and sizes are passed on unchanged, so they have to
// fit the tile size that CreateSparseTexture reported.
void CallLayerGLES::CommitTexturePages(GLenum target, int32_t level, int32_t x, int32_t y, int32_t z, int32_t width,
                                       int32_t height, int32_t depth, bool commit)
{
    m_GL.glTexPageCommitment(target, level, x, y, z, width, height, depth, commit ? GL_TRUE : GL_FALSE);
}

// The texture gets no storage of its own: it reads the buffer's data through the given format, so
// the buffer has to stay alive while the texture is used.
void CallLayerGLES::SetTextureBuffer(uint32_t name, int32_t format, uint32_t buffer)
{
    const TextureBindingGLES previous = BindTextureForWork(name, GL_TEXTURE_BUFFER);
    m_GL.glTexBuffer(GL_TEXTURE_BUFFER, m_EnumTables.GetFormat(format).internalFormat, buffer);
    RestoreTextureBinding(previous);
}

// Writes one whole level. Textures made with storage calls, and layered ones, get sub-image calls
// into existing memory. The remaining cases specify the level's image anew, which immutable
// storage would refuse.
void CallLayerGLES::UploadTextureLevel(uint32_t name, GLenum target, int32_t faceOrLayer, int32_t format, int32_t level,
                                       int32_t width, int32_t height, int32_t depth, int32_t imageSize,
                                       const void* data)
{
    const int32_t dimension = m_EnumTables.GetDimensionOfTarget(target);
    const GLFormatRecordGLES& record = m_EnumTables.GetFormat(format);
    // Binding needs the cube map target but image calls need a face target. Face 2, for example,
    // becomes GL_TEXTURE_CUBE_MAP_POSITIVE_X + 2, which is positive Y.
    const GLenum imageTarget =
        dimension == kTextureDimensionCube ? static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + faceOrLayer) : target;
    const bool compressed = IsCompressedFormat(format);
    const TextureBindingGLES previous = BindTextureForWork(name, target);
    // Layered targets are tested before the storage flag because faceOrLayer serves there as the z
    // offset. The level must already have been allocated, since a sub-image call cannot create it.
    if (compressed && IsLayered(dimension))
        m_GL.glCompressedTexSubImage3D(imageTarget, level, 0, 0, faceOrLayer, width, height, depth,
                                       record.internalFormat, imageSize, data);
    else if (compressed && record.UsesTextureStorage())
        m_GL.glCompressedTexSubImage2D(imageTarget, level, 0, 0, width, height, record.internalFormat, imageSize, data);
    else if (compressed)
        m_GL.glCompressedTexImage2D(imageTarget, level, record.internalFormat, width, height, 0, imageSize, data);
    else if (IsLayered(dimension))
        m_GL.glTexSubImage3D(imageTarget, level, 0, 0, faceOrLayer, width, height, depth, record.format, record.type,
                             data);
    else if (record.UsesTextureStorage() && dimension == kTextureDimension3D)
        m_GL.glTexSubImage3D(imageTarget, level, 0, 0, 0, width, height, depth, record.format, record.type, data);
    else if (record.UsesTextureStorage())
        m_GL.glTexSubImage2D(imageTarget, level, 0, 0, width, height, record.format, record.type, data);
    else if (dimension == kTextureDimension3D)
        m_GL.glTexImage3D(imageTarget, level, GetMutableInternalFormat(record, GetGraphicsCaps().gles.level), width,
                          height, depth, 0, record.format, record.type, data);
    else
        m_GL.glTexImage2D(imageTarget, level, GetMutableInternalFormat(record, GetGraphicsCaps().gles.level), width,
                          height, 0, record.format, record.type, data);
    RestoreTextureBinding(previous);
}

// Uses sub-image calls in every branch, so the level has to exist and the region has to lie inside
// it. For compressed formats GL also expects the offsets to fall on block boundaries.
void CallLayerGLES::UploadTextureRegion(uint32_t name, GLenum target, int32_t format, int32_t level, int32_t x,
                                        int32_t y, int32_t z, int32_t width, int32_t height, int32_t depth,
                                        int32_t imageSize, const void* data)
{
    const GLFormatRecordGLES& record = m_EnumTables.GetFormat(format);
    // 3D and array targets take a box: the 2D sub-image calls are invalid on them.
    const bool box = HasDepthAxis(m_EnumTables.GetDimensionOfTarget(target));
    const bool compressed = IsCompressedFormat(format);
    const TextureBindingGLES previous = BindTextureForWork(name, target);
    // Only the compressed calls take imageSize. For the others GL works out the size from the
    // dimensions, the format and the unpack state.
    if (compressed && box)
        m_GL.glCompressedTexSubImage3D(target, level, x, y, z, width, height, depth, record.internalFormat, imageSize,
                                       data);
    else if (compressed)
        m_GL.glCompressedTexSubImage2D(target, level, x, y, width, height, record.internalFormat, imageSize, data);
    else if (box)
        m_GL.glTexSubImage3D(target, level, x, y, z, width, height, depth, record.format, record.type, data);
    else
        m_GL.glTexSubImage2D(target, level, x, y, width, height, record.format, record.type, data);
    RestoreTextureBinding(previous);
}

// Copies between textures by name, so no binding is touched. Without copy support, or with no
// elements or mips to copy, it returns silently and the destination keeps its content.
void CallLayerGLES::CopyTextureImage(const TextureCopyEndGLES& source, const TextureCopyEndGLES& destination,
                                     int32_t width, int32_t height, int32_t depth, int32_t elementCount,
                                     int32_t mipCount)
{
    if (GetGraphicsCaps().copyTextureSupport == 0 || elementCount < 1)
        return;
    const bool source3D = source.target == GL_TEXTURE_3D;
    const bool destination3D = destination.target == GL_TEXTURE_3D;
    for (int32_t e = 0; e < elementCount; ++e)
    {
        for (int32_t m = 0; m < mipCount; ++m)
        {
            // A 3D texture is addressed by z and other targets by element, and both advance with
            // e. From a 3D source with z 2 to an array with element 5, the second pass copies
            // slice 3 to layer 6.
            const int32_t zs = (source3D ? source.z : source.element) + e;
            const int32_t zd = (destination3D ? destination.z : destination.element) + e;
            // A 3D destination loses depth with each mip: a depth of 8 gives 2 at m = 2 and is
            // held at 1 from m = 3 on. Layer counts do not shrink, so other targets pass depth as
            // it is.
            const int32_t dd = destination3D ? std::max(depth >> m, 1) : depth;
            m_GL.glCopyImageSubData(source.name, source.target, source.mip + m, source.x, source.y, zs,
                                    destination.name, destination.target, destination.mip + m, destination.x,
                                    destination.y, zd, std::max(width >> m, 1), std::max(height >> m, 1), dd);
        }
    }
}

// Builds the smaller levels from the base level, so it belongs after the upload of that level and
// would overwrite smaller levels uploaded earlier.
void CallLayerGLES::GenerateMipmaps(uint32_t name, GLenum target)
{
    const TextureBindingGLES previous = BindTextureForWork(name, target);
    m_GL.glGenerateMipmap(target);
    RestoreTextureBinding(previous);
}

// Sets state on whatever texture is bound to the target. The caller does the binding, and
// parameters without support in the caps are skipped.
void CallLayerGLES::SetTextureParams(GLenum target, const TextureParamsGLES& params, int32_t decode)
{
    if (target == GL_TEXTURE_2D_MULTISAMPLE)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool mirrorOnce = caps.supportsTextureWrapMirrorOnce;
    auto parameter = [this, target](GLenum pname, GLenum value)
    { m_GL.glTexParameteri(target, pname, static_cast<GLint>(value)); };
    parameter(GL_TEXTURE_WRAP_S, GetWrapModeGLES(params.wrapU, mirrorOnce));
    parameter(GL_TEXTURE_WRAP_T, GetWrapModeGLES(params.wrapV, mirrorOnce));
    if (caps.has3DTextures)
        parameter(GL_TEXTURE_WRAP_R, GetWrapModeGLES(params.wrapW, mirrorOnce));
    parameter(GL_TEXTURE_MAG_FILTER, GetMagFilterGLES(params.filterMode));
    // A filter that uses mipmaps on a texture without them makes it incomplete, hence the flag
    // from params.
    parameter(GL_TEXTURE_MIN_FILTER, GetMinFilterGLES(params.filterMode, params.hasMipmaps != 0));
    // GL rejects values below 1, so 0 leaves the setting as it was. Larger requests are cut to the
    // limit: 16 with a maximum of 8 sets 8.
    if (params.anisotropy >= 1 && caps.hasAnisotropicFiltering)
        m_GL.glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(params.anisotropy, caps.maxAnisotropy));
    // The bias is a desktop texture parameter that ES does not have. The test depends on the
    // desktop levels being one unbroken range of values.
    if (caps.gles.level >= kGLContextLevelGL32 && caps.gles.level <= kGLContextLevelGL45)
        m_GL.glTexParameterf(target, GL_TEXTURE_LOD_BIAS, params.mipBias);
    if (caps.hasShadowComparison)
    {
        // Mode 1 turns comparison off and mode 0 turns it on with less-or-equal. Any other value
        // leaves the texture's current comparison state alone.
        if (params.shadowCompareMode == 1)
            parameter(GL_TEXTURE_COMPARE_MODE, GL_NONE);
        else if (params.shadowCompareMode == 0)
        {
            parameter(GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            parameter(GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    if (caps.gles.hasSRGBDecode)
        parameter(GL_TEXTURE_SRGB_DECODE_EXT, GetSRGBDecodeGLES(decode));
}

// Applies to the bound texture. The channels are set one at a time because ES lacks the combined
// parameter that desktop GL offers for all four.
void CallLayerGLES::SetTextureSwizzle(GLenum target, int32_t red, int32_t green, int32_t blue, int32_t alpha)
{
    const GLenum pnames[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
    const int32_t components[4] = {red, green, blue, alpha};
    for (int32_t i = 0; i < 4; ++i)
        m_GL.glTexParameteri(target, pnames[i], static_cast<GLint>(GetSwizzleComponentGLES(components[i])));
}

// The new sampler belongs to the caller, who releases it with DeleteSampler. While bound to a
// unit, its state replaces the sampling state of the texture there.
uint32_t CallLayerGLES::CreateSampler(int32_t filterMode, int32_t wrapU, int32_t wrapV, int32_t wrapW,
                                      int32_t anisotropy)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool mirrorOnce = caps.supportsTextureWrapMirrorOnce;
    GLuint sampler = 0;
    // Called without testing the caps, so the loaded table must contain the sampler functions.
    m_GL.glGenSamplers(1, &sampler);
    auto parameter = [this, sampler](GLenum pname, GLenum value)
    { m_GL.glSamplerParameteri(sampler, pname, static_cast<GLint>(value)); };
    parameter(GL_TEXTURE_WRAP_S, GetWrapModeGLES(wrapU, mirrorOnce));
    parameter(GL_TEXTURE_WRAP_T, GetWrapModeGLES(wrapV, mirrorOnce));
    if (caps.has3DTextures)
        parameter(GL_TEXTURE_WRAP_R, GetWrapModeGLES(wrapW, mirrorOnce));
    parameter(GL_TEXTURE_MAG_FILTER, GetMagFilterGLES(filterMode));
    // Passes false for mipmaps, as a sampler is not tied to one texture and this method has no mip
    // information to go by.
    parameter(GL_TEXTURE_MIN_FILTER, GetMinFilterGLES(filterMode, false));
    if (anisotropy > 0 && caps.hasAnisotropicFiltering)
        m_GL.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisotropy, caps.maxAnisotropy));
    return sampler;
}

// Both 0 and 0xFFFFFFFF mean there is nothing to delete. The name is overwritten with the latter,
// so a second call through the same variable does nothing.
void CallLayerGLES::DeleteSampler(uint32_t& name)
{
    if (name == 0 || name == 0xFFFFFFFFu)
        return;
    m_GL.glDeleteSamplers(1, &name);
    name = 0xFFFFFFFFu;
}

void CallLayerGLES::DeleteTexture(uint32_t& name)
{
    if (name == 0 || name == 0xFFFFFFFFu)
        return;
    // Done before the delete because GL may hand the same name out again. A stale entry in the
    // state cache would then make a bind of the new texture look redundant.
    UnbindTextureEverywhere(name);
    m_GL.glDeleteTextures(1, &name);
    name = 0xFFFFFFFFu;
}

// The target follows from the dimension alone. The name is accepted but plays no part in the
// answer.
GLenum CallLayerGLES::GetTargetOfTexture(int32_t dimension, uint32_t /*name*/) const
{
    return EnumTablesGLES::GetTextureTarget(dimension);
}
