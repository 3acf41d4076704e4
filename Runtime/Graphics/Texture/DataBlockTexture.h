#pragma once
// The device-texture life cycle shared by the textures that keep their pixels in one plain byte
// block (2D arrays, volumes, cube-map arrays): the block and the device texture go with the
// object, loading uploads (or awaits the asynchronous upload), and a texture kept on the device
// is neither unloaded without force nor uploaded again. Main thread.
#include "Runtime/Graphics/Texture/Texture.h"

#include <cstdint>

class DataBlockTexture : public Texture
{
  public:
    explicit DataBlockTexture(MemLabelId label) : Texture(label) {}
    ~DataBlockTexture() override;

    void CleanupOnMainThread() override;
    void OnCreatedOrLoaded(int32_t mode) override;
    // Streamed pixel data starts its upload while the object is still being loaded.
    void OnCreatedOrLoadedOnLoadingThread() override { QueueAsyncUpload(0, m_MipCount); }
    void OnAsyncUploadReadFailed() override { m_IsUploaded = false; }
    void Reset() override;
    bool IsReloadable() const override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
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
    // After the class's device upload: the texture counts as uploaded, and a texture that is no
    // longer readable frees its block. True when the block was freed (the class clears its sizes).
    bool FinishBlockUpload();

    uint8_t* m_Data = nullptr;
    bool m_IsUploaded = false;
    bool m_IsReadable = true;
    bool m_KeepOnDevice = false;
};
