#pragma once
// A six-faced texture: a Texture2D whose image data holds faces 0-5, each with its full mip chain,
// uploaded as one cube. Faces are square. Main thread.
#include "Runtime/Allocator/dynamic_array.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Serialize/Transfer/InstanceID.h"

#include <cstdint>

// The cube upload shared by the synchronous and the asynchronous path. Upload flags bit 2 marks
// crunched data of all six faces; false when it can not be decoded.
bool UploadCubemapData(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceSize, int32_t width,
                       int32_t height, int32_t mipCount, int32_t deviceFormat, uint32_t uploadFlags, GfxDevice& device);

class Cubemap : public Texture2D
{
    DECLARE_OBJECT_CLASS(Cubemap)
  public:
    static constexpr PersistentTypeID kClassID = 89;
    static constexpr int32_t kFaceCount = 6;

    Cubemap(MemLabelId label, ObjectCreationMode mode);
    ~Cubemap() override;
    DECLARE_TRANSFER_FIELDS();

    int32_t GetImageCount() const override { return kFaceCount; }
    int32_t GetDimension() const override { return 4; }
    bool InitTexture(int32_t width, int32_t height, TextureFormat format, uint32_t flags, int32_t imageCount = 1,
                     int32_t mipCount = -1, intptr_t nativeTexture = 0) override;
    void UploadTexture() override;
    void RebuildMipMap() override;
    // The six faces are read and uploaded as one image, clamped on every axis.
    void FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument) override;

    // The textures the faces came from; only recorded.
    const dynamic_array<InstanceID>& GetSourceTextures() const { return m_SourceTextures; }
    dynamic_array<InstanceID>& GetSourceTexturesForWrite() { return m_SourceTextures; }

  private:
    dynamic_array<InstanceID> m_SourceTextures;

    template <typename TransferFunction> friend void TransferCubemapLayout(Cubemap&, TransferFunction&);
};
