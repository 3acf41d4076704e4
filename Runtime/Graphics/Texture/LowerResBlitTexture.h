#pragma once
// The texture through which the presentation samples the lower-resolution render surface when
// the game renders below the screen resolution: no pixels of its own, only an id and a size that
// the platform's present code fills in and maps to the surface's native texture. The screen
// manager owns the one instance. Main thread.
#include "Runtime/Graphics/Texture/Texture.h"

class LowerResBlitTexture final : public Texture
{
    DECLARE_OBJECT_CLASS(LowerResBlitTexture)
  public:
    static constexpr PersistentTypeID kClassID = 1480;

    LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}

    // A hidden instance (hide flags 61), reset and created as code makes objects.
    static LowerResBlitTexture* Create();

    // Its id leaves the device's texture-id map.
    void CleanupOnMainThread() override;
    void ApplySamplerSettings() override {}
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    int32_t GetDimension() const override { return 2; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // The present code: the surface's size and the texel size (1/width, +-1/height).
    void SetSize(int32_t width, int32_t height, bool flipVertically);

  private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};
