// The client's texture uploads, copies, deletions, native textures and surface operations.
// Uploads and copies test either flag, so they stay on the stream while the main thread owns the
// real device; the others test m_Serialize.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Utilities/FormatString.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

namespace
{
// Gives the real device's surface behind a client surface, with null staying null. The cast is
// unchecked, so the argument must really be a ClientDeviceRenderSurface. The direct paths below
// use it; the recorded paths send the client record instead.
RenderSurfaceBase* RealTextureSurface(RenderSurfaceBase* surface)
{
    return surface != nullptr ? static_cast<ClientDeviceRenderSurface*>(surface)->m_RealSurface : nullptr;
}
// Keeps the bit pattern of the signed id, so -1 would travel as 0xFFFFFFFF and turn back into -1
// when cast to int32_t.
uint32_t Id(TextureID texture) { return static_cast<uint32_t>(texture.m_ID); }
} // namespace

// Shared body of the five whole-texture uploads, which differ on the stream by command id alone.
// It writes the id, a fixed record and then the data, and the worker has to read them in that
// order. Callers have already checked UploadsStream().
void GfxDeviceClient::WriteTextureUpload(int32_t command, TextureID texture, const TextureUploadDesc& upload)
{
    // Uploads, copies and the sparse commands mark the current context this way; deletion, native
    // textures and surface operations leave it alone.
    CurrentContext().m_Uncacheable = true;
    // Missing data and a negative length both become 0, so the size in the record agrees with the
    // block that follows. A null pointer with dataSize 4096 is sent as size 0.
    const int32_t size = upload.data != nullptr && upload.dataSize > 0 ? upload.dataSize : 0;
    WriteCommand(command);
    Write(Stream(), TextureUploadArgs{Id(texture), size, upload.width, upload.height, upload.depth, upload.format,
                                      upload.mipCount, upload.uploadFlags, upload.usage, upload.colorSpace});
    // Bit 0 of uploadFlags lends the data: the address goes on the stream instead of the bytes, so
    // the caller's memory must stay valid and unchanged until the render thread has used it.
    // Without the bit the bytes are copied and the caller may reuse them on return.
    WriteBufferData(upload.data, static_cast<uint64_t>(size), (upload.uploadFlags & 1) != 0);
    SubmitCommands();
}

// The direct path hands the descriptor over untouched; the size clamp and the lending bit are
// handled here on the stream path alone. The other four uploads follow the same pattern.
void GfxDeviceClient::UploadTexture2D(TextureID texture, const TextureUploadDesc& upload)
{
    if (!UploadsStream())
        return m_RealDevice->UploadTexture2D(texture, upload);
    WriteTextureUpload(kGfxCmd_UploadTexture2D, texture, upload);
}

// The six faces travel as one block whose length comes from dataSize, not from the dimensions: six
// faces of 16 bytes are 96 bytes.
void GfxDeviceClient::UploadTextureCube(TextureID texture, const TextureUploadDesc& upload)
{
    if (!UploadsStream())
        return m_RealDevice->UploadTextureCube(texture, upload);
    WriteTextureUpload(kGfxCmd_UploadTextureCube, texture, upload);
}

// The slices also form one block, and depth in the record tells how many there are. Four slices of
// 64 bytes make 256 bytes with depth 4.
void GfxDeviceClient::UploadTexture3D(TextureID texture, const TextureUploadDesc& upload)
{
    if (!UploadsStream())
        return m_RealDevice->UploadTexture3D(texture, upload);
    WriteTextureUpload(kGfxCmd_UploadTexture3D, texture, upload);
}

// Here depth carries the number of array elements, and dataSize must cover all of them.
void GfxDeviceClient::UploadTexture2DArray(TextureID texture, const TextureUploadDesc& upload)
{
    if (!UploadsStream())
        return m_RealDevice->UploadTexture2DArray(texture, upload);
    WriteTextureUpload(kGfxCmd_UploadTexture2DArray, texture, upload);
}

// Depth counts cubes, not faces: two cubes with 16-byte faces are 2 * 6 * 16 = 192 bytes with
// depth 2.
void GfxDeviceClient::UploadTextureCubeArray(TextureID texture, const TextureUploadDesc& upload)
{
    if (!UploadsStream())
        return m_RealDevice->UploadTextureCubeArray(texture, upload);
    WriteTextureUpload(kGfxCmd_UploadTextureCubeArray, texture, upload);
}

// The sync comes before the branch, so it covers the direct and the recorded deletion alike.
// Unlike an upload, a deletion runs at once on the calling thread while the main thread owns the
// real device.
void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    // Jobs still writing into the texture finish first.
    SyncPendingJobsAndReleases();
    if (!m_Serialize)
        return m_RealDevice->DeleteTexture(texture);
    WriteCommand(kGfxCmd_DeleteTexture);
    Write<uint32_t>(Stream(), Id(texture));
}

// The source id goes first and the destination id second. Both are plain 32-bit values, so a
// reader that swapped them would copy the wrong way without any error.
void GfxDeviceClient::CopyTexture(TextureID source, TextureID destination)
{
    if (!UploadsStream())
        return m_RealDevice->CopyTexture(source, destination);
    CurrentContext().m_Uncacheable = true;
    WriteCommand(kGfxCmd_CopyTexture);
    Write<uint32_t>(Stream(), Id(source));
    Write<uint32_t>(Stream(), Id(destination));
}

void GfxDeviceClient::CopyTextureElement(TextureID source, int32_t sourceElement, int32_t sourceMip,
                                         TextureID destination, int32_t destinationElement, int32_t destinationMip)
{
    if (!UploadsStream())
        return m_RealDevice->CopyTextureElement(source, sourceElement, sourceMip, destination, destinationElement,
                                                destinationMip);
    CurrentContext().m_Uncacheable = true;
    WriteCommand(kGfxCmd_CopyTextureElement);
    // Six operands and two zeros make a fixed array of 32 bytes. The reader must take all eight
    // values, or the next command id would be read from the padding.
    const int32_t values[8] = {source.m_ID,        sourceElement,  sourceMip, destination.m_ID,
                               destinationElement, destinationMip, 0,         0};
    WriteArray(Stream(), values, 8);
}

// Copies a rectangle between two texture elements. The destination has a position but no size of
// its own; its extent follows from sourceRect.
void GfxDeviceClient::CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip,
                                        const RectInt& sourceRect, TextureID destination, int32_t destinationElement,
                                        int32_t destinationMip, int32_t destinationX, int32_t destinationY)
{
    if (!UploadsStream())
        return m_RealDevice->CopyTextureRegion(source, sourceElement, sourceMip, sourceRect, destination,
                                               destinationElement, destinationMip, destinationX, destinationY);
    CurrentContext().m_Uncacheable = true;
    WriteCommand(kGfxCmd_CopyTextureRegion);
    // Twelve operands and two zeros, 56 bytes in all. The order is source, rectangle, destination,
    // position, and the worker depends on it.
    const int32_t values[14] = {source.m_ID,
                                sourceElement,
                                sourceMip,
                                sourceRect.x,
                                sourceRect.y,
                                sourceRect.width,
                                sourceRect.height,
                                destination.m_ID,
                                destinationElement,
                                destinationMip,
                                destinationX,
                                destinationY,
                                0,
                                0};
    WriteArray(Stream(), values, 14);
}

// The direct path unwraps the surface here. The recorded path sends the client record's address
// without reading m_RealSurface on this thread, so the record must stay alive until the command
// has run.
void GfxDeviceClient::SetSurfaceStoreFlags(RenderSurfaceBase* surface, int32_t flags)
{
    if (!m_Serialize)
        return m_RealDevice->SetSurfaceStoreFlags(RealTextureSurface(surface), flags);
    WriteCommand(kGfxCmd_SetSurfaceStoreFlags);
    Write(Stream(), SurfaceFlagsArgs{static_cast<ClientDeviceRenderSurface*>(surface), static_cast<uint32_t>(flags)});
}

// Works like SetSurfaceStoreFlags, but through a handle: the direct path wraps the real surface in
// a temporary handle. A null object stays null on both paths.
void GfxDeviceClient::GenerateRenderSurfaceMips(RenderSurfaceHandle surface)
{
    if (!m_Serialize)
        return m_RealDevice->GenerateRenderSurfaceMips(RenderSurfaceHandle(RealTextureSurface(surface.object)));
    WriteCommand(kGfxCmd_GenerateRenderSurfaceMips);
    Write(Stream(), static_cast<ClientDeviceRenderSurface*>(surface.object));
}

// The native handle is widened to 64 bits, so the field has one size on every pointer width. The
// object behind it is not copied or retained here.
void GfxDeviceClient::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension)
{
    if (!m_Serialize)
        return m_RealDevice->RegisterNativeTexture(texture, nativeTexture, dimension);
    WriteCommand(kGfxCmd_RegisterNativeTexture);
    Write(Stream(), NativeTextureArgs{Id(texture), static_cast<uint64_t>(nativeTexture), dimension});
    SubmitCommands();
}

// Submitted right away, as the registration is, while DeleteTexture leaves its command for a later
// submit.
void GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    if (!m_Serialize)
        return m_RealDevice->UnregisterNativeTexture(texture);
    WriteCommand(kGfxCmd_UnregisterNativeTexture);
    Write<uint32_t>(Stream(), Id(texture));
    SubmitCommands();
}

// Unlike the other calls here, this one needs an answer. The recorded path therefore blocks the
// calling thread until the render thread has created the texture and filled in the result.
SparseTextureInfo GfxDeviceClient::CreateSparseTexture(TextureID texture, int32_t width, int32_t height, int32_t format,
                                                       int32_t mipCount)
{
    if (!m_Serialize)
        return m_RealDevice->CreateSparseTexture(texture, width, height, format, mipCount);
    SparseTextureInfo result;
    // A refused call returns these 1 by 1 tiles, so a caller that divides by the tile size does
    // not divide by zero.
    result.tileWidth = 1;
    result.tileHeight = 1;
    // Checked before the command is written, so a refused call neither records anything nor waits
    // for a signal that would not come.
    if (RefusedWhileRecording("CreateSparseTexture"))
        return result;
    CurrentContext().m_Uncacheable = true;
    WriteCommand(kGfxCmd_CreateSparseTexture);
    // The record holds the address of a local variable. That works because this function does not
    // return before the worker has signalled.
    Write(Stream(), SparseTextureArgs{Id(texture), width, height, format, mipCount, &result});
    // The submit has to come before the wait; otherwise this thread could sleep on a command the
    // worker has not been given.
    SubmitCommands(1);
    m_Worker->GetCommandDoneSemaphore().WaitForSignal();
    return result;
}

// Uploads one tile of a sparse texture. The bytes are copied onto the stream and not lent, so the
// caller may reuse its memory on return.
void GfxDeviceClient::UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mipLevel,
                                              const uint8_t* source, int32_t dataSize, int32_t value)
{
    if (!m_Serialize)
        return m_RealDevice->UploadSparseTextureTile(texture, tileX, tileY, mipLevel, source, dataSize, value);
    // The size field says whether a block follows, so the worker and the writer agree.
    const int32_t size = source != nullptr && dataSize > 0 ? dataSize : 0;
    CurrentContext().m_Uncacheable = true;
    WriteCommand(kGfxCmd_UploadSparseTextureTile);
    Write(Stream(), SparseTileArgs{Id(texture), tileX, tileY, mipLevel, size, value});
    // With size 0 the command ends after the record, 4 + 24 = 28 bytes. A block written here
    // regardless would be taken for the next command.
    if (size != 0)
        WriteBufferData(source, static_cast<uint64_t>(size), false);
    SubmitCommands();
}

// The caller passes no length, so the stream path works it out from the rectangle and the format.
// For 3 by 2 pixels of 4 bytes it is 12 * 2 = 24 bytes.
void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* source, int32_t mipLevel,
                                             const RectInt& rect, int32_t format)
{
    if (!UploadsStream())
        return m_RealDevice->UploadTextureSubData2D(texture, source, mipLevel, rect, format);
    // The bytes are copied: the rectangle's rows of the format, tightly packed.
    const auto textureFormat = static_cast<TextureFormat>(format);
    // Row size times height fits neither block-compressed formats nor formats without a pixel
    // size, so they are refused with a logged error. The direct path leaves that decision to the
    // real device.
    if (IsCompressedTextureFormat(textureFormat) || GetBytesPerPixelUncompressed(textureFormat) == 0)
    {
        ErrorString(
            FormatString("UploadTextureSubData2D: format %d has no pixel size; the region is not uploaded", format)
                .c_str());
        return;
    }
    // A width of zero or less counts as an empty row; a negative one cast to unsigned would become
    // a huge size.
    const uint64_t rowBytes =
        rect.width > 0 ? static_cast<uint64_t>(GetRowBytesFromWidthAndFormat(rect.width, textureFormat)) : 0;
    // The product is taken in 64 bits. A region 20000 pixels wide and 30000 high at 4 bytes gives
    // 2400000000, which would not fit in 32 signed bits and is caught by the next test.
    const uint64_t size = source != nullptr && rect.height > 0 ? rowBytes * static_cast<uint64_t>(rect.height) : 0;
    // The limit is the largest value of the record's signed 32-bit size field.
    if (size > 0x7FFFFFFF)
    {
        ErrorString("UploadTextureSubData2D: the region is too large; it is not uploaded");
        return;
    }
    // Marked after the checks, so a refused region leaves the context as it was.
    CurrentContext().m_Uncacheable = true;
    WriteCommand(kGfxCmd_UploadTextureSubData2D);
    Write(Stream(), SubDataArgs{Id(texture), static_cast<int32_t>(size), mipLevel, rect, format});
    WriteBufferData(source, size, false);
    SubmitCommands();
}

void GfxDeviceClient::ProcessAsyncUploads(int32_t mode, int32_t timeSlice, int32_t bufferSize)
{
    if (!m_Serialize)
        return m_RealDevice->ProcessAsyncUploads(mode, timeSlice, bufferSize);
    WriteCommand(kGfxCmd_ProcessAsyncUploads);
    // Negative values keep their bit pattern through the unsigned casts, so the worker gets them
    // back by casting to int32_t.
    const uint32_t values[3] = {static_cast<uint32_t>(mode), static_cast<uint32_t>(timeSlice),
                                static_cast<uint32_t>(bufferSize)};
    WriteArray(Stream(), values, 3);
    SubmitCommands();
}

// On the stream path this thread submits the request and returns; it does not wait itself.
void GfxDeviceClient::WaitForAsyncUpload(TextureID texture, AsyncUploadCommand* upload, uint64_t sequence,
                                         int32_t value)
{
    if (!m_Serialize)
        return m_RealDevice->WaitForAsyncUpload(texture, upload, sequence, value);
    WriteCommand(kGfxCmd_WaitForAsyncUpload);
    Write<uint32_t>(Stream(), Id(texture));
    // The address of the upload is sent, not its contents, so the object must outlive the command.
    Write(Stream(), AsyncUploadArgs{upload, sequence});
    Write<uint32_t>(Stream(), static_cast<uint32_t>(value));
    SubmitCommands();
}

// Makes a client surface that has no real surface yet. Record and handle are two separate
// allocations, owned by the caller until FreeRenderSurfaceProxy() releases both. No command is
// written.
RenderSurfaceHandle* GfxDeviceClient::AllocRenderSurfaceProxy()
{
    auto* record = VORUN_NEW(ClientDeviceRenderSurface, kMemGfxDevice)();
    // Resets the base part alone; the client's own fields keep what the constructor gave them. The
    // two assignments below must follow, or the reset would undo them.
    static_cast<RenderSurfaceBase&>(*record) = RenderSurfaceBase{};
    record->samples = 1;
    record->dim = 2;
    auto* handle = VORUN_NEW(RenderSurfaceHandle, kMemGfxDevice)();
    handle->object = record;
    return handle;
}

// Points a proxy at an outside surface, or unbinds it when source is null. An unbound proxy keeps
// the description it last copied. The handle must come from AllocRenderSurfaceProxy(), because the
// cast is unchecked.
void GfxDeviceClient::BindRenderSurfaceProxy(RenderSurfaceHandle* handle, RenderSurfaceBase* source, int32_t value)
{
    if (handle == nullptr || handle->object == nullptr)
        return;
    auto* record = static_cast<ClientDeviceRenderSurface*>(handle->object);
    // This is a snapshot of the base fields: later changes to the source do not show in the proxy
    // until it is bound again.
    if (source != nullptr)
        static_cast<RenderSurfaceBase&>(*record) = *source;
    // These follow the copy, so nothing brought over from the source can replace them. The source
    // is borrowed and must outlive the binding.
    record->m_RealSurface = source;
    record->reserved = value;
    record->m_UsageMarker = 0;
}

// Frees the record and then the handle that points to it, but not the outside surface. The handle
// is taken by reference and is null afterwards, so a second call returns at the first test.
void GfxDeviceClient::FreeRenderSurfaceProxy(RenderSurfaceHandle*& handle)
{
    if (handle == nullptr)
        return;
    auto* record = static_cast<ClientDeviceRenderSurface*>(handle->object);
    VORUN_DELETE(record, kMemGfxDevice);
    VORUN_DELETE(handle, kMemGfxDevice);
}
