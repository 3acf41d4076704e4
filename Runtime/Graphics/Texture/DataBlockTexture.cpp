/*
 * Runs the life cycle of the block and its device texture. Loading and re-uploading try streamed
 * data first and fall back to the subclass's UploadDataBlock. m_IsUploaded records whether a
 * device texture exists to be deleted.
 */
#include "Runtime/Graphics/Texture/DataBlockTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture/TextureDataBlock.h"

DataBlockTexture::~DataBlockTexture()
{
    FreeTextureDataBlock(m_Data);
    DeleteDeviceTexture();
}

void DataBlockTexture::DeleteDeviceTexture()
{
    if (m_IsUploaded && IsGfxDevice())
        GetGfxDevice().DeleteTexture(GetDeviceTextureID());
    // Cleared so that the destructor does not delete the texture again after CleanupOnMainThread.
    m_IsUploaded = false;
}

void DataBlockTexture::CleanupOnMainThread()
{
    DeleteDeviceTexture();
    Texture::CleanupOnMainThread();
}

void DataBlockTexture::OnCreatedOrLoaded(int32_t mode)
{
    if ((mode == 0 || mode == 4) && m_Data == nullptr)
        return;
    // When an asynchronous upload was awaited, the block is not uploaded a second time.
    if (!AwaitAsyncUpload())
        UploadDataBlock();
}

void DataBlockTexture::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

bool DataBlockTexture::IsReloadable() const { return m_Data != nullptr || CanReloadFromPersistentStorage(); }

void DataBlockTexture::UnloadFromGfxDevice(bool forceUnloadAll)
{
    if (m_KeepOnDevice && !forceUnloadAll)
        return;
    DeleteDeviceTexture();
}

void DataBlockTexture::UploadToGfxDevice()
{
    if (m_KeepOnDevice)
        return;
    if (!ReloadFromPersistentStorage(m_Data, m_IsReadable))
        UploadDataBlock();
}

bool DataBlockTexture::FinishBlockUpload()
{
    RegisterUploadedBlockTexture(*this);
    m_IsUploaded = true;
    if (m_IsReadable)
        return false;
    FreeTextureDataBlock(m_Data);
    // True tells the class to clear its own sizes, as CubemapArray does with its face size.
    return true;
}
