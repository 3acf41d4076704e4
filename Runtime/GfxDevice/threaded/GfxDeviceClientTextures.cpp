// The client's texture uploads, copies, deletions, native textures and surface operations.
// Uploads and copies test either flag, so they stay on the stream while the main thread owns the
// real device; the others test m_Serialize.
#include "Runtime/GfxDevice/threaded/GfxCommandRecords.h"
#include "Runtime/GfxDevice/threaded/GfxCommandStream.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

using namespace GfxCommandStream;
using namespace GfxCommandRecords;

namespace
{
RenderSurfaceBase* RealSurface(RenderSurfaceBase* surface)
{
    return surface != nullptr ? static_cast<ClientDeviceRenderSurface*>(surface)->m_RealSurface : nullptr;
}
uint32_t Id(TextureID texture) { return static_cast<uint32_t>(texture.m_ID); }
} // namespace

void GfxDeviceClient::WriteTextureUpload(int32_t command, TextureID texture, const TextureUploadDesc& upload)
{
    CurrentContext().m_Uncacheable = true;
    const int32_t size = upload.data != nullptr && upload.dataSize > 0 ? upload.dataSize : 0;
    WriteCommand(command);
    Write(Stream(), TextureUploadArgs{Id(texture), size, upload.width, upload.height, upload.depth, upload.format,
                                      upload.mipCount, upload.uploadFlags, upload.usage, upload.colorSpace});
    WriteBufferData(upload.data, static_cast<uint64_t>(size), (upload.uploadFlags & 1) != 0);
    SubmitCommands();
}

void GfxDeviceClient::UploadTexture2D(TextureID texture, const TextureUploadDesc& upload)
{
    if (!UploadsStream())
        return m_RealDevice->UploadTexture2D(texture, upload);
    WriteTextureUpload(kGfxCmd_UploadTexture2D, texture, upload);
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const TextureUploadDesc& upload)
{
    if (!UploadsStream())
        return m_RealDevice->UploadTextureCube(texture, upload);
    WriteTextureUpload(kGfxCmd_UploadTextureCube, texture, upload);
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const TextureUploadDesc& upload)
{
    if (!UploadsStream())
        return m_RealDevice->UploadTexture3D(texture, upload);
    WriteTextureUpload(kGfxCmd_UploadTexture3D, texture, upload);
}

void GfxDeviceClient::UploadTexture2DArray(TextureID texture, const TextureUploadDesc& upload)
{
    if (!UploadsStream())
        return m_RealDevice->UploadTexture2DArray(texture, upload);
    WriteTextureUpload(kGfxCmd_UploadTexture2DArray, texture, upload);
}

void GfxDeviceClient::UploadTextureCubeArray(TextureID texture, const TextureUploadDesc& upload)
{
    if (!UploadsStream())
        return m_RealDevice->UploadTextureCubeArray(texture, upload);
    WriteTextureUpload(kGfxCmd_UploadTextureCubeArray, texture, upload);
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    // Jobs still writing into the texture finish first.
    SyncPendingJobsAndReleases();
    if (!m_Serialize)
        return m_RealDevice->DeleteTexture(texture);
    WriteCommand(kGfxCmd_DeleteTexture);
    Write<uint32_t>(Stream(), Id(texture));
}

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
    const int32_t values[8] = {source.m_ID,        sourceElement,  sourceMip, destination.m_ID,
                               destinationElement, destinationMip, 0,         0};
    WriteArray(Stream(), values, 8);
}

void GfxDeviceClient::CopyTextureRegion(TextureID source, int32_t sourceElement, int32_t sourceMip,
                                        const RectInt& sourceRect, TextureID destination, int32_t destinationElement,
                                        int32_t destinationMip, int32_t destinationX, int32_t destinationY)
{
    if (!UploadsStream())
        return m_RealDevice->CopyTextureRegion(source, sourceElement, sourceMip, sourceRect, destination,
                                               destinationElement, destinationMip, destinationX, destinationY);
    CurrentContext().m_Uncacheable = true;
    WriteCommand(kGfxCmd_CopyTextureRegion);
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

void GfxDeviceClient::SetSurfaceStoreFlags(RenderSurfaceBase* surface, int32_t flags)
{
    if (!m_Serialize)
        return m_RealDevice->SetSurfaceStoreFlags(RealSurface(surface), flags);
    WriteCommand(kGfxCmd_SetSurfaceStoreFlags);
    Write(Stream(), SurfaceFlagsArgs{static_cast<ClientDeviceRenderSurface*>(surface), static_cast<uint32_t>(flags)});
}

void GfxDeviceClient::GenerateRenderSurfaceMips(RenderSurfaceHandle surface)
{
    if (!m_Serialize)
        return m_RealDevice->GenerateRenderSurfaceMips(RenderSurfaceHandle(RealSurface(surface.object)));
    WriteCommand(kGfxCmd_GenerateRenderSurfaceMips);
    Write(Stream(), static_cast<ClientDeviceRenderSurface*>(surface.object));
}

void GfxDeviceClient::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension)
{
    if (!m_Serialize)
        return m_RealDevice->RegisterNativeTexture(texture, nativeTexture, dimension);
    WriteCommand(kGfxCmd_RegisterNativeTexture);
    Write(Stream(), NativeTextureArgs{Id(texture), static_cast<uint64_t>(nativeTexture), dimension});
    SubmitCommands();
}

void GfxDeviceClient::UnregisterNativeTexture(TextureID texture)
{
    if (!m_Serialize)
        return m_RealDevice->UnregisterNativeTexture(texture);
    WriteCommand(kGfxCmd_UnregisterNativeTexture);
    Write<uint32_t>(Stream(), Id(texture));
    SubmitCommands();
}

SparseTextureInfo GfxDeviceClient::CreateSparseTexture(TextureID texture, int32_t width, int32_t height, int32_t format,
                                                       int32_t mipCount)
{
    if (!m_Serialize)
        return m_RealDevice->CreateSparseTexture(texture, width, height, format, mipCount);
    SparseTextureInfo result;
    result.tileWidth = 1;
    result.tileHeight = 1;
    if (RefusedWhileRecording("CreateSparseTexture"))
        return result;
    CurrentContext().m_Uncacheable = true;
    WriteCommand(kGfxCmd_CreateSparseTexture);
    Write(Stream(), SparseTextureArgs{Id(texture), width, height, format, mipCount, &result});
    SubmitCommands(1);
    m_Worker->GetCommandDoneSemaphore().WaitForSignal();
    return result;
}
