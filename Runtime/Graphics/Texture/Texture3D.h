#pragma once
// A volume texture kept in one plain byte block: mip 0 with all its depth slices, then mip 1,
// each of max(w >> i, 1) x max(h >> i, 1) x max(d >> i, 1) pixels, uploaded in one device call.
// Uncompressed formats only. Main thread.
#include "Runtime/Graphics/Texture/DataBlockTexture.h"

#include <cstdint>

// The bytes of a volume's chain of mipCount levels.
int64_t CalculateVolumeMipChainSize(int32_t width, int32_t height, int32_t depth, TextureFormat format,
                                    int32_t mipCount);

class Texture3D : public DataBlockTexture
{
    DECLARE_OBJECT_CLASS(Texture3D)
  public:
    static constexpr PersistentTypeID kClassID = 117;
    static constexpr int32_t kMaxSize = 2048;

    Texture3D(MemLabelId label, ObjectCreationMode mode);
    DECLARE_TRANSFER_FIELDS();

    void FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument) override;
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetImageCount() const override { return m_Depth; }
    int32_t GetDimension() const override { return 3; }

    bool InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmaps) override;
    void Apply(bool updateMipmaps) { RebuildAndUpload(updateMipmaps); }
    // The whole volume's chain, from its top level.
    void RebuildMipMaps() override;
    void UploadToGfx();

    int32_t GetDepth() const { return m_Depth; }

  private:
    int64_t GetStoredBlockSize() const override;
    void UploadDataBlock() override { UploadToGfx(); }

    int32_t m_Height = 0;
    int32_t m_Depth = 0;

    template <typename TransferFunction> friend void TransferTexture3DLayout(Texture3D&, TransferFunction&);
};
