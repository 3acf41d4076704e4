#pragma once
// What the textures that keep their pixels in one plain byte block (2D arrays, volumes, cube-map
// arrays) share: the block with its width, format and size, the device-texture life cycle (the
// block and the device texture go with the object, loading uploads or awaits the asynchronous
// upload, a texture kept on the device is neither unloaded without force nor uploaded again), the
// block's creation, mip rebuild, device upload and stored fields. Main thread.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture/Texture.h"

#include <array>
#include <cstdint>

class GfxDevice;

// What differs between the stored forms of the block textures.
struct DataBlockTextureLayout
{
    // Names the class in messages.
    const char* className;
    // The keys of the class's own sizes, stored between "m_Width" and "m_Format".
    std::array<const char*, 2> sizeKeys;
    bool storesColorSpace;
    // Up to this stored version "m_MipMap" (bool: the full chain or one level) stands in place
    // of "m_MipCount"; 0 for never.
    int32_t legacyMipMapVersion;
    bool alignAfterMipCount;
    // The block holds one pixel beyond the data.
    bool sparePixel;
};
// The class's own size fields, in the order of the layout's keys; null past the last.
using DataBlockTextureSizes = std::array<int32_t*, 2>;

class DataBlockTexture : public Texture
{
  public:
    DataBlockTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}
    ~DataBlockTexture() override;

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    // Streamed pixel data starts its upload while the object is still being loaded.
    void OnCreatedOrLoadedOnLoadingThread() override { QueueAsyncUpload(0, m_MipCount); }
    void OnAsyncUploadReadFailed() override { m_IsUploaded = false; }
    void Reset() override;
    size_t GetMemoryUsage() const override { return size_t(m_DataSize); }
    bool IsReloadable() const override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;
    int32_t GetDataWidth() const override { return m_Width; }

    // A new block of the given sizes (depth: the volume's depth, the slice or the cube count),
    // format and full chain or one level; false, logged, when the device or the class can not hold it.
    virtual bool InitTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmaps) = 0;
    // Rebuilds the chain of every image from its level 0.
    virtual void RebuildMipMaps() = 0;

    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    TextureFormat GetTextureFormat() const { return m_Format; }
    // Bytes in the block (a volume's spare pixel not counted); 0 once a non-readable block is freed.
    int64_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_IsUploaded; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // The pixels go once uploaded, and the device texture stays.
    void MarkNoLongerReadable()
    {
        m_IsReadable = false;
        m_KeepOnDevice = true;
    }

  protected:
    // The class's own upload of the block.
    virtual void UploadDataBlock() = 0;
    void DeleteDeviceTexture();
    // The classes' Apply: the mips when asked, then the upload.
    void RebuildAndUpload(bool rebuildMips);

    // Each logs its failure as an error of this texture naming `className`, and returns false.
    bool CheckTextureFormat(const char* className, TextureFormat format) const;
    bool CheckInRange(const char* className, const char* sizeName, int32_t value, int32_t maxValue) const;
    // The checks an array's InitTexture makes: device support, the format, width and height within
    // the device's maximum texture size, and 1 <= count <= maxCount.
    bool CheckArrayInit(const char* className, bool supported, int32_t width, int32_t height, TextureFormat format,
                        const char* countName, int32_t count, int32_t maxCount) const;
    // Replaces the block with a new one of dataSize + spareBytes bytes, each set to `fill`, and takes
    // the width, format and mip count. A block of 2 GB or more logs `tooLargeMessage`; neither that
    // nor a failed allocation (silent) changes the texture.
    bool ReplaceBlock(int64_t dataSize, int64_t spareBytes, uint8_t fill, int32_t width, int32_t height,
                      TextureFormat format, int32_t mipCount, const char* tooLargeMessage);
    // Rebuilds the chains of `imageCount` images of `imageSize` bytes each (width x height x depth at
    // level 0); a compressed format logs `compressedMessage` instead.
    void RebuildBlockMipMaps(const char* compressedMessage, int32_t height, int32_t depth, int32_t imageCount,
                             int64_t imageSize);
    // The async upload command of the whole block: `imageSize` bytes to read, the image count as depth.
    void FillBlockUploadCommand(AsyncUploadCommand& command, int32_t fillArgument, int64_t imageSize);
    // The block's one device call (none without a device or data), with the stored colour space when
    // `useColorSpace`; then the texture counts as uploaded, and a texture that is no longer readable
    // frees its block. True when the block was freed (the class clears its own sizes).
    bool UploadBlock(void (GfxDevice::*upload)(TextureID, const TextureUploadDesc&), int32_t height, int32_t depth,
                     bool useColorSpace);

    // The bytes the stored sizes, format and mips need; -1 when they make no texture.
    virtual int64_t GetStoredBlockSize() const = 0;
    // The stored form (DataBlockTextureTransfer.cpp) for every kind but reference remapping. Reading
    // frees the old block, drops the device texture and keeps the stored bytes only when they are
    // GetStoredBlockSize(); otherwise width, the class's sizes, data size and mips are left empty.
    template <typename TransferFunction>
    void TransferBlock(TransferFunction& transfer, const DataBlockTextureLayout& layout,
                       const DataBlockTextureSizes& sizes);

    uint8_t* m_Data = nullptr;
    int32_t m_Width = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    int64_t m_DataSize = 0;
    bool m_IsUploaded = false;
    bool m_IsReadable = true;
    bool m_KeepOnDevice = false;
};
