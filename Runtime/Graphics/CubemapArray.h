#pragma once
// Any number of cube maps in one array texture, kept in one plain byte block: every face with its
// full mip chain, face after face, cube after cube. Made only from code (no stored class id);
// its stored form serves the transfers. Main thread.
#include "Runtime/Graphics/Texture.h"

#include <cstdint>

class CubemapArray : public Texture
{
    DECLARE_OBJECT_CLASS(CubemapArray)
  public:
    explicit CubemapArray(MemLabelId label);
    ~CubemapArray() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    // Streamed pixel data starts its upload while the object is still being loaded.
    void OnCreatedOrLoadedOnLoadingThread() override { QueueAsyncUpload(0, m_MipCount); }
    void FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument) override;
    void OnAsyncUploadReadFailed() override { m_IsUploaded = false; }
    void Reset() override;
    size_t GetMemoryUsage() const override { return m_DataSize; }

    bool IsReloadable() const override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Width; }
    int32_t GetImageCount() const override { return m_CubemapCount * 6; }
    int32_t GetDimension() const override { return 6; }
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    bool InitTexture(int32_t width, int32_t height, int32_t cubemapCount, TextureFormat format, bool mipChain);
    void UpdateImageData(bool rebuildMips);
    void RebuildMipMaps();
    void UploadTexture();

    int32_t GetCubemapCount() const { return m_CubemapCount; }
    TextureFormat GetTextureFormat() const { return m_Format; }
    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetFaceSize() const { return m_FaceSize; }
    bool IsUploaded() const { return m_IsUploaded; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // Kept textures are neither unloaded without force nor uploaded again.
    void SetKeepOnDevice(bool keep) { m_KeepOnDevice = keep; }

  private:
    void DeleteDeviceTexture();

    int32_t m_Width = 0;
    int32_t m_CubemapCount = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    uint32_t m_FaceSize = 0;
    bool m_IsUploaded = false;
    bool m_IsReadable = true;
    bool m_KeepOnDevice = false;

    template <typename TransferFunction> friend void TransferCubemapArrayLayout(CubemapArray&, TransferFunction&);
};
