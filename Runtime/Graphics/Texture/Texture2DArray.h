#pragma once
// An array of equally sized 2D slices, each with its own mip chain, kept in one plain byte block
// (slice 0 with all its mips, then slice 1, ...) and uploaded in one device call. Main thread.
#include "Runtime/Graphics/Texture/DataBlockTexture.h"

#include <cstdint>

class Texture2DArray : public DataBlockTexture
{
    DECLARE_OBJECT_CLASS(Texture2DArray)
  public:
    static constexpr PersistentTypeID kClassID = 187;

    Texture2DArray(MemLabelId label, ObjectCreationMode mode);
    DECLARE_TRANSFER_FIELDS();

    void FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument) override;
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetImageCount() const override { return m_Depth; }
    int32_t GetDimension() const override { return 5; }

    bool InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmaps) override;
    void Apply(bool updateMipmaps) { RebuildAndUpload(updateMipmaps); }
    // Each slice's chain, from its top level.
    void RebuildMipMaps() override;
    void UploadToGfx();

    int64_t GetSliceSize() const { return m_SliceSize; }

  private:
    int64_t GetStoredBlockSize() const override;
    void UploadDataBlock() override { UploadToGfx(); }

    int32_t m_Height = 0;
    int32_t m_Depth = 0;
    int64_t m_SliceSize = 0;

    template <typename TransferFunction> friend void TransferTexture2DArrayLayout(Texture2DArray&, TransferFunction&);
};
