#pragma once
// One 2D image with an optional mip chain: an optional CPU copy of the pixels in a shared record,
// its upload to the device under the texture id (and a second, scaled device texture when the
// device needs another size), and the pixel access the managed class reaches. Main thread.
#include "Runtime/GfxDevice/SharedGfxData.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>

enum Texture2DInitFlags : uint32_t
{
    kTexture2DInitMipMaps = 1u << 0,
    kTexture2DInitDontFill = 1u << 2,
    kTexture2DInitKeepDeviceTexture = 1u << 3,
    kTexture2DInitExternalNative = 1u << 4,
    kTexture2DInitUploadFlag3 = 1u << 5,
};

class TypeRegistry;

// Texture, Texture2D, Cubemap, CubemapArray, Texture2DArray and Texture3D.
void RegisterTextureClasses(TypeRegistry& registry);

// The size the device texture gets on one side: block-aligned, and a power of two where the
// device's non-power-of-two support asks for it.
int32_t GetGPUSize(int32_t size, bool hasMips, TextureFormat format);

class Texture2D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2D)
  public:
    static constexpr PersistentTypeID kClassID = 28;
    static constexpr int32_t kMaxSize = 16384;

    Texture2D(MemLabelId label, ObjectCreationMode mode);
    ~Texture2D() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    // Streamed pixel data starts its upload while the object is still being loaded.
    void OnCreatedOrLoadedOnLoadingThread() override { QueueAsyncUpload(1, 0); }
    void Reset() override;
    size_t GetMemoryUsage() const override { return sizeof(Texture2D); }

    void ApplySamplerSettings() override;
    int32_t GetTextureID() const override;
    int32_t GetGPUWidth() const override { return m_GPUWidth; }
    int32_t GetGPUHeight() const override { return m_GPUHeight; }
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetDimension() const override { return m_TextureDimension; }
    bool IsNPOTSupported() const override;
    bool IsReloadable() const override;
    bool IsReadable() const override { return m_IsReadable; }
    // "Texture is not accessible." without CPU pixels.
    bool ExtractImage(const ImageReference& destination, int32_t blitMode, bool pickBestMip,
                      int32_t image) const override;
    int32_t GetImageCount() const override { return m_ImageCount; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;
    // The fill argument is the number of top mips to skip.
    void FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument) override;
    void OnAsyncUploadReadFailed() override { m_IsUploaded = false; }
    // Streamed textures only: waits for the upload, then drops the CPU copy.
    bool AwaitAsyncUpload() override;
    // (1 / data size) with a second texture, else (1 / GPU size).
    Vector2f GetTexelSize() const;

    TextureFormat GetTextureFormat() const { return m_TextureFormat; }
    virtual bool InitTexture(int32_t width, int32_t height, TextureFormat format, uint32_t flags,
                             int32_t imageCount = 1, int32_t mipCount = -1, intptr_t nativeTexture = 0);
    // Points the texture at another native texture of the device (one made outside the engine),
    // which takes the texture's sampler settings as a wrapped one does at creation. Main thread.
    void UpdateExternalTexture(intptr_t nativeTexture);
    virtual void UploadTexture();
    virtual void RebuildMipMap();
    void RebuildMipMapAndUpload()
    {
        RebuildMipMap();
        UploadTexture();
    }
    void UploadWithoutMipRebuild() { UploadTexture(); }
    uint32_t GetInitFlags() const { return m_InitFlags; }
    // Clears the readable flag for good: the texture is neither unloaded nor reloaded again.
    void MarkNoLongerReadable()
    {
        m_IsReadable = false;
        m_IsNoLongerReadable = true;
    }
    // Copy on write: a private copy when an upload still holds the record.
    void UnshareTextureData();
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    int32_t CountMipMaps() const;
    bool SetTextureData(SharedTextureData* data);
    const SharedTextureData* GetTextureData() const { return m_TexData; }
    // The pixel record made private first (copy on write); null without CPU data.
    SharedTextureData* GetWritableTextureData()
    {
        UnshareTextureData();
        return m_TexData;
    }
    bool GetWriteImageReference(ImageReference& out, int32_t image, int32_t mip);
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool IsUploaded() const { return m_IsUploaded; }
    bool HasSecondTexture() const { return m_HasSecondTexture; }
    TextureID GetSecondTextureID() const { return m_SecondTextureID; }

    // Pixel access; image selects a cube face or array image (0 for plain textures).
    void SetPixel(int32_t image, int32_t x, int32_t y, const ColorRGBAf& color);
    ColorRGBAf GetPixel(int32_t image, int32_t x, int32_t y);
    ColorRGBAf GetPixelBilinear(int32_t image, float u, float v);
    void SetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colorCount, const ColorRGBAf* colors,
                   int32_t mip, int32_t image);
    bool GetPixels(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBAf* out, int32_t image);
    bool GetPixels32Region(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip, ColorRGBA32* out,
                           int32_t image);
    bool GetPixels32(int32_t mip, ColorRGBA32* out, int32_t count);
    void SetPixels32(int32_t mip, const ColorRGBA32* pixels, int32_t count);
    void SetPixels32Region(int32_t x, int32_t y, int32_t width, int32_t height, const ColorRGBA32* pixels, int32_t mip);
    // Reads the active render target's rectangle into the image at (destX, destY); flags byte 0
    // flips the written rows, byte 1 rebuilds the mips.
    void ReadPixels(int32_t image, const RectInt& source, int32_t destX, int32_t destY, uint32_t flags);

  protected:
    // Drops the CPU copy; the device texture stays.
    void ReleaseTextureData();
    MemLabelId GetTextureDataLabel() const;
    // Logs once per text and fails when the pixels can not be reached.
    bool CheckPixelAccess();
    // The level of a block read after the access, mip and image checks; null (logged) on failure.
    const uint8_t* GetReadableLevel(int32_t mip, int32_t image);
    bool IsValidImage(int32_t image) const { return image >= 0 && image < m_ImageCount && m_TexData != nullptr; }
    void SetGPUSizeAndTexelSize(bool hasMips);
    void UploadImage(SharedTextureData& image, TextureID id, uint32_t flags);

    SharedTextureData* m_TexData = nullptr;
    int32_t m_TextureDimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    TextureFormat m_TextureFormat = TextureFormat(-1);
    int32_t m_CompleteImageSize = 0;
    int32_t m_ImageCount = 0;
    int32_t m_GPUWidth = 0;
    int32_t m_GPUHeight = 0;
    uint32_t m_InitFlags = 0;
    bool m_IsPowerOfTwo = true;
    bool m_IsUploaded = false;
    bool m_HasSecondTexture = false;
    bool m_IsReadable = true;
    bool m_IsNoLongerReadable = false;
    TextureID m_SecondTextureID;

    template <typename TransferFunction> friend void TransferTexture2DLayout(Texture2D&, TransferFunction&);
};

// The creation mode of textures made from code.
inline constexpr int32_t kTextureCreatedFromCode = 4;

// A Texture2D made from code: allocated under the label, given an instance id, reset, and told it
// was created with the mode (OnCreatedOrLoaded). Main thread.
Texture2D* NewTexture2DObject(int32_t mode, MemLabelId label);
