#pragma once
// An array of equally sized 2D slices, each with its own mip chain, kept in one plain byte block
// (slice 0 with all its mips, then slice 1, ...) and uploaded in one device call. Main thread.
#include "Runtime/Graphics/Texture.h"

#include <cstdint>

class Texture2DArray : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2DArray)
  public:
    static constexpr PersistentTypeID kClassID = 187;

    explicit Texture2DArray(MemLabelId label);
    ~Texture2DArray() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    // Streamed pixel data starts its upload while the object is still being loaded.
    void OnCreatedOrLoadedOnLoadingThread() override { QueueAsyncUpload(0, m_MipCount); }
    void FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument) override;
    void OnAsyncUploadReadFailed() override { m_IsUploaded = false; }
    void Reset() override;
    size_t GetMemoryUsage() const override { return size_t(m_DataSize); }

    bool IsReloadable() const override;
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetImageCount() const override { return m_Depth; }
    int32_t GetDimension() const override { return 5; }
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    bool InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmaps);
    void Apply(bool updateMipmaps);
    void RebuildMipMaps();
    void UploadToGfx();

    TextureFormat GetTextureFormat() const { return m_Format; }
    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    int64_t GetDataSize() const { return m_DataSize; }
    int64_t GetSliceSize() const { return m_SliceSize; }
    bool IsUploaded() const { return m_IsUploaded; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void MarkNoLongerReadable()
    {
        m_IsReadable = false;
        m_IsNoLongerReadable = true;
    }

  private:
    void DeleteDeviceTexture();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint8_t* m_Data = nullptr;
    int64_t m_DataSize = 0;
    int64_t m_SliceSize = 0;
    bool m_IsUploaded = false;
    bool m_IsReadable = true;
    bool m_IsNoLongerReadable = false;

    template <typename TransferFunction> friend void TransferTexture2DArrayLayout(Texture2DArray&, TransferFunction&);
};
