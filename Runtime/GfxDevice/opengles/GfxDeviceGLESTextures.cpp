// The texture slots of the OpenGL ES device: binding, sampling parameters, uploads, deletion,
// native textures, copies, the plug-in update callback, debug names and native pointers. Every
// slot finds the texture's GLTextureRecord through the texture-id map.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLTextureRecord.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"
#include "Runtime/Graphics/Formats/GfxPixelFormat.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Primitives/VorunAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

namespace
{
// A texture bound for sampling needs the fetch bit, one about to be uploaded into needs the update
// bit. They are tracked as separate kinds, so issuing one does not settle the other.
constexpr uint32_t kTexturesFetchBarrier = 0x8;
constexpr uint32_t kTexturesUpdateBarrier = 0x100;
// The kind goes to SetObjectLabel along with the name. GL numbers textures, renderbuffers and
// buffers separately, so a wrong kind could label an unrelated object with the same number.
constexpr int32_t kTextureLabelKind = 7;
constexpr int32_t kRenderbufferLabelKind = 8;
constexpr int32_t kBufferLabelKind = 0;
// The plug-in gets the start event to hand over its pixels and the end event once they have been
// used.
constexpr int32_t kUpdateStartEvent = 7;
constexpr int32_t kUpdateEndEvent = 8;
// Surfaces with this flag are skipped when debug names are set.
constexpr int32_t kSurfacePlaceholder = 0x40;

// Adds the barrier to the pending set when the texture was written after it was last issued.
void RequireBarrierAfterWrite(GLESBarrierTracker& barriers, uint32_t bit, const GLTextureRecord& record)
{
    // A negative kind means the bit has no stamp to compare with, and it must not be used as an
    // index.
    const int32_t kind = GLESBarrierTracker::KindOf(bit);
    // With a write stamped 12 and this kind last issued at 9, the bit is added; with a write
    // stamped 9 it is not. The barrier is merely noted as pending here, not issued.
    if (kind >= 0 && record.lastWriteStamp > barriers.lastIssued[kind])
        barriers.pending |= bit;
}

// Both records of a copy, or null after its error.
bool FindCopyRecords(CallLayerGLES& layer, TextureID source, TextureID destination, const GLTextureRecord*& from,
                     const GLTextureRecord*& to)
{
    // A record can exist before its GL texture does, so a name of 0 counts as missing just like an
    // absent record.
    from = FindGLTextureRecord(source);
    if (from == nullptr || from->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that is "
                    "not created yet?");
        return false;
    }
    to = FindGLTextureRecord(destination);
    if (to == nullptr || to->name == 0)
    {
        ErrorString("Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture "
                    "that is not created yet?");
        return false;
    }
    // Formats may differ as long as their blocks have the same size, because the copy moves raw
    // blocks without converting them: 4 bytes to 4 bytes passes, 4 to 8 is refused.
    const uint32_t fromBlock = GetGfxPixelFormatBlockSize(GfxPixelFormat(from->format));
    const uint32_t toBlock = GetGfxPixelFormatBlockSize(GfxPixelFormat(to->format));
    if (fromBlock != toBlock)
    {
        // Needed just for the message, which reports GL internal formats instead of the engine's
        // own format numbers.
        const EnumTablesGLES& tables = layer.GetEnumTables();
        ErrorString(
            FormatString("Graphics.CopyTexture can only copy between same texture format groups (OpenGL "
                         "internal formats: src=%i, blockSize=%i ; dst=%i, blockSize=%i)",
                         static_cast<int32_t>(tables.GetFormat(static_cast<int32_t>(from->format)).internalFormat),
                         static_cast<int32_t>(fromBlock),
                         static_cast<int32_t>(tables.GetFormat(static_cast<int32_t>(to->format)).internalFormat),
                         static_cast<int32_t>(toBlock))
                .c_str());
        return false;
    }
    return true;
}

// Builds one side of a copy. Name and target come from the record, so callers supply the position
// alone.
TextureCopyEndGLES CopyEnd(const GLTextureRecord& record, int32_t element, int32_t mip, int32_t x, int32_t y)
{
    return TextureCopyEndGLES{record.name, record.target, element, mip, x, y, 0};
}
} // namespace

// Binds each entry to its own slot. A texture without a record binds name 0 as a 2D texture, so
// the slot does not keep what was bound there before.
void GfxDeviceGLES::SetTextures(int32_t, int32_t count, const GfxTextureBinding* textures)
{
    VORUN_ASSERT_RENDER_THREAD();
    for (int32_t i = 0; i < count; ++i)
    {
        const GLTextureRecord* record = FindGLTextureRecord(textures[i].texture);
        uint32_t name = 0;
        uint32_t target = GL_TEXTURE_2D;
        if (record != nullptr)
        {
            // Noted before the bind, so that shader writes made earlier become visible to the
            // draws that sample this texture.
            RequireBarrierAfterWrite(m_Barriers, kTexturesFetchBarrier, *record);
            name = record->name;
            // The target comes from the record, as a GL texture keeps the target it was first
            // bound to.
            target = record->target;
        }
        SetTextureGLES(m_State, m_CallLayer, name, target, textures[i].textureSlot, 0xFFFFFFFFu);
    }
}

// Common first step of the uploads: finds or makes the record, gives it a GL name when it has
// none, and notes the barrier needed after a shader write. Returns null when no record can be had,
// and callers then stop.
GLTextureRecord* GfxDeviceGLES::PrepareTextureForUpload(TextureID texture, uint32_t target)
{
    GLTextureRecord* record = FindOrCreateGLTextureRecord(texture);
    if (record == nullptr)
        return nullptr;
    // The target is stored just when the name is generated; a texture that already has a name
    // keeps its target, whatever the caller passes.
    if (record->name == 0)
    {
        record->name = m_CallLayer.GenTexture();
        record->target = target;
    }
    RequireBarrierAfterWrite(m_Barriers, kTexturesUpdateBarrier, *record);
    return record;
}

// Can run before the first upload. It then generates the GL texture itself, and the later upload
// finds the name and reuses it.
void GfxDeviceGLES::SetTextureParams(TextureID texture, const GfxTextureSamplingParams& params)
{
    VORUN_ASSERT_RENDER_THREAD();
    const GLenum target = GetGLTextureTargetOfDimension(params.dimension);
    // An unknown dimension leaves before the lookup, so no empty record is created for it.
    if (target == 0)
        return;
    GLTextureRecord* record = FindOrCreateGLTextureRecord(texture);
    if (record == nullptr)
        return;
    if (record->name == 0)
    {
        record->name = m_CallLayer.GenTexture();
        record->target = target;
    }
    // Sampling parameters apply to the bound texture, so it is bound to slot 0 first. Going
    // through m_State keeps the tracked binding equal to the real one.
    SetTextureGLES(m_State, m_CallLayer, record->name, record->target, 0, 0xFFFFFFFFu);
    TextureParamsGLES gl;
    gl.filterMode = params.filterMode;
    gl.wrapU = params.wrapU;
    gl.wrapV = params.wrapV;
    gl.wrapW = params.wrapW;
    gl.anisotropy = params.anisoLevel;
    gl.mipBias = params.mipBias;
    // Turned into exactly 1 or 0 for the call layer's integer field.
    gl.hasMipmaps = params.hasMips ? 1 : 0;
    gl.shadowCompareMode = params.shadowSamplingMode;
    m_CallLayer.SetTextureParams(record->target, gl, params.colorSpace);
}

// Shared body of the whole-texture uploads; the wrappers differ in target and layer count.
void GfxDeviceGLES::UploadTextureWithTarget(TextureID texture, uint32_t target, const TextureUploadDesc& upload,
                                            int32_t layerCount)
{
    GLTextureRecord* record = PrepareTextureForUpload(texture, target);
    if (record == nullptr)
        return;
    TextureLevelsGLES levels;
    levels.data = upload.data;
    // A negative size becomes 0. Cast directly, -1 would turn into the largest size_t and pass for
    // an enormous buffer.
    levels.dataSize = upload.dataSize > 0 ? static_cast<size_t>(upload.dataSize) : 0;
    levels.format = upload.format;
    levels.width = upload.width;
    levels.height = upload.height;
    // Depth is a real extent for 3D textures alone. Arrays describe their slices through
    // layerCount, so their depth here is 1 and the slices are not counted twice.
    levels.depth = target == GL_TEXTURE_3D ? upload.depth : 1;
    levels.mipCount = upload.mipCount;
    levels.layerCount = layerCount;
    const uint64_t uploaded = UploadTextureLevels(m_CallLayer, m_State, *record, levels);
    // The upload returns its byte count. A result of 0 means nothing was uploaded, and the frame
    // statistics stay unchanged.
    if (uploaded != 0)
    {
        ++m_Stats.textureUploads;
        m_Stats.uploadedTextureBytes += uploaded;
    }
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, const TextureUploadDesc& upload)
{
    UploadTextureWithTarget(texture, GL_TEXTURE_2D, upload, 1);
}

// The six faces are passed as six layers.
void GfxDeviceGLES::UploadTextureCube(TextureID texture, const TextureUploadDesc& upload)
{
    UploadTextureWithTarget(texture, GL_TEXTURE_CUBE_MAP, upload, 6);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const TextureUploadDesc& upload)
{
    UploadTextureWithTarget(texture, GL_TEXTURE_3D, upload, 1);
}

// For an array the descriptor's depth holds the number of slices.
void GfxDeviceGLES::UploadTexture2DArray(TextureID texture, const TextureUploadDesc& upload)
{
    UploadTextureWithTarget(texture, GL_TEXTURE_2D_ARRAY, upload, upload.depth);
}

// Depth counts whole cubes while GL counts faces, so a depth of 4 becomes 24 layers.
void GfxDeviceGLES::UploadTextureCubeArray(TextureID texture, const TextureUploadDesc& upload)
{
    UploadTextureWithTarget(texture, GL_TEXTURE_CUBE_MAP_ARRAY, upload, upload.depth * 6);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* source, int32_t mipLevel,
                                           const RectInt& rect, int32_t format)
{
    GLTextureRecord* record = PrepareTextureForUpload(texture, GL_TEXTURE_2D);
    // Valid formats lie strictly between 0 and the format count. The check also drops empty or
    // negative rectangles before their size is computed.
    if (record == nullptr || format <= 0 || format >= static_cast<int32_t>(kGfxPixelFormatCount) || rect.width <= 0 ||
        rect.height <= 0)
        return;
    // The slot's callers hand exactly the region's bytes.
    const uint64_t size = ComputeGfxPixelFormatImageSize(rect.width, rect.height, GfxPixelFormat(format));
    // The byte count is derived from rectangle and format, not passed in: 16 by 8 pixels at 4
    // bytes each make 512 bytes, which the source must provide.
    const TextureRegionGLES region{source,     static_cast<size_t>(size), format, mipLevel, rect.x, rect.y, rect.width,
                                   rect.height};
    UploadTextureSubImage(m_CallLayer, m_State, record->name, region);
}

// Removes the texture from the sparse registry, the tracked units, GL and the id map, in that
// order.
void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    VORUN_ASSERT_RENDER_THREAD();
    // Done before the record lookup, so the registry forgets the texture even when no record
    // exists.
    m_SparseTextures.ForgetSparseTexture(texture);
    GLTextureRecord* record = FindGLTextureRecord(texture);
    if (record == nullptr)
        return;
    if (record->name != 0)
    {
        // Limited by both the driver's unit count and the size of the tracking array, so a driver
        // that reports more units than are tracked cannot push the loop past the end.
        const int32_t units = std::clamp(GetGraphicsCaps().maxTextureUnits, 0, DeviceStateGLES::kTextureUnits);
        for (int32_t unit = 0; unit < units; ++unit)
        {
            // GL may hand the freed name to a new texture. A unit still remembering it would look
            // as if that new texture were already bound, and the bind would be skipped.
            if (m_State.units[unit].name == static_cast<int32_t>(record->name))
                ForgetTextureUnitGLES(m_State.units[unit]);
        }
        m_CallLayer.DeleteTexture(record->viewName);
        m_CallLayer.DeleteTexture(record->name);
    }
    // Comes last, because both GL names are read from the record, which is gone afterwards.
    RemoveGLTextureRecord(texture);
}

// Adopts a GL texture made elsewhere: the handle is the GL name itself, not an address.
void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension)
{
    VORUN_ASSERT_RENDER_THREAD();
    GLTextureRecord* record = FindOrCreateGLTextureRecord(texture);
    if (record == nullptr)
        return;
    record->name = static_cast<uint32_t>(nativeTexture);
    // The name is stored first because the call layer is asked for the target of that very
    // texture.
    record->target = m_CallLayer.GetTargetOfTexture(dimension, record->name);
}

// Drops the record without deleting the GL texture, unlike DeleteTexture, as the texture belongs
// to whoever registered it.
void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture)
{
    VORUN_ASSERT_RENDER_THREAD();
    RemoveGLTextureRecord(texture);
}

// Copies the top mip alone. The extent is taken from the source record, and lower mips are left as
// they were.
void GfxDeviceGLES::CopyTexture(TextureID source, TextureID destination)
{
    const GLTextureRecord* from = nullptr;
    const GLTextureRecord* to = nullptr;
    if (!FindCopyRecords(m_CallLayer, source, destination, from, to))
        return;
    // A 2D texture has one element; for other targets the record's depth gives the count.
    const int32_t elements = from->target == GL_TEXTURE_2D ? 1 : static_cast<int32_t>(from->depth);
    m_CallLayer.CopyTextureImage(CopyEnd(*from, 0, 0, 0, 0), CopyEnd(*to, 0, 0, 0, 0),
                                 static_cast<int32_t>(from->width), static_cast<int32_t>(from->height), 1, elements, 1);
}

void GfxDeviceGLES::CopyTextureElement(TextureID source, int32_t sourceElement, int32_t sourceMip,
                                       TextureID destination, int32_t destinationElement, int32_t destinationMip)
{
    const GLTextureRecord* from = nullptr;
    const GLTextureRecord* to = nullptr;
    // Shifting a 32-bit value by a negative amount or by more than 31 is undefined, so such mips
    // are rejected before the extents are computed.
    if (!FindCopyRecords(m_CallLayer, source, destination, from, to) || sourceMip < 0 || sourceMip > 31)
        return;
    // Halves per mip but stops at 1: a width of 256 is 32 at mip 3, and at mip 9 the shift gives
    // 0, which is raised to 1.
    const int32_t width = std::max(1, static_cast<int32_t>(from->width) >> sourceMip);
    const int32_t height = std::max(1, static_cast<int32_t>(from->height) >> sourceMip);
    m_CallLayer.CopyTextureImage(CopyEnd(*from, sourceElement, sourceMip, 0, 0),
                                 CopyEnd(*to, destinationElement, destinationMip, 0, 0), width, height, 1, 1, 1);
}

void GfxDeviceGLES::CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip,
                                      const RectInt& sourceRect, TextureID destination, int32_t destinationElement,
                                      int32_t destinationMip, int32_t destinationX, int32_t destinationY)
{
    const GLTextureRecord* from = nullptr;
    const GLTextureRecord* to = nullptr;
    if (!FindCopyRecords(m_CallLayer, source, destination, from, to))
        return;
    // The rectangle is used as given and is not scaled by the mip, so callers state it in texels
    // of the source mip. Its size holds for the destination too.
    m_CallLayer.CopyTextureImage(CopyEnd(*from, sourceElement, sourceMip, sourceRect.x, sourceRect.y),
                                 CopyEnd(*to, destinationElement, destinationMip, destinationX, destinationY),
                                 sourceRect.width, sourceRect.height, 1, 1, 1);
}

// The registry does the work and gets the device passed in, since creating the texture needs
// device calls.
SparseTextureInfo GfxDeviceGLES::CreateSparseTexture(TextureID texture, int32_t width, int32_t height, int32_t format,
                                                     int32_t mipCount)
{
    VORUN_ASSERT_RENDER_THREAD();
    return m_SparseTextures.CreateSparseTextureGLES(*this, texture, width, height, format, mipCount);
}

// The tile's extent follows from the registry's tile size; its byte size and value are not needed.
void GfxDeviceGLES::UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mipLevel,
                                            const uint8_t* source, int32_t, int32_t)
{
    VORUN_ASSERT_RENDER_THREAD();
    m_SparseTextures.UploadSparseTextureTileGLES(*this, texture, tileX, tileY, mipLevel, source);
}

// Lets a plug-in supply a texture's pixels: describe the texture, raise the start event, upload
// what was handed over, raise the end event.
void GfxDeviceGLES::UpdateTextureFromCallback(VorunRenderingEventAndData callback,
                                              VorunRenderingExtTextureUpdateParams* params)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (callback == nullptr || params == nullptr)
        return;
    const GLTextureRecord* record = FindGLTextureRecord(params->textureID);
    // Leaves before the first event, so the plug-in does not see a start without its matching end.
    if (record == nullptr)
        return;
    params->width = record->width;
    params->height = record->height;
    // The plug-in is told the texture format of the record's graphics format.
    const TextureFormat format = GetGfxPixelFormatTextureFormat(GfxPixelFormat(record->format));
    params->format = static_cast<int32_t>(format);
    // The row size of a one-pixel-wide image is the size of a pixel, for example 4 for a four-byte
    // format.
    params->bpp = GetRowBytesFromWidthAndFormat(1, format);
    // Cleared so that a pointer left from an earlier update is not mistaken for new data when the
    // plug-in supplies none.
    params->texData = nullptr;
    callback(kUpdateStartEvent, params);
    if (params->texData != nullptr)
    {
        // The plug-in must deliver the full top mip; partial updates are not possible on this
        // path.
        const RectInt whole{0, 0, static_cast<int32_t>(record->width), static_cast<int32_t>(record->height)};
        UploadTextureSubData2D(params->textureID, static_cast<const uint8_t*>(params->texData), 0, whole,
                               static_cast<int32_t>(record->format));
    }
    // Sent even when no data came, and after the upload has read it, so this is the point where
    // the plug-in can release its buffer.
    callback(kUpdateEndEvent, params);
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    VORUN_ASSERT_RENDER_THREAD();
    const GLTextureRecord* record = FindGLTextureRecord(texture);
    // The name is not remembered: a texture without a GL object at this moment gets no label
    // later.
    if (record != nullptr && record->name != 0 && name != nullptr)
        m_CallLayer.SetObjectLabel(kTextureLabelKind, record->name, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    VORUN_ASSERT_RENDER_THREAD();
    if (surface == nullptr || name == nullptr || !GetGraphicsCaps().gles.hasDebugLabel ||
        (surface->flags & kSurfacePlaceholder) != 0)
        return;
    // The texture is tried first. A surface without a GL texture may be backed by a renderbuffer,
    // which then takes the label under its own kind.
    const GLTextureRecord* record = FindGLTextureRecord(surface->textureID);
    if (record != nullptr && record->name != 0)
        m_CallLayer.SetObjectLabel(kTextureLabelKind, record->name, name);
    else if (const uint32_t renderbuffer = static_cast<RenderSurfaceGLES*>(surface)->renderbuffer; renderbuffer != 0)
        m_CallLayer.SetObjectLabel(kRenderbufferLabelKind, renderbuffer, name);
}

// Labels the GL buffer currently behind the object; without one, nothing happens.
void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    VORUN_ASSERT_RENDER_THREAD();
    const BufferGLES* gles = static_cast<const BufferGLES*>(buffer);
    if (gles != nullptr && gles->data != nullptr && name != nullptr)
        m_CallLayer.SetObjectLabel(kBufferLabelKind, gles->data->GetName(), name);
}

// The result is the GL name in pointer form and must not be dereferenced. A missing record and a
// record without a GL texture both give null.
void* GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    VORUN_ASSERT_RENDER_THREAD();
    const GLTextureRecord* record = FindGLTextureRecord(texture);
    return record != nullptr ? reinterpret_cast<void*>(static_cast<uintptr_t>(record->name)) : nullptr;
}

// Reads the name from the data buffer attached at the time of the call, so a caller should ask
// again if that storage may have been replaced.
void* GfxDeviceGLES::GetNativeBufferPointer(GfxBuffer* buffer)
{
    VORUN_ASSERT_RENDER_THREAD();
    const BufferGLES* gles = static_cast<const BufferGLES*>(buffer);
    if (gles == nullptr || gles->data == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(static_cast<uintptr_t>(gles->data->GetName()));
}
