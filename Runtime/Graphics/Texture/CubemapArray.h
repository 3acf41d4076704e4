#pragma once
// Any number of cube maps in one array texture, kept in one plain byte block: every face with its
// full mip chain, face after face, cube after cube. Made only from code (no stored class id);
// its stored form serves the transfers. Main thread.
#include "Runtime/Graphics/Texture/DataBlockTexture.h"

#include <cstdint>

class CubemapArray : public DataBlockTexture
{
    DECLARE_OBJECT_CLASS(CubemapArray)
  public:
    explicit CubemapArray(MemLabelId label);
    DECLARE_TRANSFER_FIELDS();

    void FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument) override;
    size_t GetMemoryUsage() const override { return m_DataSize; }

    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Width; }
    int32_t GetImageCount() const override { return m_CubemapCount * 6; }
    int32_t GetDimension() const override { return 6; }

    bool InitTexture(int32_t width, int32_t height, int32_t cubemapCount, TextureFormat format, bool mipChain);
    void UpdateImageData(bool rebuildMips);
    void RebuildMipMaps();
    void UploadTexture();

    int32_t GetCubemapCount() const { return m_CubemapCount; }
    TextureFormat GetTextureFormat() const { return m_Format; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetFaceSize() const { return m_FaceSize; }
    // Kept textures are neither unloaded without force nor uploaded again.
    void SetKeepOnDevice(bool keep) { m_KeepOnDevice = keep; }

  private:
    void UploadDataBlock() override { UploadTexture(); }

    int32_t m_Width = 0;
    int32_t m_CubemapCount = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint32_t m_DataSize = 0;
    uint32_t m_FaceSize = 0;

    template <typename TransferFunction> friend void TransferCubemapArrayLayout(CubemapArray&, TransferFunction&);
};
