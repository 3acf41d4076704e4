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
    CubemapArray(MemLabelId label, ObjectCreationMode mode);
    DECLARE_TRANSFER_FIELDS();

    void FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument) override;
    // Faces are square.
    int32_t GetDataHeight() const override { return m_Width; }
    int32_t GetImageCount() const override { return m_CubemapCount * 6; }
    int32_t GetDimension() const override { return 6; }

    bool InitTexture(int32_t width, int32_t height, int32_t cubemapCount, TextureFormat format, bool mipChain) override;
    void UpdateImageData(bool rebuildMips) { RebuildAndUpload(rebuildMips); }
    // Each face's chain, from its top level.
    void RebuildMipMaps() override;
    void UploadTexture();

    int32_t GetCubemapCount() const { return m_CubemapCount; }
    uint32_t GetFaceSize() const { return m_FaceSize; }
    // Kept textures are neither unloaded without force nor uploaded again.
    void SetKeepOnDevice(bool keep) { m_KeepOnDevice = keep; }

  private:
    int64_t GetStoredBlockSize() const override;
    void UploadDataBlock() override { UploadTexture(); }

    int32_t m_CubemapCount = 0;
    uint32_t m_FaceSize = 0;

    template <typename TransferFunction> friend void TransferCubemapArrayLayout(CubemapArray&, TransferFunction&);
};
