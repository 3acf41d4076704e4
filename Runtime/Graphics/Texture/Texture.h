#pragma once
// The abstract base of every texture object: the device texture id, the sampler settings and
// their hand-over to the device, texel size and mip count, colour-space and usage words, the
// fallback-format fields and where streamed pixel data lies. Around it: the map from texture id
// to texture, the master texture limit and the anisotropic-filtering mode. Main thread.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Formats/TextureBindingSource.h"
#include "Runtime/Graphics/Formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/TextureSettings/GLTextureSettings.h"
#include "Runtime/Serialize/Transfer/StreamingInfo.h"
#include "Runtime/Serialize/Transfer/TransferOptions.h"

#include <cstdint>

class GfxDevice;
struct ImageReference;
struct SharedTextureData;

// What the 2D upload routine sends to the device.
struct Texture2DUploadRequest
{
    TextureID texture;
    const uint8_t* data = nullptr;
    int64_t dataSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipCount = 1;
    TextureFormat format = kTexFormatARGB32;
    TextureFormat forcedFallbackFormat = kTexFormatRGBA32;
    uint32_t uploadFlags = 0;
    int32_t lightmapFormat = 0;
    int32_t sRGB = 0;
    int32_t firstMip = 0;
    uint8_t mipSkipBias = 0;
    bool downscaleFallback = false;
};

// The packed word of an asynchronous upload command.
uint32_t PackAsyncUploadWord(int32_t mipCount, int32_t aniso, int32_t dimension, int32_t lightmapFormat,
                             const GLTextureSettings& settings);

class Texture : public NamedObject, public TextureBindingSource
{
    DECLARE_OBJECT_CLASS(Texture)
  public:
    static constexpr PersistentTypeID kClassID = 27;

    Texture(MemLabelId label, ObjectCreationMode mode);
    ~Texture() override;
    DECLARE_TRANSFER_FIELDS();

    void CleanupOnMainThread() override;
    void CheckConsistency() override { m_TextureSettings.CheckConsistency(); }
    void Reset() override;
    void SetName(const char* name) override;
    bool IgnoredByUnusedAssetSweep() const override { return true; }

    virtual void ApplySamplerSettings();
    int32_t GetTextureID() const override { return GetInstanceTextureID(); }
    TextureID GetDeviceTextureID() const { return TextureID(GetTextureID()); }
    int32_t GetGPUWidth() const override { return GetDataWidth(); }
    int32_t GetGPUHeight() const override { return GetDataHeight(); }
    bool HasMipMap() const { return m_MipCount > 1; }
    int32_t GetMipCount() const { return m_MipCount; }
    virtual int32_t GetShadowSamplingMode() const { return 2; }
    virtual bool IsNPOTSupported() const { return false; }
    virtual bool IsReloadable() const { return true; }
    virtual int32_t GetImageCount() const { return 1; }
    virtual bool IsReadable() const { return true; }
    // Copies the pixels of an image (mip 0, or with pickBestMip the mip nearest the destination's
    // size) into the destination with the ImageOps blit mode; false when the texture keeps no
    // pixels or they can not be decoded.
    virtual bool ExtractImage(const ImageReference& destination, int32_t blitMode, bool pickBestMip,
                              int32_t image) const
    {
        return false;
    }
    // A depth render target: copies of it move whole mips only.
    virtual bool HasDepthFormat() const { return false; }
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;
    // False without stream data; otherwise registers the id and finishes the pending upload.
    virtual bool AwaitAsyncUpload();
    // Loading thread: hands the streamed data to the upload manager; false without stream data
    // or without a manager.
    bool QueueAsyncUpload(int32_t uploadFlags, int32_t fillArgument);
    // Sets what only the texture kind knows: format, file range, sizes, device size and flags.
    virtual void FillUploadCommand(AsyncUploadCommand& command, int32_t fillArgument);
    // The device thread found the streamed bytes unreadable: nothing reached the device.
    virtual void OnAsyncUploadReadFailed() {}
    const AsyncUploadHandle& GetPendingUpload() const { return m_PendingUpload; }
    int32_t GetUsageMode() const override { return m_LightmapFormat; }
    bool IsLinear() const override { return m_ColorSpace == 0; }

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForWrite() { return m_TextureSettings; }
    void SetFilterMode(int32_t mode);
    void SetWrapMode(int32_t mode);
    void SetAnisoLevel(int32_t level);
    void SetLightmapFormat(int32_t format);
    int32_t GetLightmapFormat() const { return m_LightmapFormat; }
    void SetStoredColorSpace(int32_t colorSpace);
    void SetStoredColorSpaceNoDirty(int32_t colorSpace) { m_ColorSpace = colorSpace; }
    int32_t GetStoredColorSpace() const { return m_ColorSpace; }
    void CorrectVerticalTexelSize(bool shouldBePositive);
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    // Whether a read of this transfer kind leaves the pixels in the file of m_StreamData: a
    // readable texture holds them in memory, and so does any texture of a built-in resource file.
    template <typename TransferFunction> bool HasStreamedImageData(const TransferFunction& transfer) const
    {
        return !IsReadable() && (transfer.GetOptions() & kTransferOptionBuiltinResourceFile) == 0;
    }
    StreamingInfo& GetStreamDataForWrite() { return m_StreamData; }
    int32_t GetUpdateCount() const { return m_UpdateCount; }
    // Each write of the pixels counts; so does a reflection probe's copy into its target.
    void IncrementUpdateCount() { ++m_UpdateCount; }

    static Texture* FindTextureByID(TextureID id);
    // Registers the id in the texture-id map; an existing entry stays.
    void RegisterTextureID(TextureID id);
    static void UnregisterTextureID(TextureID id);
    static void SetMasterTextureLimit(int32_t limit, bool reloadAll);
    static int32_t GetMasterTextureLimit();
    static void SetAnisotropicFilteringMode(int32_t mode, bool force);
    static int32_t GetAnisotropicFilteringMode();
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);
    // Told once the textures' uploads changed (a new master texture limit, ReloadAll): the sprites
    // mark their render data for refresh. Null tells nobody.
    static void SetTexturesReloadedCallback(void (*callback)());

    // The Crunch-aware 2D upload: skips the top mips by the master limit, then uploads.
    static bool UploadTexture2DData(const Texture2DUploadRequest& request, GfxDevice& device);

    static void InitializeClass();
    static void CleanupClass();

  protected:
    void SetMipCount(int32_t count) { m_MipCount = count; }
    bool CanReloadFromPersistentStorage() const;
    // Nothing (false) while CPU data (any kind of image record or pixel block) is held or kept.
    bool ReloadFromPersistentStorage(const void* imageData, bool keepData);
    bool IsPowerOfTwoGPUSize() const;
    // A read that holds the pixels in memory: reads `size` bytes from the file of m_StreamData into
    // destination and forgets the stream. False, logged, when the file does not hold them; the
    // stream is kept, so the upload still reads them from there.
    bool LoadStreamedImageData(uint8_t* destination, uint64_t size);
    // Volumes and arrays: all `depth` slices are read and uploaded as one image of dataSize bytes.
    void FillSlicedUploadCommand(AsyncUploadCommand& command, int32_t fillArgument, TextureFormat format,
                                 int64_t dataSize, int32_t depth);

    GLTextureSettings m_TextureSettings;
    int32_t m_LightmapFormat = 0;
    int32_t m_ColorSpace = 0;
    TextureFormat m_ForcedFallbackFormat = kTexFormatRGBA32;
    bool m_DownscaleFallback = false;
    int32_t m_MipCount = 1;
    StreamingInfo m_StreamData;
    // The pixel words in the file of m_StreamData are in the other byte order: the upload swaps
    // them once they are read.
    bool m_StreamInOtherByteOrder = false;
    int32_t m_UpdateCount = 0;
    AsyncUploadHandle m_PendingUpload;

    template <typename TransferFunction> friend void TransferTextureLayout(Texture&, TransferFunction&);
};

// The pending upload of an object: a texture's handle, (null, 0) for any other object.
AsyncUploadHandle GetPendingUpload(const Object& object);
// A texture's upload record and, in fence, the value recorded when its upload was scheduled: the
// upload is done once the record's value differs. Null and 0 when no upload was queued (or for
// any other object). The load operations ask it on the loading thread.
const std::atomic<int32_t>* GetTextureUploadState(const Object& object, int32_t& fence);

// The number of mip levels a request to skip `requested` levels really skips; advances data,
// width, height and size past them. False when the result still exceeds maxSize.
bool SkipMipLevels(int32_t requested, TextureFormat format, int32_t mipCount, const uint8_t*& data, int32_t& width,
                   int32_t& height, int64_t& dataSize, int32_t& skipped, int32_t bias, int32_t maxSize);
// The same skip for data that is not in memory yet: `offset` advances past the skipped levels.
bool SkipMipLevels(int32_t requested, TextureFormat format, int32_t mipCount, int64_t& offset, int32_t& width,
                   int32_t& height, int32_t& skipped, int32_t bias, int32_t maxSize);
